// The sequence editor frame: its rows, adding, editing, removing and
// previewing items.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "forms_fixture.h"
#include "schedule/token_list.h"
#include "scheduler/forms/sequence_edit_frame.h"
#include "scheduler/forms/token_edit_form.h"

namespace {

// The shared editor is registered for each test and cleared in the destructor, whose body runs
// before the members are destroyed, so the pointer is gone before editor is.
class SequenceEditor : public ::testing::Test {
protected:
    SequenceEditor() { SetSharedTokenEditor(&editor); }
    ~SequenceEditor() override { SetSharedTokenEditor(nullptr); }
    // Reads the text of each row of the frame's list, top to bottom.
    std::vector<QString> Rows() const {
        std::vector<QString> rows;
        for (int i = 0; i < frame.ItemList->count(); ++i) rows.push_back(frame.ItemList->item(i)->text());
        return rows;
    }
    TFormsFixture f;
    TTokenEditForm editor;
    TSequenceEditFrame frame;
};

// A file row shows only the file name and a token-list row shows "[T] " and the list's name;
// loading alone leaves Modified false.
TEST_F(SequenceEditor, LoadsRowsAndNameAndGivesTheEditedText) {
    TTokenList tokens(160, 100);
    tokens.Name = "Clock";
    TSequence seq;
    seq.Name = "Morning";
    seq.Add("C:\\MSG\\A.Z99");
    seq.Add(tokens.SaveToString());
    frame.SetSequenceText(seq.SaveToString());
    EXPECT_EQ(Rows(), (std::vector<QString>{"A.Z99", "[T] Clock"}));
    EXPECT_EQ(frame.HintEdit->text(), "Morning");
    EXPECT_EQ(frame.ItemList->item(0)->textAlignment(), int(Qt::AlignCenter));
    EXPECT_FALSE(frame.Modified());

    // GetSequenceText takes the name from the hint box, so editing the box renames the sequence,
    // while the token-list item comes back unchanged.
    frame.HintEdit->setText("Evening");
    TSequence back;
    back.LoadFromString(frame.GetSequenceText());
    EXPECT_EQ(back.Name, "Evening");
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.GetItem(1), tokens.SaveToString());
}

// Even a cancelled token editor leaves a new token list in the sequence, shown as "[T] ..." and
// marking the frame modified.
TEST_F(SequenceEditor, AddTokenCancelledStillAddsAnEmptyList) {
    frame.SetSequenceText(TSequence().SaveToString());
    f.Then(TFormsFixture::Click("CancelButton"));
    QTest::mouseClick(frame.AddTokenButton, Qt::LeftButton);
    EXPECT_EQ(f.dialogs, std::vector<std::string>{"TokenEditForm"});
    EXPECT_EQ(Rows(), std::vector<QString>{"[T] ..."});
    EXPECT_TRUE(IsTokenListData(frame.Sequence().GetItem(0)));
    EXPECT_TRUE(frame.Modified());
}

TEST_F(SequenceEditor, EditReplacesAFileOrEditsATokenList) {
    TSequence seq;
    seq.Add("A.Z99");
    seq.Add(TTokenList(160, 100).SaveToString());
    frame.SetSequenceText(seq.SaveToString());

    // A file item: a cancelled file dialog keeps it; a chosen file replaces it.
    frame.ItemList->setCurrentRow(0);
    // No file name is queued yet, so the fixture's file dialog returns none for this first Edit.
    QTest::mouseClick(frame.EditButton, Qt::LeftButton);
    EXPECT_EQ(frame.Sequence().GetItem(0), "A.Z99");
    f.fileNames.push_back("/m/B.Z99");
    QTest::mouseClick(frame.EditButton, Qt::LeftButton);
    EXPECT_EQ(frame.Sequence().GetItem(0), "/m/B.Z99");

    // A token-list item goes through the token editor.
    frame.ItemList->setCurrentRow(1);
    f.Then([&](QDialog&) {
        editor.HintEdit->setText("Named");
        QTest::mouseClick(editor.ApplyButton, Qt::LeftButton);
    });
    QTest::mouseClick(frame.EditButton, Qt::LeftButton);
    EXPECT_EQ(Rows(), (std::vector<QString>{"B.Z99", "[T] Named"}));
}

TEST_F(SequenceEditor, RemoveTakesEverySelectedRow) {
    TSequence seq;
    for (const char* name : {"A.Z99", "B.Z99", "C.Z99", "D.Z99"}) seq.Add(name);
    frame.SetSequenceText(seq.SaveToString());
    // Rows 0 and 2 are selected together and both go in one click, leaving B and D.
    frame.ItemList->item(0)->setSelected(true);
    frame.ItemList->item(2)->setSelected(true);
    QTest::mouseClick(frame.RemoveButton, Qt::LeftButton);
    EXPECT_EQ(Rows(), (std::vector<QString>{"B.Z99", "D.Z99"}));
}

TEST_F(SequenceEditor, PreviewAllTakesOnlyExistingFiles) {
    const std::string existing = f.Write("B.Z99");
    TSequence seq;
    seq.Add(f.folder + "missing.Z99");
    seq.Add(TTokenList(160, 100).SaveToString());
    seq.Add(existing);
    frame.SetSequenceText(seq.SaveToString());
    // Preview All sends, in a single call, only the file that exists, skipping the missing file
    // and the token list.
    QTest::mouseClick(frame.PreviewAllButton, Qt::LeftButton);
    ASSERT_EQ(f.previewed.size(), 1u);
    EXPECT_EQ(f.previewed[0], std::vector<std::string>{existing});

    // One item goes to the preview as it is; a missing file is reported there.
    frame.ItemList->setCurrentRow(0);
    QTest::mouseClick(frame.PreviewButton, Qt::LeftButton);
    ASSERT_EQ(f.previewed.size(), 2u);
    EXPECT_EQ(f.previewed[1], std::vector<std::string>{f.folder + "missing.Z99"});

    // A token list is no file: the preview says so, and nothing starts.
    frame.ItemList->setCurrentRow(1);
    QTest::mouseClick(frame.PreviewButton, Qt::LeftButton);
    EXPECT_EQ(f.previewed.size(), 2u);
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0].caption, "INFO");
    EXPECT_EQ(f.messages[0].text, "[T] ... is a token list: the preview shows message files only.");
}

// A text that does not read as a sequence shows as damaged with no rows:
// never the items of the sequence shown before.
TEST_F(SequenceEditor, TextThatIsNoSequenceShowsAsDamagedWithNoRows) {
    TSequence seq;
    seq.Name = "Other";
    seq.Add("A.Z99");
    std::string cut = seq.SaveToString();
    cut.resize(cut.size() - 3);
    // Each bad text, a plain file path and a sequence text cut three characters short, is loaded
    // over a good sequence named "Other" with one row, so the checks show none of the good one
    // survives.
    for (const std::string& text : {std::string("C:\\MSG\\A.Z99"), cut}) {
        frame.SetSequenceText(seq.SaveToString());
        EXPECT_FALSE(frame.DamagedLabel->isVisibleTo(&frame));
        frame.SetSequenceText(text);
        EXPECT_TRUE(Rows().empty());
        EXPECT_TRUE(frame.Damaged());
        EXPECT_TRUE(frame.DamagedLabel->isVisibleTo(&frame));
        EXPECT_NE(frame.HintEdit->text(), "Other");
        EXPECT_FALSE(frame.Modified());
    }
}

// A sequence holding a token list that does not read whole is marked, until
// the item is removed; its text is kept as it was.
TEST_F(SequenceEditor, ATokenListThatDoesNotReadWholeIsMarked) {
    TTokenList tokens(160, 100);
    tokens.Name = "Clock";
    tokens.Add(std::make_unique<TDateTimeToken>());
    const std::string whole = tokens.SaveToString();
    std::string moreCounted = whole;
    // One byte at a fixed distance past the list's name is set to 3; this case, like the text
    // missing its last byte, is expected to be marked.
    moreCounted[8 + 4 + tokens.Name.size() + 12] = 3;
    const struct {
        std::string item;
        bool damaged;
    } cases[] = {{whole, false}, {whole.substr(0, whole.size() - 1), true}, {moreCounted, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damaged);
        TSequence seq;
        seq.Name = "Morning";
        seq.Add("C:\\MSG\\A.Z99");
        seq.Add(c.item);
        frame.SetSequenceText(seq.SaveToString());
        // Damaged speaks of the sequence itself, which still reads; the token list's state shows
        // only in TokensDamagedLabel, the text round-trips unchanged, and removing row 1 hides the
        // label.
        EXPECT_FALSE(frame.Damaged());
        EXPECT_EQ(frame.TokensDamagedLabel->isVisibleTo(&frame), c.damaged);
        EXPECT_EQ(frame.GetSequenceText(), seq.SaveToString());
        frame.ItemList->setCurrentRow(1);
        QTest::mouseClick(frame.RemoveButton, Qt::LeftButton);
        EXPECT_EQ(Rows(), std::vector<QString>{"A.Z99"});
        EXPECT_FALSE(frame.TokensDamagedLabel->isVisibleTo(&frame));
    }
}

}  // namespace
