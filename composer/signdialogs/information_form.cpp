#include "composer/signdialogs/information_form.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/wait.h"
#include "schedlink/windows/transfer_texts.h"
#include "signlink/connect_status.h"
#include "signlink/link_progress.h"
#include "winkit/guarded_connect.h"
#include "winkit/window_wait.h"

TInformationForm::TInformationForm(QWidget* parent)
    : winkit::TWorkDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint) {
    setObjectName("InformationForm");
    setWindowTitle(tr("INFORMATION"));
    setModal(false);
    LabelStatus = new QLabel(this);
    LabelStatus->setObjectName("LabelStatus");
    LabelStatus->setAlignment(Qt::AlignCenter);
    LabelStatus->setWordWrap(true);
    CancelButton = new QPushButton(tr("&Cancel"), this);
    CancelButton->setObjectName("CancelButton");
    winkit::Connect(CancelButton, &QPushButton::clicked, this, &TInformationForm::CancelClick);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CancelButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelStatus, 1);
    layout->addLayout(buttons);
    resize(380, 120);
}

void TInformationForm::ShowStatus(const std::string& text) {
    // The link's status lines in the program's language; a line with a
    // sign ID or a figure in it by its pattern.
    LabelStatus->setText(TranslatedLine("TInformationForm", text,
                                        {QT_TRANSLATE_NOOP("TInformationForm", "Waking up the target display ID %1..."),
                                         QT_TRANSLATE_NOOP("TInformationForm", "Downloading upgrade file, size %1 bytes..")}));
    if (!isVisible()) {
        if (QWidget* owner = parentWidget()) {
            const QRect r = owner->window()->geometry();
            move(r.center() - QPoint(width() / 2, height() / 2));
        }
        show();
    }
    // The wait that shows the window processes the events that put it on
    // the screen.
    repaint();
}

void TInformationForm::CancelClick() {
    cancelled_ = true;
    LabelStatus->setText(tr("Cancelled by user..."));
    if (onCancel) onCancel();
    hide();
}

std::string LinkLogText(const std::string& text) {
    return TranslatedLine("LinkLog", text,
                          {QT_TRANSLATE_NOOP("LinkLog", "Can not wakeup target display ID %1..."),
                           QT_TRANSLATE_NOOP("LinkLog", "Transmission Successful for ID %1 ."),
                           QT_TRANSLATE_NOOP("LinkLog", "Error: Unable to wake up sign display ID %1.."),
                           QT_TRANSLATE_NOOP("LinkLog", "** Transmission Successful for ID %1 **")})
        .toStdString();
}

namespace {

// The legacy link's progress window over an information window.
class TLinkProgressWindow : public TLinkProgress {
public:
    // Owned by the owner's window and on top, it stays in front of it; it
    // blocks no window, so that a close of the owner's window reaches the
    // wait that holds it (RunPumpingEvents) and is kept until the link ends.
    explicit TLinkProgressWindow(QWidget* owner) : form_(owner) {
        form_.onCancel = [this] { TLinkProgress::Cancel(); };
    }
    void ShowStatus(const std::string& text) override {
        TLinkProgress::ShowStatus(text);
        form_.ShowStatus(text);
    }
    void Show() override {
        TLinkProgress::Show();
        if (!form_.isVisible()) form_.ShowStatus(Text());
    }
    void Hide() override {
        TLinkProgress::Hide();
        form_.hide();
    }
    void Focus() override {
        form_.raise();
        form_.activateWindow();
    }
    bool Visible() const override { return form_.isVisible(); }
    void Cancel() override { form_.CancelClick(); }
    QWidget& Form() { return form_; }

private:
    TInformationForm form_;
};

}  // namespace

void RunPumpingEvents(QWidget& owner, std::vector<QWidget*> keep, const std::function<void()>& work) {
    // The link's status window stays usable: closing it ends a dial.
    if (auto* status = dynamic_cast<QWidget*>(&ConnectStatus())) keep.push_back(status);
    QWidget& window = *owner.window();
    const QString title = window.windowTitle();
    bool closeAsked = false;
    {
        const winkit::TWindowWait wait(window, title, keep, [&window, &title] {
            window.setWindowTitle(
                QCoreApplication::translate("TInformationForm", "%1 - closes when the link has ended").arg(title));
        });
        std::function<void()> previousPump = PumpHook();
        SetPumpHook([] {
            QApplication::processEvents();
            SleepMs(1);
        });
        struct TRestore {
            std::function<void()> pump;
            ~TRestore() { SetPumpHook(pump); }
        } restore{std::move(previousPump)};
        work();
        closeAsked = wait.CloseAsked();
    }
    window.setWindowTitle(title);
    if (closeAsked)
        winkit::CloseLater(window);
}

void RunOnLegacyLink(QWidget& owner, const std::function<void()>& work) {
    TLinkProgressWindow window(&owner);
    SetLinkProgress(&window);
    struct TRestore {
        ~TRestore() { SetLinkProgress(nullptr); }
    } restore;
    window.ClearCancel();
    window.ShowStatus("Connecting....");
    RunPumpingEvents(owner, {&window.Form()}, work);
    window.Hide();
}
