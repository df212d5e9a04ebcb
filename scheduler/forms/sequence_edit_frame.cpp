/*
 * Edits a sequence, an ordered list of message file names and token list texts, inside an entry
 * dialog. SetSequenceText loads the text into sequence_, which every button then changes in place,
 * after which Refill rebuilds the rows. GetSequenceText saves it back with the Hint text as its
 * name. Modified tells the caller whether an item was changed or the name differs from the loaded
 * one, so an untouched sequence can be stored as its original text. Two labels mark a sequence
 * that did not read and a token list item that does not read whole.
 */
#include "scheduler/forms/sequence_edit_frame.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "base/file_util.h"
#include "base/report.h"
#include "schedule/token_list.h"
#include "scheduler/forms/form_context.h"
#include "scheduler/forms/form_hooks.h"
#include "scheduler/forms/form_layout.h"
#include "scheduler/forms/token_edit_form.h"
#include "winkit/guarded_connect.h"

TSequenceEditFrame::TSequenceEditFrame(QWidget* parent) : QWidget(parent) {
    setObjectName("SequenceEditFrame");
    ItemList = new QListWidget(this);
    ItemList->setObjectName("ItemList");
    // Extended selection lets Remove delete several rows at once.
    ItemList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ItemList->setMinimumHeight(120);
    HintEdit = new QLineEdit(this);
    HintEdit->setObjectName("HintEdit");
    auto button = [this](const char* name, const char* text) { return texts_.Own(MakeButton(this, name, ""), text); };
    AddFileButton = button("AddFileButton", QT_TRANSLATE_NOOP("TSequenceEditFrame", "Add File"));
    AddTokenButton = button("AddTokenButton", QT_TRANSLATE_NOOP("TSequenceEditFrame", "Add Token"));
    EditButton = button("EditButton", QT_TRANSLATE_NOOP("TSequenceEditFrame", "Edit"));
    RemoveButton = button("RemoveButton", QT_TRANSLATE_NOOP("TSequenceEditFrame", "Remove"));
    PreviewButton = button("PreviewButton", QT_TRANSLATE_NOOP("TSequenceEditFrame", "Preview"));
    PreviewAllButton = button("PreviewAllButton", QT_TRANSLATE_NOOP("TSequenceEditFrame", "Preview All"));

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {AddFileButton, AddTokenButton, EditButton, RemoveButton, PreviewButton, PreviewAllButton})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* hint = new QHBoxLayout;
    hint->addWidget(texts_.Label(this, QT_TRANSLATE_NOOP("TSequenceEditFrame", "Hint")));
    hint->addWidget(HintEdit, 1);
    DamagedLabel = MakeDamagedLabel(texts_, this, "DamagedLabel",
                                    QT_TRANSLATE_NOOP("TSequenceEditFrame",
                                                      "This sequence is damaged: its items cannot be read. OK keeps "
                                                      "its text unless you build it anew."));
    TokensDamagedLabel = MakeDamagedLabel(texts_, this, "TokensDamagedLabel",
                                          QT_TRANSLATE_NOOP("TSequenceEditFrame",
                                                            "A token list of this sequence is damaged: its tokens "
                                                            "cannot be read. OK keeps its text unless you build it "
                                                            "anew."));
    auto* left = new QVBoxLayout;
    left->addWidget(DamagedLabel);
    left->addWidget(TokensDamagedLabel);
    left->addWidget(ItemList, 1);
    left->addLayout(hint);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    winkit::Connect(AddFileButton, &QPushButton::clicked, this, &TSequenceEditFrame::AddFile);
    winkit::Connect(AddTokenButton, &QPushButton::clicked, this, &TSequenceEditFrame::AddToken);
    winkit::Connect(EditButton, &QPushButton::clicked, this, &TSequenceEditFrame::EditItem);
    winkit::Connect(RemoveButton, &QPushButton::clicked, this, &TSequenceEditFrame::RemoveItems);
    winkit::Connect(PreviewButton, &QPushButton::clicked, this, &TSequenceEditFrame::PreviewItem);
    winkit::Connect(PreviewAllButton, &QPushButton::clicked, this, &TSequenceEditFrame::PreviewAll);
}

QString TSequenceEditFrame::RowText(const std::string& item) {
    // Token list items show "[T] " followed by the list's name; other items show what
    // ExtractFileName gives for their path.
    if (IsTokenListData(item)) return "[T] " + QString::fromLocal8Bit(GetTokenListName(item).c_str());
    return QString::fromLocal8Bit(ExtractFileName(item).c_str());
}

void TSequenceEditFrame::Refill() {
    // The current row is remembered so it can be restored after the list is rebuilt.
    const int current = ItemList->currentRow();
    ItemList->clear();
    bool tokensDamaged = false;
    for (int i = 0; i < sequence_.Count(); ++i) {
        const std::string& item = sequence_.GetItem(i);
        auto* row = new QListWidgetItem(RowText(item), ItemList);
        row->setTextAlignment(Qt::AlignCenter);
        // One damaged token list anywhere in the sequence is enough to show the label.
        if (IsTokenListData(item) && !TokenListReadsWhole(item)) tokensDamaged = true;
    }
    TokensDamagedLabel->setVisible(tokensDamaged);
    // The old row is restored only if it still exists: with row 4 current and two of six items
    // removed, no row is current after the rebuild.
    if (current >= 0 && current < ItemList->count()) ItemList->setCurrentRow(current);
}

void TSequenceEditFrame::SetSequenceText(const std::string& text) {
    // Read into a local so a failed read never leaves a half-loaded sequence in sequence_.
    TSequence read;
    damaged_ = false;
    try {
        read.LoadFromString(text);
    } catch (const std::exception&) {
        // Shown empty and marked: the entry keeps its own text unless the
        // operator builds a sequence anew.
        read = TSequence();
        damaged_ = true;
    }
    sequence_ = read;
    DamagedLabel->setVisible(damaged_);
    // The loaded name is what Modified compares the Hint box against.
    loadedName_ = sequence_.Name;
    itemsChanged_ = false;
    HintEdit->setText(QString::fromLocal8Bit(sequence_.Name.c_str()));
    Refill();
}

bool TSequenceEditFrame::Modified() const {
    // Item changes are tracked by flag, but a name change counts only while Hint differs from the
    // loaded name, so typing the old name back counts as unchanged.
    return itemsChanged_ || HintEdit->text().toLocal8Bit().toStdString() != loadedName_;
}

std::string TSequenceEditFrame::GetSequenceText() {
    // Saving also stores the Hint text as the sequence's name.
    sequence_.Name = HintEdit->text().toLocal8Bit().toStdString();
    return sequence_.SaveToString();
}

QString TSequenceEditFrame::ChooseMessageFile() {
    // The extension comes from the shared form context; the filter is built the same way as in the
    // play item panel.
    const QString ext = QString::fromStdString(SchedulerFormContext().MessageExtension);
    const QString path = ChooseOpenFile(this, TOpenFileKind::Message, QString("(*%1)|*%1").arg(ext), ext.mid(1));
    return path;
}

void TSequenceEditFrame::AddFile() {
    const QString path = ChooseMessageFile();
    if (path.isEmpty()) return;
    // The chosen file is appended at the end of the sequence.
    sequence_.Add(path.toLocal8Bit().toStdString());
    itemsChanged_ = true;
    Refill();
}

void TSequenceEditFrame::AddToken() {
    const TSchedulerDisplay& d = SchedulerFormContext().Display;
    // A new list is sized to the scheduler's display.
    TTokenList list(d.Width, d.Height);
    SharedTokenEditor().Execute(list);
    // Also after "Cancel": the new (empty) list becomes an item.
    sequence_.Add(list.SaveToString());
    itemsChanged_ = true;
    Refill();
}

void TSequenceEditFrame::EditItem() {
    const int row = ItemList->currentRow();
    if (row < 0 || row >= sequence_.Count()) return;
    // Copied rather than referenced, since SetItem below replaces the item.
    const std::string item = sequence_.GetItem(row);
    if (IsTokenListData(item)) {
        TTokenList list;
        try {
            list.LoadFromString(item);
        } catch (const Exception&) {
            // A damaged list opens with the tokens read before the damage.
        }
        const std::string before = list.SaveToString();
        SharedTokenEditor().Execute(list);
        const std::string after = list.SaveToString();
        // An edit that leaves the saved text unchanged does not count as a change, so a damaged
        // list stays as it was loaded.
        if (after == before) return;
        sequence_.SetItem(row, after);
    } else {
        // A file item is replaced by a newly chosen file; cancelling keeps it.
        const QString path = ChooseMessageFile();
        if (path.isEmpty()) return;
        sequence_.SetItem(row, path.toLocal8Bit().toStdString());
    }
    itemsChanged_ = true;
    Refill();
}

void TSequenceEditFrame::RemoveItems() {
    std::vector<int> rows;
    for (QListWidgetItem* item : ItemList->selectedItems()) rows.push_back(ItemList->row(item));
    // Rows are deleted from highest to lowest so each deletion leaves the lower indices valid:
    // selected rows 1 and 3 delete 3, then 1.
    std::sort(rows.rbegin(), rows.rend());
    for (int row : rows)
        if (row >= 0 && row < sequence_.Count()) sequence_.Delete(row);
    // Any selection counts as a change, even though rows are range-checked one by one.
    if (!rows.empty()) itemsChanged_ = true;
    Refill();
}

void TSequenceEditFrame::PreviewItem() {
    const int row = ItemList->currentRow();
    if (row < 0 || row >= sequence_.Count()) return;
    const std::string& item = sequence_.GetItem(row);
    if (IsTokenListData(item)) {
        // The preview program plays message files; a token list's text is
        // no file name.
        ReportMessage(tr("%1 is a token list: the preview shows message files only.").arg(RowText(item)).toStdString(),
                      "INFO", TReportIcon::Information);
        return;
    }
    // File items go to the preview by their stored path.
    FormPreviewFile(item);
}

void TSequenceEditFrame::PreviewAll() {
    std::vector<std::string> files;
    for (int i = 0; i < sequence_.Count(); ++i) {
        const std::string& item = sequence_.GetItem(i);
        // Token lists and files that do not exist are left out of what is played.
        if (!IsTokenListData(item) && FileExists(item)) files.push_back(item);
    }
    // No file to play starts nothing; a program that cannot start says so.
    static_cast<void>(FormRunPreview(files));
}

void TSequenceEditFrame::changeEvent(QEvent* event) {
    // Re-applies every text registered with texts_ when the language changes.
    if (event->type() == QEvent::LanguageChange) texts_.Retranslate();
    QWidget::changeEvent(event);
}
