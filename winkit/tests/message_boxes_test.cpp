/*
 * Checks how the kit shows the base library's reports and questions in QMessageBox windows: the
 * icon and caption, the buttons and default button, the answer passed back, the chosen parent
 * window, a width that fits the caption, and translation of core texts line by line or by pattern.
 * AnswerNextBox queues a callback that records what the next box shows into seen_ and then clicks
 * a button. It must be called before the ReportMessage or AskQuestion call that opens that box.
 * The fixture gives each test a new owner widget, and TearDown clears both handlers so no test
 * leaves them set for the next.
 */
#include "winkit/message_boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QCoreApplication>
#include <QTranslator>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/report.h"
#include "winkit/modal_run.h"
#include "winkit/window_placement.h"
#include "winkit/tests/kit_application.h"

namespace {

// What the box showed.
struct TSeen {
    // These defaults stay in place if no box was seen.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    QWidget* parent = nullptr;
    // NoButton when the box has no default button of its own, which leaves the choice to Qt.
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

class MessageBoxes : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureKitApplication();
        // The owner is made fresh for each test, because one test destroys it.
        owner_ = std::make_unique<QWidget>();
    }
    void TearDown() override {
        SetReportHandler(nullptr);
        SetQuestionHandler(nullptr);
    }
    // Answers the next box with `button` and notes what it showed.
    void AnswerNextBox(QMessageBox::StandardButton button) {
        // Queued, so the callback runs inside the event loop of the box opened after this call.
        OnNextModal([this, button](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            // standardButton turns the default button's pointer back into its enum value, or
            // NoButton when there is none.
            seen_ = {box->icon(),          box->windowTitle(),  box->text(),
                     box->standardButtons(), box->parentWidget(), box->standardButton(box->defaultButton())};
            box->button(button)->click();
        });
    }
    std::unique_ptr<QWidget> owner_;
    TSeen seen_;
};

TEST_F(MessageBoxes, MessagesShowWithTheirIconAndCaption) {
    winkit::InstallMessageBoxes(owner_.get());
    // Error shows as Critical; the other icons keep their names.
    const std::pair<TReportIcon, QMessageBox::Icon> cases[] = {
        {TReportIcon::Information, QMessageBox::Information},
        {TReportIcon::Warning, QMessageBox::Warning},
        {TReportIcon::Error, QMessageBox::Critical},
        {TReportIcon::Question, QMessageBox::Question},
    };
    for (const auto& [icon, shown] : cases) {
        // Each box is answered separately, so a callback is queued once per case.
        AnswerNextBox(QMessageBox::Ok);
        ReportMessage("File not found", "ERROR", icon);
        EXPECT_EQ(seen_.icon, shown);
        EXPECT_EQ(seen_.title, "ERROR");
        EXPECT_EQ(seen_.text, "File not found");
        EXPECT_EQ(seen_.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        EXPECT_EQ(seen_.parent, owner_.get());
    }
}

TEST_F(MessageBoxes, QuestionsShowTheirButtonsAndGiveTheAnswer) {
    winkit::InstallMessageBoxes(owner_.get());
    const auto yesNo = QMessageBox::Yes | QMessageBox::No;
    const auto yesNoCancel = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    const auto okCancel = QMessageBox::Ok | QMessageBox::Cancel;
    const struct {
        TReportButtons buttons;
        QMessageBox::StandardButtons shown;
        // The button set as default (NoButton: Qt's own choice).
        QMessageBox::StandardButton ready;
        QMessageBox::StandardButton clicked;
        TReportAnswer answer;
    } cases[] = {
        {TReportButtons::YesNo, yesNo, QMessageBox::NoButton, QMessageBox::Yes, TReportAnswer::Yes},
        {TReportButtons::YesNo, yesNo, QMessageBox::NoButton, QMessageBox::No, TReportAnswer::No},
        {TReportButtons::YesNoCancel, yesNoCancel, QMessageBox::NoButton, QMessageBox::Cancel, TReportAnswer::Cancel},
        {TReportButtons::OkCancel, okCancel, QMessageBox::Ok, QMessageBox::Ok, TReportAnswer::Ok},
        {TReportButtons::OkCancel, okCancel, QMessageBox::Ok, QMessageBox::Cancel, TReportAnswer::Cancel},
        {TReportButtons::YesNoDefaultNo, yesNo, QMessageBox::No, QMessageBox::No, TReportAnswer::No},
        {TReportButtons::YesNoDefaultNo, yesNo, QMessageBox::No, QMessageBox::Yes, TReportAnswer::Yes},
    };
    for (const auto& c : cases) {
        AnswerNextBox(c.clicked);
        EXPECT_EQ(AskQuestion("Save the changes?", "Confirm", c.buttons), c.answer);
        EXPECT_EQ(seen_.buttons, c.shown);
        // Only OkCancel and YesNoDefaultNo set a default button here: Ok and No.
        EXPECT_EQ(seen_.defaultButton, c.ready);
        EXPECT_EQ(seen_.title, "Confirm");
        EXPECT_EQ(seen_.text, "Save the changes?");
    }
}

TEST_F(MessageBoxes, ReportBoxesLeaveQuestionsUnasked) {
    // Only reports get a box here; AskQuestion then answers No without opening any window, as the
    // null activeModalWidget shows.
    winkit::InstallReportBoxes(owner_.get());
    AnswerNextBox(QMessageBox::Ok);
    ReportMessage("Not found", "Preview", TReportIcon::Warning);
    EXPECT_EQ(seen_.icon, QMessageBox::Warning);
    EXPECT_EQ(seen_.title, "Preview");
    EXPECT_EQ(AskQuestion("Cancel?", "SYSTEM", TReportButtons::YesNo), TReportAnswer::No);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MessageBoxes, OverTheActiveDialogOrTheOwner) {
    winkit::InstallMessageBoxes(owner_.get());
    QDialog dialog;
    // Runs inside dialog.exec(), so the dialog is the active modal window when the report opens;
    // the nested AnswerNextBox is queued again to answer that box.
    OnNextModal([&](QWidget*) {
        AnswerNextBox(QMessageBox::Ok);
        ReportMessage("Sent", "Send", TReportIcon::Information);
        // Ends exec so that the test can go on.
        dialog.accept();
    });
    dialog.exec();
    EXPECT_EQ(seen_.parent, &dialog);
    // With no window active, the box of the active window shows over the
    // owner.
    EXPECT_EQ(winkit::TopmostWindowOr(owner_.get()), owner_.get());
}

// A box of the program's topmost window shows over a window that stays on
// top (a progress window), not under it beside the active window.
TEST_F(MessageBoxes, OverAWindowThatStaysOnTop) {
    winkit::InstallMessageBoxes(owner_.get());
    // Shown but not modal, so only its stay-on-top flag makes it the box's parent.
    QWidget progress(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint);
    progress.show();
    AnswerNextBox(QMessageBox::Ok);
    ReportMessage("Wakeup error...", "ERROR", TReportIcon::Error);
    EXPECT_EQ(seen_.parent, &progress);
    progress.hide();
    // Once the window is hidden, the owner is used again.
    EXPECT_EQ(winkit::TopmostWindowOr(owner_.get()), owner_.get());
}

TEST_F(MessageBoxes, AnOwnerThatIsGoneLeavesTheBoxWithoutParent) {
    winkit::InstallMessageBoxes(owner_.get());
    // The owner is destroyed after InstallMessageBoxes received it, so the box must be made with
    // no parent.
    owner_.reset();
    AnswerNextBox(QMessageBox::Ok);
    ReportMessage("Sent", "Send", TReportIcon::Information);
    EXPECT_EQ(seen_.parent, nullptr);
}

// A short text ("Done!") leaves the box as wide as its title bar needs
// for the caption, for messages and questions alike.
TEST_F(MessageBoxes, EveryBoxIsWideEnoughForItsCaption) {
    winkit::InstallMessageBoxes(owner_.get());
    const struct {
        const char* text;
        const char* caption;
        bool question;
    } cases[] = {
        {"Done!", "INFO", false},
        {"Done!", "Export Files", false},
        {"OK?", "Convert", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        int width = 0, needed = 0;
        // width and needed are captured by reference and filled inside the box's event loop.
        OnNextModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            width = box->width();
            needed = winkit::TitleBarWidth(*box);
            // Any button closes the box; the first one is enough.
            box->buttons().front()->click();
        });
        if (c.question)
            static_cast<void>(AskQuestion(c.text, c.caption, TReportButtons::YesNo));
        else
            ReportMessage(c.text, c.caption, TReportIcon::Information);
        // This lower bound shows that the measured title-bar width is not trivially small.
        EXPECT_GT(needed, 100);
        EXPECT_GE(width, needed);
    }
}

}  // namespace

namespace {

// A French file with two of the library's messages.
class TTwoMessages : public QTranslator {
public:
    // Reports itself as non-empty, so Qt asks it for translations.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        // Only the CoreMessages context is translated; an empty QString means no translation, and
        // the source text is kept.
        if (QString(context) != "CoreMessages") return QString();
        if (QString(source) == "Missing ID! Set to default 1") return "ID manquant ! Mis à 1 par défaut";
        if (QString(source) == "Warnings! ") return "Avertissements ! ";
        return QString();
    }
};

// A text that gathers several messages is shown in the program's language
// line by line, where the whole text has no translation of its own.
TEST(CoreTexts, AGatheredTextIsTranslatedLineByLine) {
    EnsureKitApplication();
    TTwoMessages french;
    QCoreApplication::installTranslator(&french);
    EXPECT_EQ(winkit::TranslatedCoreText("Warnings! "), "Avertissements ! ");
    // The whole text has no translation, so each line is looked up on its own: the unknown port
    // line stays in English and the final newline is kept.
    EXPECT_EQ(winkit::TranslatedCoreText("Missing ID! Set to default 1\nPort 70000 is no port\n"),
              QString::fromUtf8("ID manquant ! Mis à 1 par défaut\nPort 70000 is no port\n"));
    EXPECT_EQ(winkit::TranslatedCoreText("No translation"), "No translation");
    // Lines that end in "\r\n" (the older signs' reports) too.
    EXPECT_EQ(winkit::TranslatedCoreText("Port 70000 is no port\r\nMissing ID! Set to default 1\r\n"),
              QString::fromUtf8("Port 70000 is no port\r\nID manquant ! Mis à 1 par défaut\r\n"));
    // The translator lives on the stack, so it must be removed before it goes out of scope.
    QCoreApplication::removeTranslator(&french);
}

}  // namespace

namespace {

// A French file with the question of the write road.
class TRoadFrench : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (QString(context) != "CoreMessages") return QString();
        if (QString(source) == "%1 already exists.\nDo you want to replace it?")
            return QString::fromUtf8("%1 existe déjà.\nVoulez-vous le remplacer ?");
        if (QString(source) == "Cannot write %1") return QString::fromUtf8("Impossible d'écrire %1");
        if (QString(source) == "Cannot write %1: not a file")
            return QString::fromUtf8("Impossible d'écrire %1 : ce n'est pas un fichier");
        if (QString(source) == "Warning") return "Avertissement";
        return QString();
    }
};

// A message with a name in it is shown in the program's language by its
// pattern, the name kept as it is; the question's box too, caption
// included. Of two patterns that fit, the one that keeps more of the text
// its own is taken.
TEST_F(MessageBoxes, AMessageWithANameIsTranslatedByItsPatternInQuestionsToo) {
    TRoadFrench french;
    QCoreApplication::installTranslator(&french);
    // NamedMessage puts the name in place of %1, spaces included.
    const std::string question = NamedMessage("%1 already exists.\nDo you want to replace it?", "/x/a b.seh");
    EXPECT_EQ(question, "/x/a b.seh already exists.\nDo you want to replace it?");
    EXPECT_EQ(winkit::TranslatedCoreText(question), QString::fromUtf8("/x/a b.seh existe déjà.\nVoulez-vous le remplacer ?"));
    const std::string failure = NamedMessage("Cannot write %1", "\"/x/a\": Disk full");
    // "Cannot write /x: not a file" fits both patterns; "Cannot write %1: not a file" keeps more
    // fixed text and so is chosen, giving %1 = "/x".
    const std::string notAFile = NamedMessage("Cannot write %1: not a file", "/x");
    // Only "Cannot write %1" fits here, so the quoted name and ": Disk full" stay unchanged.
    EXPECT_EQ(winkit::TranslatedCoreText(failure), QString::fromUtf8("Impossible d'écrire \"/x/a\": Disk full"));
    EXPECT_EQ(winkit::TranslatedCoreText(notAFile), QString::fromUtf8("Impossible d'écrire /x : ce n'est pas un fichier"));
    // No pattern fits, so the text comes back unchanged.
    EXPECT_EQ(winkit::TranslatedCoreText("/x is not a pattern of ours"), "/x is not a pattern of ours");

    winkit::InstallMessageBoxes(owner_.get());
    AnswerNextBox(QMessageBox::No);
    EXPECT_EQ(AskQuestion(question, "Warning", TReportButtons::YesNoDefaultNo), TReportAnswer::No);
    // The caption "Warning" is translated as well as the question's text.
    EXPECT_EQ(seen_.title, "Avertissement");
    EXPECT_EQ(seen_.text, QString::fromUtf8("/x/a b.seh existe déjà.\nVoulez-vous le remplacer ?"));
    QCoreApplication::removeTranslator(&french);
}

}  // namespace
