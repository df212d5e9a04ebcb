// The scheduler's message box: its questions and messages go through the
// message hooks; installed, its own window shows them.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "forms_fixture.h"
#include "scheduler/forms/my_message_box.h"

namespace {

TEST(MyMessageBox, ExecuteMapsTheAnswersToTheirResults) {
    struct Case {
        int kind;
        TReportAnswer answer;
        int result;
    };
    for (const Case& c : {Case{4, TReportAnswer::Yes, 6}, Case{4, TReportAnswer::No, 7}, Case{3, TReportAnswer::Yes, 6},
                          Case{3, TReportAnswer::No, 7}, Case{3, TReportAnswer::Cancel, 2}}) {
        TFormsFixture f;
        TMyMessageBox box;
        f.answers.push_back(c.answer);
        EXPECT_EQ(box.Execute("Delete?", "WARNING", c.kind), c.result) << c.kind;
        ASSERT_EQ(f.questions.size(), 1u);
        EXPECT_EQ(f.questions[0].caption, "WARNING");
    }
    TFormsFixture f;
    TMyMessageBox box;
    EXPECT_EQ(box.Execute("Done", "INFO", 0), 1);
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0].text, "Done");
}

struct TButtons {
    bool yes, ok, no;
    int yesX, okX, noX;
    QString okText;
};

TButtons Look(TMyMessageBox& box) {
    return {box.YesButton->isVisible(), box.OkButton->isVisible(), box.NoButton->isVisible(), box.YesButton->x(),
            box.OkButton->x(),          box.NoButton->x(),         box.OkButton->text()};
}

TEST(MyMessageBox, InstalledWindowShowsTheButtonsOfEachKind) {
    TFormsFixture f;
    TMyMessageBox box;
    box.Install();
    TButtons seen{};

    // Yes/No/Cancel: YES at 40, NO at 120, the OK button as "Cancel" at 200.
    f.Then([&](QDialog&) {
        seen = Look(box);
        QTest::mouseClick(box.OkButton, Qt::LeftButton);
    });
    EXPECT_EQ(box.Execute(" Do you want to save this file?", "WARNING", 3), 2);
    EXPECT_TRUE(seen.yes && seen.ok && seen.no);
    EXPECT_EQ(seen.yesX, 40);
    EXPECT_EQ(seen.noX, 120);
    EXPECT_EQ(seen.okX, 200);
    EXPECT_EQ(seen.okText, "Cancel");
    EXPECT_EQ(box.windowTitle(), "WARNING");
    EXPECT_EQ(box.Label1->text(), " Do you want to save this file?");

    // Yes/No: YES at 40, NO at 200.
    f.Then([&](QDialog&) {
        seen = Look(box);
        QTest::mouseClick(box.NoButton, Qt::LeftButton);
    });
    EXPECT_EQ(box.Execute("Do you want to delete this item?", "WARNING", 4), 7);
    EXPECT_TRUE(seen.yes && !seen.ok && seen.no);
    EXPECT_EQ(seen.noX, 200);

    // A message right after the question: one "OK" in the middle.
    f.Then([&](QDialog&) {
        seen = Look(box);
        QTest::mouseClick(box.OkButton, Qt::LeftButton);
    });
    box.ShowMessage("End Time/Date must be after the Start", "ERROR");
    EXPECT_TRUE(!seen.yes && seen.ok && !seen.no);
    EXPECT_EQ(seen.okX, 120);
    EXPECT_EQ(seen.okText, "OK");
    EXPECT_EQ(f.dialogs.size(), 3u);
}

TEST(MyMessageBox, OnlyErrorsWait) {
    TFormsFixture f;
    TMyMessageBox box;
    box.Install();
    box.ShowMessage("Receive LOG file success!!", "INFO");
    // Shown without waiting: no modal run, the window is up.
    EXPECT_TRUE(f.dialogs.empty());
    EXPECT_TRUE(box.isVisible());
    EXPECT_TRUE(box.OkButton->isVisible());
    box.hide();
    // Execute of kind 0 always waits.
    f.Then(TFormsFixture::Click("OkButton"));
    EXPECT_EQ(box.Execute("Done", "INFO", 0), 1);
    EXPECT_EQ(f.dialogs.size(), 1u);
}

TEST(MyMessageBox, ClosingTheWindowAnswersAsTheLastButton) {
    TFormsFixture f;
    TMyMessageBox box;
    box.Install();
    f.Then([](QDialog& d) { d.reject(); });
    EXPECT_EQ(box.Execute("Save?", "WARNING", 3), 2);
    f.Then([](QDialog& d) { d.reject(); });
    EXPECT_EQ(box.Execute("Delete?", "WARNING", 4), 7);
}

// Enter presses the default button: YES for a plain question, NO for one
// whose Yes replaces a file.
TEST(MyMessageBox, EnterAnswersNoWhenYesWouldReplaceAFile) {
    TFormsFixture f;
    TMyMessageBox box;
    box.Install();
    for (const auto& [buttons, answer] : {std::pair{TReportButtons::YesNo, TReportAnswer::Yes},
                                          std::pair{TReportButtons::YesNoDefaultNo, TReportAnswer::No},
                                          std::pair{TReportButtons::YesNo, TReportAnswer::Yes}}) {
        f.Then([](QDialog& d) { QTest::keyClick(&d, Qt::Key_Return); });
        EXPECT_EQ(AskQuestion("a.sfh already exists.\nDo you want to replace it?", "WARNING", buttons), answer)
            << static_cast<int>(buttons);
    }
}

}  // namespace
