/*
 * Shows one of three editors for what a schedule entry plays and hands back the text to store.
 * Load sorts the entry's name into a token list, a sequence or a file name, fills the matching
 * widgets and hides the others. Result then returns either the edited text or, when nothing was
 * changed, exactly the loaded text, so a damaged list or sequence passes through OK untouched. The
 * token list in tokens_ belongs to the panel, and the shared token editor edits it in place; a
 * sequence is handed to the embedded sequence frame. Browse, Preview and the token editor are
 * reached through the buttons and the file box's event filter.
 */
#include "scheduler/forms/play_item_panel.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/regular_file.h"
#include "base/report.h"
#include "schedule/sequence.h"
#include "scheduler/forms/form_context.h"
#include "scheduler/forms/form_hooks.h"
#include "scheduler/forms/form_layout.h"
#include "scheduler/forms/sequence_edit_frame.h"
#include "scheduler/forms/token_edit_form.h"
#include "transfer/message_roads.h"
#include "transfer/send_files.h"
#include "winkit/guarded_connect.h"

TPlayItemPanel::TPlayItemPanel(QWidget* parent)
    : QWidget(parent), tokens_(SchedulerFormContext().Display.Width, SchedulerFormContext().Display.Height) {
    setObjectName("PlayItemPanel");
    FileNameRadio = texts_.Own(new QRadioButton(this), QT_TRANSLATE_NOOP("TPlayItemPanel", "File Name"));
    FileNameRadio->setObjectName("FileNameRadio");
    FileNameEdit = new QLineEdit(this);
    FileNameEdit->setObjectName("FileNameEdit");
    FileNameEdit->setMinimumWidth(260);
    // The panel filters this box's events: focus checks the file choice and a space opens the
    // browser, see eventFilter.
    FileNameEdit->installEventFilter(this);
    BrowseButton = texts_.Own(new QPushButton(this), QT_TRANSLATE_NOOP("TPlayItemPanel", "..."));
    BrowseButton->setObjectName("BrowseButton");
    BrowseButton->setAutoDefault(false);
    BrowseButton->setMaximumWidth(32);
    PreviewButton = texts_.Own(new QPushButton(this), QT_TRANSLATE_NOOP("TPlayItemPanel", "Preview"));
    PreviewButton->setObjectName("PreviewButton");
    PreviewButton->setAutoDefault(false);
    TokenRadio = texts_.Own(new QRadioButton(this), QT_TRANSLATE_NOOP("TPlayItemPanel", "Token"));
    TokenRadio->setObjectName("TokenRadio");
    SettingButton = texts_.Own(new QPushButton(this), QT_TRANSLATE_NOOP("TPlayItemPanel", "Setting"));
    SettingButton->setObjectName("SettingButton");
    SettingButton->setAutoDefault(false);
    SequenceFrame = new TSequenceEditFrame(this);
    // Load and the token editor show or hide this label; texts_ keeps its text so it can be
    // retranslated.
    TokenListDamagedLabel = MakeDamagedLabel(texts_, this, "TokenListDamagedLabel",
                                             QT_TRANSLATE_NOOP("TPlayItemPanel",
                                                               "This token list is damaged: its tokens cannot be "
                                                               "read. OK keeps its text unless you build it anew."));

    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(FileNameRadio, 0, 0);
    grid->addWidget(FileNameEdit, 0, 1);
    grid->addWidget(BrowseButton, 0, 2);
    grid->addWidget(PreviewButton, 0, 3);
    grid->addWidget(TokenRadio, 1, 0);
    grid->addWidget(SettingButton, 1, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TokenListDamagedLabel);
    layout->addLayout(grid);
    layout->addWidget(SequenceFrame, 1);

    winkit::Connect(BrowseButton, &QPushButton::clicked, this, [this] {
        // A refused file was said in its box; the entry keeps what it had.
        static_cast<void>(Browse());
    });
    winkit::Connect(PreviewButton, &QPushButton::clicked, this, &TPlayItemPanel::Preview);
    // Choosing the token layout empties the file box, so a file name typed earlier is not left
    // behind.
    winkit::Connect(TokenRadio, &QRadioButton::clicked, this, [this] { FileNameEdit->clear(); });
    winkit::Connect(SettingButton, &QPushButton::clicked, this, &TPlayItemPanel::OpenTokenEditor);
    // Starts in the file layout with an empty box, so the panel is consistent before a caller
    // loads a name.
    Load(std::string());
}

void TPlayItemPanel::SetMessageExtension(const std::string& extension) { extension_ = extension; }

void TPlayItemPanel::Load(const std::string& name) {
    loaded_ = name;
    tokensEdited_ = false;
    // The token-list test comes before the sequence test, so a name that passes both shows as a
    // token list.
    if (IsTokenListData(name))
        layout_ = TLayout::Token;
    else if (IsSequenceData(name))
        layout_ = TLayout::Sequence;
    else
        layout_ = TLayout::File;
    // Cleared first so no token of a previously loaded list remains when the new name fails to
    // read or is not a token list.
    tokens_.Clear();
    if (layout_ == TLayout::Token) {
        try {
            tokens_.LoadFromString(name);
        } catch (const Exception&) {
            // A damaged list keeps the tokens read before the damage.
        }
    }
    // Marked, and kept as it is unless the operator builds the list anew.
    TokenListDamagedLabel->setVisible(layout_ == TLayout::Token && !TokenListReadsWhole(name));
    if (layout_ == TLayout::Sequence) SequenceFrame->SetSequenceText(name);
    const bool file = layout_ == TLayout::File, token = layout_ == TLayout::Token;
    FileNameRadio->setVisible(file);
    FileNameEdit->setVisible(file);
    BrowseButton->setVisible(file);
    PreviewButton->setVisible(file);
    TokenRadio->setVisible(token);
    SettingButton->setVisible(token);
    SequenceFrame->setVisible(layout_ == TLayout::Sequence);
    // Names are converted from the local 8-bit encoding; in the other layouts the box is emptied.
    FileNameEdit->setText(file ? QString::fromLocal8Bit(name.c_str()) : QString());
    FileNameRadio->setChecked(file);
    TokenRadio->setChecked(token);
}

std::string TPlayItemPanel::Result() {
    switch (layout_) {
    case TLayout::Token:
        // An unchanged list returns loaded_ byte for byte rather than a re-save, so a damaged list
        // is not rewritten from its partial tokens.
        return tokensEdited_ ? tokens_.SaveToString() : loaded_;
    case TLayout::Sequence:
        return SequenceFrame->Modified() ? SequenceFrame->GetSequenceText() : loaded_;
    default:
        // The file layout returns whatever the box holds, typed or browsed, without checking it.
        return FileNameEdit->text().toLocal8Bit().toStdString();
    }
}

bool TPlayItemPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FileNameEdit) {
        // Entering the box counts as choosing the file name.
        if (event->type() == QEvent::FocusIn) FileNameRadio->setChecked(true);
        // A space opens the browse dialog instead of being typed.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
            // A refused file was said in its box; the space is taken either way.
            static_cast<void>(Browse());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TPlayItemPanel::Browse() {
    // The file choice is checked before the dialog opens, so it stays checked even when the dialog
    // is cancelled.
    FileNameRadio->setChecked(true);
    const QString ext = QString::fromStdString(extension_);
    // With the default ".Z99" the filter reads "(*.Z99)|*.Z99" and the last argument is "Z99", the
    // extension without its first character.
    const QString path = ChooseOpenFile(this, TOpenFileKind::Message, QString("(*%1)|*%1").arg(ext), ext.mid(1));
    if (path.isEmpty()) return false;
    // A message that does not read whole is not taken into the entry: the
    // schedule could never send it.
    const std::string chosen = path.toLocal8Bit().toStdString();
    if (NotRegularFile(chosen)) {
        ReportMessage(MissingFileText(chosen), "ERROR", TReportIcon::Error);
        return false;
    }
    // Asks the send side which files the message would take; any entry in Bad refuses it, and only
    // the first reason is shown.
    const TScheduleFiles files = kScheduleSend.MessageFiles(chosen);
    if (!files.Bad.empty()) {
        ReportMessage(NotValidMessageText(chosen) + "\n" + files.Bad.front().Why, "ERROR", TReportIcon::Error);
        return false;
    }
    FileNameEdit->setText(path);
    return true;
}

void TPlayItemPanel::Preview() {
    // Nothing is previewed unless the file choice is checked and the box is non-empty.
    if (!FileNameRadio->isChecked()) return;
    const std::string name = FileNameEdit->text().toLocal8Bit().toStdString();
    if (!name.empty()) FormPreviewFile(name);
}

void TPlayItemPanel::OpenTokenEditor() {
    FileNameEdit->clear();
    TokenRadio->setChecked(true);
    // A change is detected by comparing the list's saved text before and after the editor, so
    // opening and cancelling leaves Result returning the loaded text.
    const std::string before = tokens_.SaveToString();
    SharedTokenEditor().Execute(tokens_);
    if (tokens_.SaveToString() == before) return;
    // Built anew: the entry takes the edited list, which reads whole.
    tokensEdited_ = true;
    TokenListDamagedLabel->hide();
}

void TPlayItemPanel::changeEvent(QEvent* event) {
    // Re-applies every text registered with texts_ when the language changes.
    if (event->type() == QEvent::LanguageChange) texts_.Retranslate();
    QWidget::changeEvent(event);
}
