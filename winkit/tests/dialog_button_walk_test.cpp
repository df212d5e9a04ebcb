// The box walk's run of a dialog: each button that does not answer the
// dialog as a whole is pressed, found by its role whatever the language of
// its text, so that what it opens (a chooser, a question, a dialog of its
// own) shows over the window the walk stands on; the dialogs these open are
// walked the same way, down to the walk's depth, and no deeper. A window the
// walk stands on that a command deletes ends only its own walk.
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "winkit/message_boxes.h"
#include "winkit/modal_run.h"
#include "winkit/modal_watcher.h"
#include "winkit/tests/box_walk.h"
#include "winkit/tests/kit_application.h"

namespace {

// A dialog with a button box (its OK and Cancel in the box's roles) and a
// button that runs `press`.
std::unique_ptr<QDialog> DialogWith(QWidget* parent, const char* name, const QString& okText,
                                    std::function<void()> press) {
    auto dialog = std::make_unique<QDialog>(parent);
    dialog->setObjectName(name);
    auto* layout = new QVBoxLayout(dialog.get());
    auto* open = new QPushButton("...", dialog.get());
    open->setObjectName(QString(name) + "Open");
    layout->addWidget(open);
    auto* buttons = new QDialogButtonBox(dialog.get());
    buttons->addButton(okText, QDialogButtonBox::AcceptRole)->setObjectName("Ok");
    buttons->addButton(QDialogButtonBox::Cancel)->setObjectName("Cancel");
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog.get(), &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog.get(), &QDialog::reject);
    QObject::connect(open, &QPushButton::clicked, dialog.get(), std::move(press));
    return dialog;
}

// Over a window that stays on top: a dialog whose button opens a second
// dialog, whose button opens a third, whose button asks a question; the
// second's chooser too. With the OK button's text English or French, the
// walk presses the buttons that open (two dialogs deep), never a button box's
// OK or Cancel, and the chooser opened from the second dialog shows over
// the window.
TEST(DialogButtonWalk, PressesTheButtonsThatOpenTwoDialogsDeepByRole) {
    EnsureKitApplication();
    winkit::InstallModalWatcher();
    winkit::InstallMessageBoxes(nullptr);
    for (const QString& ok : {QStringLiteral("OK"), QStringLiteral("Valider")}) {
        SCOPED_TRACE(ok.toStdString());
        QWidget onTop(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
        onTop.setObjectName("onTop");
        winkit_test::TDialogButtonWalk walk;
        winkit::SetModalHook([&walk](QDialog& d) { return walk.Run(d); });
        bool questionAsked = false;
        std::unique_ptr<QDialog> third = DialogWith(&onTop, "third", ok, [&questionAsked] {
            questionAsked = true;
            static_cast<void>(AskQuestion("Go on?", "Confirm", TReportButtons::YesNo));
        });
        std::unique_ptr<QDialog> second = DialogWith(&onTop, "second", ok, [&third] {
            QColorDialog::getColor(Qt::red, QApplication::activeWindow());
            winkit::ExecModal(*third);
        });
        std::unique_ptr<QDialog> first =
            DialogWith(&onTop, "first", ok, [&second] { winkit::ExecModal(*second); });
        {
            winkit_test::TBoxesOverWindows boxes(
                {{"the first dialog", [&first] { winkit::ExecModal(*first); }, true}});
            onTop.show();
            QApplication::processEvents();
            winkit_test::ExpectBoxesInFront(boxes, {});
            ASSERT_EQ(boxes.met.size(), 1u);
            // The first and second dialogs, the colour chooser, and the
            // third dialog: shown, not walked.
            EXPECT_EQ(boxes.met.begin()->second.boxes, 4);
        }
        EXPECT_EQ(walk.pressed, (QStringList{"QDialog: firstOpen", "QDialog: secondOpen"}));
        EXPECT_FALSE(questionAsked);
        winkit::SetModalHook(nullptr);
    }
    SetReportHandler(nullptr);
    SetQuestionHandler(nullptr);
}

// Two windows that stay on top, of classes of their own.
class TFirstOnTop : public QWidget {
public:
    explicit TFirstOnTop(QWidget* owner) : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint) {}
};
class TSecondOnTop : public QWidget {
public:
    explicit TSecondOnTop(QWidget* owner) : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint) {}
};

// A command of a road deletes the window the walk stands on (as a program
// makes its windows anew after a change of language, once none is in use,
// and deletes the old ones): the walk leaves that window, and the roads
// still show their boxes over the next window of the owner.
TEST(BoxWalk, AWindowDeletedByARoadsCommandEndsOnlyItsOwnWalk) {
    EnsureKitApplication();
    winkit::InstallModalWatcher();
    winkit::InstallMessageBoxes(nullptr);
    QWidget owner;
    QPointer<QWidget> first = new TFirstOnTop(&owner);
    new TSecondOnTop(&owner);
    {
        winkit_test::TBoxesOverWindows boxes({{"a command that remakes the windows",
                                               [&first] {
                                                   if (first && first->isVisible()) delete first.data();
                                               },
                                               false},
                                              {"message", [] {
                                                   ReportMessage("The work could not be ended.", "ERROR",
                                                                 TReportIcon::Error);
                                               }}});
        boxes.MeetOwnedWindows(owner);
        EXPECT_TRUE(first.isNull());
        // The message road over each window, by its class.
        const auto messageOver = [&boxes](const char* window) -> const winkit_test::TBoxOverWindow* {
            for (const auto& entry : boxes.met)
                if (entry.second.window.endsWith(window) && entry.second.road == "message") return &entry.second;
            return nullptr;
        };
        EXPECT_EQ(messageOver("TFirstOnTop"), nullptr) << "a road ran over a window that was gone";
        ASSERT_NE(messageOver("TSecondOnTop"), nullptr);
        EXPECT_EQ(messageOver("TSecondOnTop")->boxes, 1);
        winkit_test::ExpectBoxesInFront(boxes, {});
    }
    SetReportHandler(nullptr);
    SetQuestionHandler(nullptr);
}

}  // namespace
