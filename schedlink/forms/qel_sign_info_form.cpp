/*
 * Fetches the sign's information record over a new connection, decodes it and shows its report as
 * read-only text in a modal window. Execute connects, asks, waits, decodes and disconnects before
 * any window opens, and only a record that decodes as valid reaches ShowReport. ShowReport keeps
 * the block, so that changeEvent can build the report again in a new language.
 */
#include "schedlink/forms/qel_sign_info_form.h"

#include <QEvent>
#include <QVBoxLayout>

#include "schedlink/forms/sign_dialog_connection.h"
#include "schedlink/forms/sign_dialog_texts.h"
#include "transfer/sign_dialogs/sign_report_texts.h"
#include "winkit/guarded_connect.h"
#include "winkit/modal_run.h"

namespace {
constexpr const char* kNoInformation = QT_TRANSLATE_NOOP("SignDialogs", "The sign sent no information!!");
}  // namespace

TQelSignInfoForm::TQelSignInfoForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Sign Infomation");
    Memo = new QPlainTextEdit(this);
    Memo->setReadOnly(true);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Button1 = new QPushButton("Close", this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo);
    layout->addWidget(Button1, 0, Qt::AlignRight);
    resize(460, 560);
    winkit::Connect(Button1, &QPushButton::clicked, this, &QDialog::close);
    FollowLanguage(this);
}

void TQelSignInfoForm::ShowReport(const TSignInfoBlock& block) {
    block_ = block;
    hasReport_ = true;
    // The labels in the program's language.
    auto labels = [](const char* english) { return SignDialogText(english).toStdString(); };
    QString text = QString::fromUtf8(BuildSignInfoReport(block, labels).c_str());
    // Windows line ends become single newlines, and one trailing newline is dropped, so the memo
    // ends without an empty last line.
    text.replace("\r\n", "\n");
    if (text.endsWith('\n')) text.chop(1);
    Memo->setPlainText(text);
}

void TQelSignInfoForm::changeEvent(QEvent* event) {
    // Nothing is rebuilt before a report has been shown: block_ would still be the default block.
    if (event->type() == QEvent::LanguageChange && hasReport_) ShowReport(block_);
    QDialog::changeEvent(event);
}

bool TQelSignInfoForm::Execute(TSendFilesContext& context) {
    std::unique_ptr<TDataTransfer> t = ConnectSignDialog(context);
    if (!t) return false;
    t->RequestSignInfo();
    // The answer counts only when the wait succeeds and the transfer says it is done; otherwise
    // the error box shows.
    const bool answered = t->WaitForCompletion() && t->Done();
    TSignInfoBlock block = DecodeSignInfoBlock(t->SignInfo().data(), t->SignInfo().size());
    // The connection closes before any box or window opens, so the window shows a stored record
    // and holds no link.
    t->Disconnect();
    if (!answered) {
        // A link lost inside the answer is a failure the operator sees.
        ShowDialogMessage(context, kNoInformation, "ERROR");
        return false;
    }
    // A record that arrived but does not decode as valid ends quietly, with no box.
    if (!block.Valid()) return false;
    ShowReport(block);
    CentreOnScreen(*this, QSize(460, 560));
    winkit::ExecModal(*this);
    return true;
}
