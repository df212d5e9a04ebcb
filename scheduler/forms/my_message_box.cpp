#include "scheduler/forms/my_message_box.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include "base/report.h"
#include "scheduler/forms/form_hooks.h"
#include "scheduler/forms/form_layout.h"
#include "schedlink/forms/sign_dialog_connection.h"

namespace {

// Kind 1 (OK and Cancel) serves the OK/Cancel questions of the core.
constexpr int kKindOk = 0, kKindOkCancel = 1, kKindYesNoCancel = 3, kKindYesNo = 4;
constexpr int kButtonWidth = 75, kButtonHeight = 25, kFormWidth = 315, kMargin = 10;

TReportIcon IconFor(const std::string& caption) {
    if (caption == "ERROR") return TReportIcon::Error;
    if (caption == "WARNING") return TReportIcon::Warning;
    return TReportIcon::Information;
}

}  // namespace

TMyMessageBox::TMyMessageBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("MyMessageBox");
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
    connect(YesButton, &QPushButton::clicked, this, [this] { done(mrYes); });
    connect(NoButton, &QPushButton::clicked, this, [this] { done(noIsCancel_ ? mrCancel : mrNo); });
    connect(OkButton, &QPushButton::clicked, this, [this] { done(okIsCancel_ ? mrCancel : mrOk); });
    Prepare(std::string(), std::string(), kKindOk);
}

TMyMessageBox::~TMyMessageBox() {
    if (installed_) {
        SetReportHandler(nullptr);
        SetQuestionHandler(nullptr);
    }
}

void TMyMessageBox::Prepare(const std::string& text, const std::string& caption, int kind) {
    for (QPushButton* b : {YesButton, OkButton, NoButton}) b->hide();
    okIsCancel_ = kind == kKindYesNoCancel;
    noIsCancel_ = kind == kKindOkCancel;
    NameButtons();
    auto place = [](QPushButton* b, int x) {
        b->move(x, b->y());
        b->show();
    };
    switch (kind) {
    case kKindYesNo:
        place(YesButton, 40);
        place(NoButton, 200);
        YesButton->setDefault(true);
        break;
    case kKindYesNoCancel:
        place(YesButton, 40);
        place(NoButton, 120);
        place(OkButton, 200);
        YesButton->setDefault(true);
        break;
    case kKindOkCancel:
        place(OkButton, 40);
        place(NoButton, 200);
        OkButton->setDefault(true);
        break;
    default:
        place(OkButton, 120);
        OkButton->setDefault(true);
        break;
    }
    // Closing the window answers as the last button would.
    escapeResult_ = kind == kKindYesNo ? mrNo : (kind == kKindYesNoCancel || kind == kKindOkCancel) ? mrCancel : mrOk;

    Label1->setText(QString::fromLocal8Bit(text.c_str()));
    setWindowTitle(QString::fromLocal8Bit(caption.c_str()));
    const int labelWidth = kFormWidth - 2 * kMargin;
    const int labelHeight = std::max(Label1->heightForWidth(labelWidth), Label1->fontMetrics().height() * 2);
    Label1->setGeometry(kMargin, kMargin, labelWidth, labelHeight);
    const int buttonTop = kMargin + labelHeight + 12;
    for (QPushButton* b : {YesButton, OkButton, NoButton}) b->move(b->x(), buttonTop);
    setFixedSize(kFormWidth, buttonTop + kButtonHeight + kMargin);
    CentreOnScreen(*this);
}

void TMyMessageBox::NameButtons() {
    YesButton->setText(tr("YES"));
    OkButton->setText(okIsCancel_ ? tr("Cancel") : tr("OK"));
    NoButton->setText(noIsCancel_ ? tr("Cancel") : tr("NO"));
}

void TMyMessageBox::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) NameButtons();
    QDialog::changeEvent(event);
}

void TMyMessageBox::reject() { done(escapeResult_); }

int TMyMessageBox::ShowModal() {
    setModal(true);
    return ExecModalDialog(*this);
}

void TMyMessageBox::ShowModeless() {
    setModal(false);
    show();
    raise();
    activateWindow();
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
    modalNext_ = true;
    ReportMessage(text, caption, IconFor(caption));
    modalNext_ = false;
    return mrOk;
}

void MyShowMessage(const std::string& text, const std::string& caption) {
    ReportMessage(text, caption, IconFor(caption));
}

void TMyMessageBox::ShowMessage(const std::string& text, const std::string& caption) { MyShowMessage(text, caption); }

void TMyMessageBox::Install() {
    installed_ = true;
    SetReportHandler([this](const std::string& text, const std::string& caption, TReportIcon) {
        const bool modal = modalNext_ || caption == "ERROR";
        modalNext_ = false;
        Prepare(text, caption, kKindOk);
        if (modal)
            ShowModal();
        else
            ShowModeless();
    });
    SetQuestionHandler([this](const std::string& text, const std::string& caption, TReportButtons buttons) {
        const int kind = buttons == TReportButtons::YesNo         ? kKindYesNo
                         : buttons == TReportButtons::YesNoCancel ? kKindYesNoCancel
                                                                  : kKindOkCancel;
        Prepare(text, caption, kind);
        switch (ShowModal()) {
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
