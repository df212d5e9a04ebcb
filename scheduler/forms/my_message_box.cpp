#include "scheduler/forms/my_message_box.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <utility>
#include <vector>

#include "base/report.h"
#include "scheduler/forms/form_hooks.h"
#include "scheduler/forms/form_layout.h"
#include "schedlink/forms/sign_dialog_connection.h"
#include "winkit/guarded_connect.h"
#include "winkit/message_boxes.h"
#include "winkit/modal_watcher.h"

namespace {

// Kind 1 (OK and Cancel) serves the OK/Cancel questions of the core.
constexpr int kKindOk = 0, kKindOkCancel = 1, kKindYesNoCancel = 3, kKindYesNo = 4;
// Yes and No with No as the default: Yes loses data (replaces a file).
constexpr int kKindYesNoDefaultNo = 5;
constexpr int kButtonWidth = 75, kButtonHeight = 25, kFormWidth = 315, kMargin = 10, kButtonGap = 5,
              kTextPadding = 8;

// The captions of the messages, shown in the language of the texts; any
// other caption shows as it is.
[[maybe_unused]] const char* const kCaptions[] = {
    QT_TRANSLATE_NOOP("TMyMessageBox", "ERROR"),   QT_TRANSLATE_NOOP("TMyMessageBox", "Error"),
    QT_TRANSLATE_NOOP("TMyMessageBox", "WARNING"), QT_TRANSLATE_NOOP("TMyMessageBox", "warning"),
    QT_TRANSLATE_NOOP("TMyMessageBox", "INFO"),    QT_TRANSLATE_NOOP("TMyMessageBox", "Info"),
    QT_TRANSLATE_NOOP("TMyMessageBox", "Ftp upload warning:")};

// Execute's message waits for the operator whatever its caption.
bool modalNext = false;

TReportIcon IconFor(const std::string& caption) {
    if (caption == "ERROR") return TReportIcon::Error;
    if (caption == "WARNING") return TReportIcon::Warning;
    return TReportIcon::Information;
}

}  // namespace

TMyMessageBox::TMyMessageBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("MyMessageBox");
    // Also shown without waiting, it tells or asks: the modal watcher puts
    // it in front.
    winkit::MarkAsBox(*this);
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    YesButton = new QPushButton(this);
    YesButton->setObjectName("YesButton");
    OkButton = new QPushButton(this);
    OkButton->setObjectName("OkButton");
    NoButton = new QPushButton(this);
    NoButton->setObjectName("NoButton");
    for (QPushButton* b : {YesButton, OkButton, NoButton}) b->resize(kButtonWidth, kButtonHeight);
    winkit::Connect(YesButton, &QPushButton::clicked, this, [this] { done(mrYes); });
    winkit::Connect(NoButton, &QPushButton::clicked, this, [this] { done(noIsCancel_ ? mrCancel : mrNo); });
    winkit::Connect(OkButton, &QPushButton::clicked, this, [this] { done(okIsCancel_ ? mrCancel : mrOk); });
    Prepare(std::string(), std::string(), kKindOk);
}

TMyMessageBox::~TMyMessageBox() {
    if (installed_) {
        SetReportHandler(nullptr);
        SetQuestionHandler(nullptr);
        for (const QPointer<TMyMessageBox>& box : openBoxes_) delete box.data();
    }
}

void TMyMessageBox::Prepare(const std::string& text, const std::string& caption, int kind) {
    for (QPushButton* b : {YesButton, OkButton, NoButton}) b->hide();
    okIsCancel_ = kind == kKindYesNoCancel;
    noIsCancel_ = kind == kKindOkCancel;
    NameButtons();
    // The buttons in their places of the design (left edges), in order.
    std::vector<std::pair<QPushButton*, int>> row;
    switch (kind) {
    case kKindYesNo:
        row = {{YesButton, 40}, {NoButton, 200}};
        YesButton->setDefault(true);
        break;
    case kKindYesNoDefaultNo:
        row = {{YesButton, 40}, {NoButton, 200}};
        NoButton->setDefault(true);
        break;
    case kKindYesNoCancel:
        row = {{YesButton, 40}, {NoButton, 120}, {OkButton, 200}};
        YesButton->setDefault(true);
        break;
    case kKindOkCancel:
        row = {{OkButton, 40}, {NoButton, 200}};
        OkButton->setDefault(true);
        break;
    default:
        row = {{OkButton, 120}};
        OkButton->setDefault(true);
        break;
    }
    // The default button has the focus, so that Enter presses it whichever
    // button the last question left with the focus.
    for (const auto& [b, left] : row)
        if (b->isDefault()) b->setFocus();
    // A skin or a translation can make a button wider than the design's
    // 75 pixels: each button gets the size its text needs, and when the
    // design's places would make them overlap they stand in a centred row.
    int formWidth = kFormWidth, buttonHeight = kButtonHeight, rowWidth = 0;
    bool fits = true;
    for (size_t i = 0; i < row.size(); ++i) {
        QPushButton* b = row[i].first;
        // The least size a skin gives push buttons, and room for the text.
        b->ensurePolished();
        const int textWidth = b->fontMetrics().horizontalAdvance(b->text()) + 2 * kTextPadding;
        b->resize(std::max({kButtonWidth, b->minimumWidth(), textWidth}),
                  std::max(kButtonHeight, b->minimumHeight()));
        buttonHeight = std::max(buttonHeight, b->height());
        rowWidth += b->width() + (i > 0 ? kButtonGap : 0);
        const int nextLeft = i + 1 < row.size() ? row[i + 1].second : kFormWidth - kMargin;
        if (row[i].second + b->width() + (i + 1 < row.size() ? kButtonGap : 0) > nextLeft) fits = false;
    }
    if (!fits) {
        formWidth = std::max(kFormWidth, rowWidth + 2 * kMargin);
        int x = (formWidth - rowWidth) / 2;
        for (auto& [b, left] : row) {
            left = x;
            x += b->width() + kButtonGap;
        }
    }
    // Closing the window answers as the last button would.
    escapeResult_ = kind == kKindYesNo || kind == kKindYesNoDefaultNo ? mrNo : (kind == kKindYesNoCancel || kind == kKindOkCancel) ? mrCancel : mrOk;

    // The libraries' own messages (written in English) in the program's
    // language, where its French files have them.
    Label1->setText(winkit::TranslatedCoreText(text));
    // The caption in the box's own words, else as the core's messages have
    // it ("Warning" of the question before a file is replaced).
    const QString title = tr(caption.c_str());
    setWindowTitle(title != QString::fromStdString(caption)
                       ? title
                       : QCoreApplication::translate("CoreMessages", caption.c_str()));
    const int labelWidth = formWidth - 2 * kMargin;
    const int labelHeight = std::max(Label1->heightForWidth(labelWidth), Label1->fontMetrics().height() * 2);
    Label1->setGeometry(kMargin, kMargin, labelWidth, labelHeight);
    const int buttonTop = kMargin + labelHeight + 12;
    for (auto& [b, left] : row) {
        b->move(left, buttonTop + (buttonHeight - b->height()) / 2);
        b->show();
    }
    setFixedSize(formWidth, buttonTop + buttonHeight + kMargin);
    CentreOnScreen(*this);
}

void TMyMessageBox::NameButtons() {
    YesButton->setText(tr("YES"));
    OkButton->setText(okIsCancel_ ? tr("Cancel") : tr("OK"));
    NoButton->setText(noIsCancel_ ? tr("Cancel") : tr("NO"));
}

void TMyMessageBox::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) NameButtons();
    // A box shown without waiting only tells something: a wait that
    // disables the window behind it (and the windows it owns) leaves the
    // box readable and its OK usable.
    if (event->type() == QEvent::EnabledChange && !isEnabled() && isVisible() && !isModal()) setEnabled(true);
    QDialog::changeEvent(event);
}

void TMyMessageBox::reject() { done(escapeResult_); }

// A box the operator must answer stays in front of every window; one shown
// without waiting stays in front of the scheduler's window only, so that
// a dialog opened after it comes in front of it.
void TMyMessageBox::KeepOnTop(bool onTop) {
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) return;
    const QPoint place = pos();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    move(place);
}

int TMyMessageBox::ShowModal() {
    KeepOnTop(true);
    setModal(true);
    return ExecModalDialog(*this);
}

void TMyMessageBox::ShowModeless() {
    KeepOnTop(false);
    setModal(false);
    // A box of a send shows while the window waits for it (and is disabled
    // with it): the box still takes its OK.
    setEnabled(true);
    show();
}

int TMyMessageBox::Execute(const std::string& text, const std::string& caption, int kind) {
    if (kind == kKindYesNo || kind == kKindYesNoCancel) {
        const TReportButtons buttons = kind == kKindYesNo ? TReportButtons::YesNo : TReportButtons::YesNoCancel;
        switch (AskQuestion(text, caption, buttons)) {
        case TReportAnswer::Yes:
            return mrYes;
        case TReportAnswer::No:
            return mrNo;
        case TReportAnswer::Ok:
            return mrOk;
        case TReportAnswer::Cancel:
            return kind == kKindYesNo ? mrNo : mrCancel;
        }
    }
    modalNext = true;
    ReportMessage(text, caption, IconFor(caption));
    modalNext = false;
    return mrOk;
}

void MyShowMessage(const std::string& text, const std::string& caption) {
    ReportMessage(text, caption, IconFor(caption));
}

void TMyMessageBox::ShowMessage(const std::string& text, const std::string& caption) { MyShowMessage(text, caption); }

void TMyMessageBox::Install() {
    installed_ = true;
    SetReportHandler([this](const std::string& text, const std::string& caption, TReportIcon icon) {
        // Errors wait for the operator, also those that no command caught.
        const bool modal = modalNext || caption == "ERROR" || icon == TReportIcon::Error;
        modalNext = false;
        if (modal) {
            TMyMessageBox box(parentWidget());
            box.Prepare(text, caption, kKindOk);
            box.ShowModal();
            return;
        }
        // A box of its own, which goes when it is closed: a later message
        // or question never takes its place.
        auto* box = new TMyMessageBox(parentWidget());
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->Prepare(text, caption, kKindOk);
        openBoxes_.erase(std::remove_if(openBoxes_.begin(), openBoxes_.end(),
                                        [](const QPointer<TMyMessageBox>& b) { return b.isNull(); }),
                         openBoxes_.end());
        openBoxes_.emplace_back(box);
        box->ShowModeless();
    });
    SetQuestionHandler([this](const std::string& text, const std::string& caption, TReportButtons buttons) {
        const int kind = buttons == TReportButtons::YesNo            ? kKindYesNo
                         : buttons == TReportButtons::YesNoDefaultNo ? kKindYesNoDefaultNo
                         : buttons == TReportButtons::YesNoCancel    ? kKindYesNoCancel
                                                                     : kKindOkCancel;
        TMyMessageBox box(parentWidget());
        box.Prepare(text, caption, kind);
        switch (box.ShowModal()) {
        case mrYes:
            return TReportAnswer::Yes;
        case mrNo:
            return TReportAnswer::No;
        case mrOk:
            return TReportAnswer::Ok;
        default:
            return TReportAnswer::Cancel;
        }
    });
}
