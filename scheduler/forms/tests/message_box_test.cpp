// The scheduler's message box: its questions and messages go through the
// message hooks; installed, its own window shows them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <algorithm>
#include <QPushButton>
#include <QTest>

#include "base/report.h"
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
    QString title, text;
    const auto look = [&](QDialog& d, const char* press) {
        auto& shown = dynamic_cast<TMyMessageBox&>(d);
        seen = Look(shown);
        title = shown.windowTitle();
        text = shown.Label1->text();
        QTest::mouseClick(shown.findChild<QPushButton*>(press), Qt::LeftButton);
    };

    // Yes/No/Cancel: YES at 40, NO at 120, the OK button as "Cancel" at 200.
    f.Then([&](QDialog& d) { look(d, "OkButton"); });
    EXPECT_EQ(box.Execute(" Do you want to save this file?", "WARNING", 3), 2);
    EXPECT_TRUE(seen.yes && seen.ok && seen.no);
    EXPECT_EQ(seen.yesX, 40);
    EXPECT_EQ(seen.noX, 120);
    EXPECT_EQ(seen.okX, 200);
    EXPECT_EQ(seen.okText, "Cancel");
    EXPECT_EQ(title, "WARNING");
    EXPECT_EQ(text, " Do you want to save this file?");

    // Yes/No: YES at 40, NO at 200.
    f.Then([&](QDialog& d) { look(d, "NoButton"); });
    EXPECT_EQ(box.Execute("Do you want to delete this item?", "WARNING", 4), 7);
    EXPECT_TRUE(seen.yes && !seen.ok && seen.no);
    EXPECT_EQ(seen.noX, 200);

    // A message right after the question: one "OK" in the middle.
    f.Then([&](QDialog& d) { look(d, "OkButton"); });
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
    // Shown without waiting: no modal run, a box is up.
    EXPECT_TRUE(f.dialogs.empty());
    ASSERT_EQ(ShownBoxes().size(), 1u);
    TMyMessageBox& shown = *ShownBoxes()[0];
    EXPECT_TRUE(shown.OkButton->isVisible());
    QTest::mouseClick(shown.OkButton, Qt::LeftButton);
    EXPECT_TRUE(ShownBoxes().empty());
    // Execute of kind 0 always waits.
    f.Then(TFormsFixture::Click("OkButton"));
    EXPECT_EQ(box.Execute("Done", "INFO", 0), 1);
    EXPECT_EQ(f.dialogs.size(), 1u);
}

// Each message and question is a box of its own: one shown without waiting
// and left open keeps its text and caption through the questions and
// messages after it.
TEST(MyMessageBox, EachMessageAndQuestionIsABoxOfItsOwn) {
    TFormsFixture f;
    TMyMessageBox box;
    box.Install();
    box.ShowMessage("User Canceled...", "INFO");
    ASSERT_EQ(ShownBoxes().size(), 1u);
    QDialog* first = ShownBoxes()[0];
    std::vector<QDialog*> asked;
    f.Then([&](QDialog& d) {
        asked.push_back(&d);
        d.reject();
    });
    EXPECT_EQ(AskQuestion(" Do you want to save this file?", "WARNING", TReportButtons::YesNoCancel),
              TReportAnswer::Cancel);
    f.Then([&](QDialog& d) {
        asked.push_back(&d);
        d.accept();
    });
    ReportMessage("Cannot open a.sfh", "ERROR", TReportIcon::Error);
    box.ShowMessage("12:00:00  schedule files send success.", "INFO");
    ASSERT_EQ(asked.size(), 2u);
    for (QDialog* d : asked) EXPECT_NE(d, first);
    // The boxes on the screen, as the operator sees them.
    std::vector<TMyMessageBox*> open = ShownBoxes();
    std::sort(open.begin(), open.end(), [](TMyMessageBox* a, TMyMessageBox* b) {
        return a->Label1->text().startsWith("User") && !b->Label1->text().startsWith("User");
    });
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[0], first);
    EXPECT_EQ(open[0]->Label1->text(), "User Canceled...");
    EXPECT_EQ(open[0]->windowTitle(), "INFO");
    EXPECT_TRUE(open[0]->OkButton->isVisible());
    EXPECT_FALSE(open[0]->YesButton->isVisible());
    EXPECT_EQ(open[1]->Label1->text(), "12:00:00  schedule files send success.");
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
