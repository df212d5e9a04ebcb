// The editing tools driven as an operator drives them: the function-code
// dialog and box, the frame inspector and its clipboard, the graphic frame
// editor, the pickers and the animation editor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "base/file_util.h"
#include "model/message_file.h"
#include "composer/frames/anim_form.h"
#include "composer/frames/bin_clipboard.h"
#include "composer/frames/edit_tools.h"
#include "composer/settings/editor_state.h"
#include "composer/frames/frame_control.h"
#include "composer/frames/frame_editor.h"
#include "composer/settings/undo_manager.h"
#include "composer/frames/frame_pickers.h"
#include "composer/frames/frame_select_form.h"
#include "composer/frames/fun_box.h"
#include "composer/frames/function_check.h"
#include "composer/frames/function_form.h"
#include "composer/frames/graphic_frame_editor.h"
#include "composer/frames/graphic_item_edit_form.h"
#include "composer/frames/logo_select_form.h"
#include "composer/app/main_form.h"
#include "composer/settings/query_delete_form.h"
#include "composer/testsupport/composer_fixture.h"
#include "model/frame.h"
#include "model/image_format.h"
#include "model/message_document.h"

namespace {

// Drives the composer's editing tools through a live main form, as an operator would, and checks
// the resulting document and widgets. Each EditToolsTest case first calls Start, which builds a
// TComposerFixture for a sign geometry and a TMainForm1 on the fixture's folder. Helpers add
// one-letter frames, read the letters back after compiling, write picture files and send mouse
// events. Modal dialogs are answered by hooks passed to SetModalHook and SetFileNameHook, while
// the fixture queues button and file choices and records shown messages and dialogs. ProgramData,
// EditorState and the system clipboard outlive a case, so TearDown resets them and language
// switches are undone.
TSignGeometry Geometry(int lines, int width = 80, uint8_t mode = 253) {
    TSignGeometry g;
    g.width = width;
    g.lines = lines;
    g.colorMode = mode;
    return g;
}

// Shared fixture: every case calls Start before touching form or fixture, since both stay null
// until then. TearDown copes with either state, including a case that failed before calling Start.
class EditToolsTest : public ::testing::Test {
protected:
    // The fixture must exist first, because the form's program folder is taken from it.
    // processEvents runs the work queued by show(), so geometry and visibility can be read right
    // away.
    void Start(const TSignGeometry& geometry = TComposerFixture::DefaultGeometry()) {
        fixture = std::make_unique<TComposerFixture>(geometry);
        TMainForm1::TOptions options;
        options.programFolder = fixture->folder;
        form = std::make_unique<TMainForm1>(options);
        form->resize(1000, 700);
        form->show();
        QApplication::processEvents();
    }
    // Clears the modified flag so closing starts from an unmodified message. The form is destroyed
    // before the fixture it was built on, and the system clipboard is emptied so a copy cannot
    // leak into the next case.
    void TearDown() override {
        if (form) {
            ProgramData().MessageModified = 0;
            form->close();
            form.reset();
        }
        QGuiApplication::clipboard()->clear();
        fixture.reset();
    }
    TEditTools& Tools() { return form->EditTools(); }
    // The control of the frame EditorState calls current. Adding or selecting a frame changes it,
    // so callers fetch it again rather than keep the pointer.
    EFrameControl* Current() { return form->FrameControl(EditorState().CurrentIndex()); }
    // Text frames 2.. after the first, each showing one letter.
    void AddLetterFrames(const std::string& letters) {
        // AddAFrame1Click makes the new frame current, so Current() then names it. The focus is
        // needed for keyClicks to reach its text. With "BCDE" on a fresh form, frames 1 to 4 show
        // B to E and frame 0 stays as it was.
        for (char c : letters) {
            form->AddAFrame1Click();
            Current()->setFocus();
            QTest::keyClicks(Current(), QString(QChar(c)));
        }
        // One compile after all the typing, so every frame's sign code holds its letter before the
        // caller reads it.
        EditorState().Compile();
    }
    // Compiles first, so the sign code matches what was typed. It returns the first byte in
    // 'A'..'Z', or '-' when there is none, as for the untouched first frame. Lowercase letters are
    // never found.
    char LetterOf(int index) {
        EditorState().Compile();
        const EFrame* frame = EditorState().FrameAt(index);
        for (uint8_t b : frame->message.SignCode())
            if (b >= 'A' && b <= 'Z') return static_cast<char>(b);
        return '-';
    }
    std::string Letters() {
        // One character per frame, in frame order: after AddLetterFrames("BCDE") the result is
        // "-BCDE". The string's length is always the frame count.
        std::string s;
        for (int i = 0; i < EditorState().FrameCount(); ++i) s += LetterOf(i);
        return s;
    }
    // Writes a sign image file of n pictures of w x h into the program folder.
    std::string WritePictures(const std::string& name, int n, uint16_t w = 4, uint16_t h = 4) {
        // Pictures are named P1..Pn and have every pixel set to 1, all written in the
        // kImagePlanes2Scrambled format. The path is the folder plus the name joined directly, so
        // the folder string must end with its separator.
        std::vector<TImagePicture> pictures;
        for (int i = 0; i < n; ++i)
            pictures.push_back({"P" + std::to_string(i + 1), w, h, std::vector<uint32_t>(size_t(w) * h, 1)});
        TMemoryStream s;
        WriteImageFile(s, kImagePlanes2Scrambled, pictures);
        const std::string path = fixture->folder + name;
        s.SaveToFile(path);
        return path;
    }
    static void Mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button = Qt::LeftButton) {
        // Press events carry the given button. Release and move events carry no held buttons, so a
        // move sent here is a hover. A drag that needs the button held during the move builds its
        // own event.
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove
                                             ? Qt::MouseButtons(Qt::NoButton)
                                             : Qt::MouseButtons(button);
        QMouseEvent event(type, QPointF(p), QPointF(w->mapToGlobal(p)),
                          type == QEvent::MouseMove ? Qt::NoButton : button, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }

    // The first cell of the bottom line as the selection.
    static void SelectFirstCell() {
        EWorkBuffer& grid = EditorState().grid;
        // Only the selection's ends are set; cursor and currentLine keep their values. Start and
        // end on the same line and cell give a one-cell selection.
        grid.selection.startLine = grid.selection.endLine = 0;
        grid.selection.startCell = grid.selection.endCell = 0;
    }
    // Whether a message box showed the text with the caption "ERROR".
    bool ShownError(const std::string& text) const {
        // Any recorded message that matches both text and caption counts, so earlier messages in
        // the same case do not hide it.
        return std::any_of(fixture->messages.begin(), fixture->messages.end(),
                           [&](const TShownMessage& m) { return m.text == text && m.caption == "ERROR"; });
    }

    // The fixture owns the program folder and records the messages, dialogs, button answers and
    // file names the tools use.
    std::unique_ptr<TComposerFixture> fixture;
    // Declared after the fixture, so even destruction in member order would remove the form first.
    std::unique_ptr<TMainForm1> form;
};

// ---------------------------------------------------------------- function codes

TEST(FunctionChecks, LettersCountsAndTheirLimits) {
    // An empty message means the string passes. A non-empty one is the exact error text, with the
    // bracketed letter naming the code the check stopped at. "T4", for example, fails on one line
    // but passes on two.
    struct Case {
        const char* text;
        int lines;
        const char* message;
    } cases[] = {
        {"T", 1, ""},
        {"T4", 1, "Oops! wrong speed setting...[T]"},
        {"T4", 2, ""},
        {"Q9", 1, ""},
        {"Q9", 2, ""},
        {"2T", 2, "Oops! function code first..."},
        {"T&", 2, "Oops! wrong function codes...[&]"},
        {"&T", 2, "Oops! wrong function codes...[T]"},
        {"G", 2, "Oops! wrong function codes...[G]"},
        {"p99w99", 1, ""},
        {"p100", 2, "Oops! wrong speed setting...[p]"},
        {"&R99&a99", 1, ""},
        {"&D10", 2, "Oops! wrong speed setting...[D]"},
        {"T2t2", 2, ""},
        {"", 1, ""},
    };
    // Streaming the text and line count makes a failing row name its case.
    for (const Case& c : cases)
        EXPECT_EQ(CheckFunctionString(c.text, c.lines), c.message) << c.text << " on " << c.lines << " lines";
}

// The function dialog runs modally again and again, with the error shown between runs, until OK
// carries a string that passes the one-line check.
TEST_F(EditToolsTest, FunctionDialogKeepsAskingUntilTheStringPasses) {
    Start(Geometry(1));
    TFunctionForm& dialog = FunctionForm(form.get());
    std::deque<QString> texts = {"T4", "T3"};
    // Each modal run takes the next queued text and clicks OK. "T4" fails on one line and causes a
    // second run, and "T3" passes, so exactly two runs are queued.
    SetModalHook([&](QDialog& d) {
        static_cast<TFunctionForm&>(d).Edit1()->setText(texts.front());
        texts.pop_front();
        d.findChild<QPushButton*>("OKBtn")->click();
        return d.result();
    });
    // The edit starts empty, so only hook-supplied text reaches the check.
    dialog.Edit1()->clear();
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.ResultString(), "T3");
    EXPECT_TRUE(ShownError("Oops! wrong speed setting...[T]"));
    // One line: the speed labels span buttons 1 to 3.
    EXPECT_EQ(dialog.SlowLabel()->x(), 88);
    EXPECT_EQ(dialog.ArrowLabel()->text(), "---->");

    // Cancel stores nothing.
    SetModalHook([](QDialog& d) {
        // reject() sets the dialog result to Rejected, so Execute returns false and no result
        // string is stored.
        d.reject();
        return d.result();
    });
    EXPECT_FALSE(dialog.Execute());
}

// The edit limits both how much text it holds and which characters it takes. List clicks and speed
// buttons append to the text, and FunLabel spells out every code.
TEST_F(EditToolsTest, FunctionDialogInputIsLimitedAndSpelledOut) {
    Start();
    TFunctionForm& dialog = FunctionForm(form.get());
    // 60 characters go in and the edit keeps only kResultSize of them.
    dialog.Edit1()->setText(QString(60, 'T'));
    EXPECT_EQ(dialog.Edit1()->text().size(), TFunctionForm::kResultSize);
    dialog.Edit1()->clear();
    // The typed space is dropped, so "T t" becomes "Tt".
    QTest::keyClicks(dialog.Edit1(), "T t");
    EXPECT_EQ(dialog.Edit1()->text(), "Tt");
    // A click on "&R: Rainbow text" inserts "&R", a speed button its digit.
    dialog.ListBox1()->setCurrentRow(24);
    // Emitting itemClicked by hand does what a mouse click on the row does, after the row is made
    // current.
    Q_EMIT dialog.ListBox1()->itemClicked(dialog.ListBox1()->item(24));
    dialog.SpeedButton(5)->click();
    // Speed button 5 appends its digit right after "&R", giving "Tt&R5".
    EXPECT_EQ(dialog.Edit1()->text(), "Tt&R5");
    EXPECT_EQ(dialog.FunLabel()->text(), "Travel in <<  Travel out <<  Rainbow effect5  ");
}

// The function box lies beside a three-line frame, and a click picks the line group under it,
// whose function string the dialog edits.
TEST_F(EditToolsTest, FunctionBoxEditsTheGroupUnderTheClick) {
    Start(Geometry(3));
    form->AddAFrame1Click();
    EFrame* frame = EditorState().CurrentFrame();
    frame->SetSplit(0, true);
    frame->SetSplit(1, false);
    Current()->RefreshTools();
    EFunBox* box = Current()->FunBox();
    EXPECT_EQ(box->width(), 120);
    // The box is eight sign rows high per line, at the form's vertical pixel scale.
    EXPECT_EQ(box->height(), 3 * 8 * form->PixelScaleY());
    // Lines 2 and 1 form the top group; its string is kept in line 1.
    EXPECT_EQ(box->GroupBottomAtY(1), 1);
    EXPECT_EQ(box->GroupBottomAtY(box->height() - 1), 0);
    // The hook records the dialog's name, so the count shows whether any dialog opened at all.
    SetModalHook([&](QDialog& d) {
        fixture->dialogs.push_back(d.objectName().toStdString());
        static_cast<TFunctionForm&>(d).Edit1()->setText("Tt");
        d.findChild<QPushButton*>("OKBtn")->click();
        return d.result();
    });
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 1));
    EXPECT_EQ(EditorState().grid.FunctionString(1), "Tt");
    EXPECT_EQ(frame->message.GetLineFunction(1), "Tt");
    EXPECT_EQ(fixture->dialogs.size(), 1u);

    // A fixed frame changes the current line but opens no dialog.
    frame->type = kFrameFixed;
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() - 2));
    EXPECT_EQ(fixture->dialogs.size(), 1u);
    EXPECT_EQ(EditorState().grid.currentLine, 0);
    // Global mode edits the top group wherever the click is.
    frame->mode = kFrameModeGlobal;
    EXPECT_EQ(box->GroupBottomAtY(box->height() - 1), 1);
}

// ---------------------------------------------------------------- frame inspector

TEST_F(EditToolsTest, CopiedFramesPasteAfterTheFocusedItem) {
    Start();
    AddLetterFrames("BCDE");
    ASSERT_EQ(Letters(), "-BCDE");
    TFrameSelectForm& list = Tools().FrameSelectForm();
    Tools().FrameInspectorDock().show();
    list.UpdateFrameList();
    ASSERT_EQ(list.FrameListBox()->count(), 5);
    // Rows 1 and 3 hold frames B and D.
    list.FrameListBox()->item(1)->setSelected(true);
    list.FrameListBox()->item(3)->setSelected(true);
    list.CopyFrames();

    // The block: the count, then the two records in list order.
    TMemoryStream data;
    // The clipboard block decodes to a stream that starts with a 32-bit frame count.
    ASSERT_TRUE(list.FrameClipboard().PasteFromClipboard(data));
    EXPECT_EQ(data.ReadU32(), 2u);
    EXPECT_EQ(data.ReadU8(), 226);

    list.FrameListBox()->clearSelection();
    // NoUpdate makes row 0 current without selecting it, so the paste goes after frame 0. "-" +
    // "BD" + "BCDE" gives "-BDBCDE", seven frames, each with its own control.
    list.FrameListBox()->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    list.PasteFrames();
    EXPECT_EQ(Letters(), "-BDBCDE");
    EXPECT_EQ(list.FrameListBox()->count(), 7);
    EXPECT_EQ(form->FrameControlCount(), 7);
}

// A call frame copied in the inspector and pasted into a new message calls
// what it called there, whichever sub-files that message has.
TEST_F(EditToolsTest, APastedCallFrameCallsTheSubFileItCalledInTheOtherMessage) {
    Start();
    EMessageDocument& doc = EditorState().Document();
    form->AddAFrame1Click();
    // The call frame refers to AAAA through an index into this document's sub-file list.
    ASSERT_TRUE(EditorState().CurrentFrame()->MakeCallFrame("AAAA", 1, doc.subFiles));
    // Reload and repaint make the inspector list show the new call frame before it is copied.
    EditorState().Reload();
    form->RepaintAllFrames();
    TFrameSelectForm& list = Tools().FrameSelectForm();
    Tools().FrameInspectorDock().show();
    list.UpdateFrameList();
    list.FrameListBox()->clearSelection();
    list.FrameListBox()->item(1)->setSelected(true);
    list.CopyFrames();

    // File > New (Don't save); the new message calls ZZZZ before the paste.
    fixture->dialogButtons = {"BitBtn2"};
    ASSERT_TRUE(form->MenuItemNewFileClick());
    EMessageDocument& fresh = EditorState().Document();
    // ZZZZ takes index 0 in the new message, so AAAA cannot keep whatever index it had before.
    ASSERT_EQ(fresh.subFiles.FindOrAdd("ZZZZ"), 0);
    list.UpdateFrameList();
    list.FrameListBox()->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    list.PasteFrames();
    ASSERT_EQ(EditorState().FrameCount(), 2);
    const EFrame* pasted = EditorState().FrameAt(1);
    ASSERT_EQ(pasted->type, kFrameCall);
    const std::vector<uint8_t>& code = pasted->message.SignCode();
    ASSERT_GE(code.size(), 2u);
    // The second byte of the pasted code is read as a sub-file index, and that index must name
    // AAAA in the new list. This shows the paste maps the call by name rather than copying the old
    // index.
    ASSERT_NE(fresh.subFiles.Items(code[1]), nullptr);
    EXPECT_EQ(fresh.subFiles.Items(code[1])->name, "AAAA");
    EXPECT_TRUE(form->MessageChanged());
}

// Delete asks first, naming the frames 1-based; Cut removes without asking.
TEST_F(EditToolsTest, DeleteAsksWithTheFrameNumbersAndCutDoesNot) {
    Start();
    AddLetterFrames("BCDE");
    TFrameSelectForm& list = Tools().FrameSelectForm();
    Tools().FrameInspectorDock().show();
    list.UpdateFrameList();
    list.FrameListBox()->item(1)->setSelected(true);
    list.FrameListBox()->item(4)->setSelected(true);
    // List rows 1 and 4 are frames 2 and 5 when counted from one.
    EXPECT_EQ(list.SelectedFramesText(), "2, 5 ?");
    fixture->dialogButtons = {"Button2"};  // No
    // With the No answer queued, the question is asked but every frame stays.
    list.DeleteBtnClick();
    EXPECT_EQ(form->QueryDeleteForm().findChild<QLabel*>("Label2")->text(), "2, 5 ?");
    EXPECT_EQ(Letters(), "-BCDE");
    fixture->dialogButtons = {"Button1"};  // Yes
    // With Yes queued, B and E go and "-CD" remains.
    list.DeleteBtnClick();
    EXPECT_EQ(Letters(), "-CD");

    // The dialog count before Cut, so any question Cut asked would show up as an extra entry.
    const size_t asked = fixture->dialogs.size();
    // Row 2 is now frame D; cutting it leaves "-C" and puts D on the frame clipboard.
    list.FrameListBox()->item(2)->setSelected(true);
    list.CutFrames();
    EXPECT_EQ(fixture->dialogs.size(), asked);
    EXPECT_EQ(Letters(), "-C");
    EXPECT_TRUE(list.FrameClipboard().HasData());
}

// A message never ends up with no frames: deleting all of them leaves one new frame, current, with
// a single control and list row.
TEST_F(EditToolsTest, DeletingEveryFrameLeavesOneNewFrame) {
    Start();
    AddLetterFrames("BC");
    TFrameSelectForm& list = Tools().FrameSelectForm();
    Tools().FrameInspectorDock().show();
    list.UpdateFrameList();
    list.FrameListBox()->selectAll();
    list.DeleteSelectedFrames();
    EXPECT_EQ(EditorState().FrameCount(), 1);
    EXPECT_EQ(EditorState().CurrentIndex(), 0);
    EXPECT_EQ(form->FrameControlCount(), 1);
    EXPECT_EQ(list.FrameListBox()->count(), 1);
}

// Up and Down move the selected block one place and the selection follows it. A block already at
// the top or bottom stays where it is.
TEST_F(EditToolsTest, MovingSelectedFramesUpAndDown) {
    Start();
    AddLetterFrames("BCD");
    TFrameSelectForm& list = Tools().FrameSelectForm();
    Tools().FrameInspectorDock().show();
    list.UpdateFrameList();
    QListWidget* box = list.FrameListBox();
    box->item(0)->setSelected(true);
    // Row 0 is already at the top, so Up changes nothing.
    list.UpBtnClick();
    EXPECT_EQ(Letters(), "-BCD");
    box->clearSelection();
    box->item(1)->setSelected(true);
    box->item(2)->setSelected(true);
    // B and C move up one place past "-": "-BCD" becomes "BC-D", and rows 0 and 1 are now the
    // selected ones.
    list.UpBtnClick();
    EXPECT_EQ(Letters(), "BC-D");
    EXPECT_TRUE(box->item(0)->isSelected() && box->item(1)->isSelected());
    EXPECT_FALSE(box->item(2)->isSelected());
    // Down moves the selected block back, restoring "-BCD".
    list.DownBtnClick();
    EXPECT_EQ(Letters(), "-BCD");
    box->clearSelection();
    box->item(3)->setSelected(true);
    // Frame D is last, so Down leaves the order alone.
    list.DownBtnClick();
    EXPECT_EQ(Letters(), "-BCD");
}

TEST_F(EditToolsTest, AClipboardBlockShorterThanItsLengthPastesNothing) {
    Start();
    AddLetterFrames("B");
    TFrameSelectForm& list = Tools().FrameSelectForm();
    auto* data = new QMimeData;
    // The eight raw bytes form a block the decoder rejects. Paste then shows the error and adds no
    // frame, so the two frames stay.
    data->setData(list.FrameClipboard().MimeType(), QByteArray("\x64\x00\x00\x00\x01\x00\x00\x00", 8));
    // The clipboard takes ownership of the QMimeData, so the test never deletes it.
    QGuiApplication::clipboard()->setMimeData(data);
    list.PasteFrames();
    EXPECT_TRUE(ShownError("Invalid data in Clipboard!"));
    EXPECT_EQ(EditorState().FrameCount(), 2);

    // The codec itself: a 4-byte block of length 0 is empty, shorter raises.
    TMemoryStream stream;
    // Four zero bytes are just a length field of zero, giving an empty stream. Three bytes cannot
    // even hold the length, so decoding throws.
    DecodeClipboardBlock(QByteArray(4, '\0'), stream);
    EXPECT_EQ(stream.Size(), 0);
    EXPECT_THROW(DecodeClipboardBlock(QByteArray(3, '\0'), stream), EBinClipboardError);
    TMemoryStream content(std::vector<uint8_t>{1, 2, 3});
    // The encoding is the content length in four bytes, lowest byte first, followed by the
    // content: 3, 0, 0, 0, then 1, 2, 3.
    EXPECT_EQ(EncodeClipboardBlock(content), QByteArray("\x03\x00\x00\x00\x01\x02\x03", 7));
}

// Cell copy and paste go through the binary clipboard, and the pasted cells join the target
// frame's own text.
TEST_F(EditToolsTest, CellsCopyAndPasteThroughTheClipboard) {
    Start();
    AddLetterFrames("BC");
    EWorkBuffer& grid = EditorState().grid;
    // Select the one cell of frame 3 and copy it; paste it into frame 2.
    grid.selection.startLine = grid.selection.endLine = 0;
    grid.selection.startCell = grid.selection.endCell = 0;
    grid.currentLine = 0;
    // After AddLetterFrames the current frame is the one showing C, so the copied cell is that
    // letter.
    Tools().MenuItemCopyClick();
    EXPECT_TRUE(Tools().BinClipboard().HasData());
    form->SelectFrame(1);
    // An empty selection in frame 1 makes Paste insert at the caret rather than replace cells.
    EditorState().grid.selection = EWorkBuffer::TSelection();
    EditorState().grid.cursor[0] = 1;
    Tools().MenuItemPasteClick();
    EditorState().Compile();
    const std::vector<uint8_t>& code = EditorState().FrameAt(1)->message.SignCode();
    // search_n with a count of 1 looks for a single byte, the same as find.
    EXPECT_NE(std::search_n(code.begin(), code.end(), 1, 'C'), code.end());
    EXPECT_NE(std::search_n(code.begin(), code.end(), 1, 'B'), code.end());
}

// ---------------------------------------------------------------- frame editor details

// A drag that leaves the drawing area goes on selecting: the position's
// line and cell (the line's end to the right, its start to the left) end
// the selection.
TEST_F(EditToolsTest, ADragOutOfTheDrawingAreaGoesOnSelecting) {
    Start();
    form->AddAFrame1Click();
    Current()->setFocus();
    QTest::keyClicks(Current(), "abcdef");
    // Six cells typed; end cell 6 marks the line's end, one past the last cell, index 5.
    EFrameControl* control = Current();
    const QRect area = control->DrawingArea();
    const int sx = form->PixelScaleX();
    // A point over the fourth cell, found through the editor's hit test.
    QPoint third;
    for (int x = 0; x < ProgramData().SignWidth && third.isNull(); ++x) {
        int line = -1, cell = -1;
        form->Editor().HitTest(x, ProgramData().SignHeight() - 2, line, cell);
        if (line == 0 && cell == 3) third = QPoint(area.left() + x * sx + sx / 2, area.bottom() - 2);
    }
    ASSERT_FALSE(third.isNull());
    struct Row {
        const char* where;
        QPoint to;
        int endCell;
    };
    const Row table[] = {{"right of the area", QPoint(area.right() + 20, area.bottom() - 2), 6},
                         {"left of the area", QPoint(area.left() - 20, area.bottom() - 2), 0},
                         {"below the area", QPoint(area.right() + 20, area.bottom() + 30), 6}};
    for (const Row& row : table) {
        SCOPED_TRACE(row.where);
        // Each row starts a fresh press on cell 3, so the selection always starts there.
        Mouse(control, QEvent::MouseButtonPress, third);
        // A move with the button held.
        QMouseEvent move(QEvent::MouseMove, QPointF(row.to), QPointF(control->mapToGlobal(row.to)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(control, &move);
        const EWorkBuffer& grid = EditorState().grid;
        EXPECT_EQ(grid.selection.startCell, 3);
        EXPECT_EQ(grid.selection.endLine, 0);
        EXPECT_EQ(grid.selection.endCell, row.endCell);
        EXPECT_TRUE(grid.HasSelection());
        // Releasing ends the drag before the next row presses again.
        Mouse(control, QEvent::MouseButtonRelease, row.to);
    }
}

// A selection belongs to its frame: after Page Up another frame has none,
// and Paste there inserts at the caret without taking any text away.
TEST_F(EditToolsTest, ASelectionStaysBehindWhenAnotherFrameIsChosen) {
    Start();
    AddLetterFrames("BC");
    // The selection is made in the last frame, the one with C, and copied from there.
    SelectFirstCell();
    Tools().MenuItemCopyClick();
    ASSERT_TRUE(Tools().BinClipboard().HasData());
    QTest::keyClick(Current(), Qt::Key_PageUp);
    ASSERT_EQ(EditorState().CurrentIndex(), 1);
    EXPECT_FALSE(EditorState().grid.HasSelection());
    EXPECT_EQ(EditorState().grid.savedSelection.endLine, -1);
    // The menu items' enabled state is refreshed only by the tools' timer handler, so it runs by
    // hand before the check.
    Tools().TimerTimer();
    // Cut is off because the new current frame has no selection.
    EXPECT_FALSE(Tools().MenuItemCut()->isEnabled());
    Tools().MenuItemPasteClick();
    EditorState().Compile();
    const std::vector<uint8_t>& code = EditorState().FrameAt(1)->message.SignCode();
    EXPECT_NE(std::find(code.begin(), code.end(), 'B'), code.end()) << "the frame's own text stays";
    EXPECT_NE(std::find(code.begin(), code.end(), 'C'), code.end());
}

// The edit commands follow the current frame: on a background frame,
// which takes no cells, Cut, Copy and Paste are off.
TEST_F(EditToolsTest, CutCopyAndPasteAreOffOnABackgroundFrame) {
    // Background frame 0 turns every cell edit command off, even with data on the clipboard.
    Start();
    AddLetterFrames("B");
    SelectFirstCell();
    Tools().MenuItemCopyClick();
    // A text frame with a selection and clipboard data: all three commands on.
    Tools().TimerTimer();
    for (QAction* item : {Tools().MenuItemCut(), Tools().MenuItemCopy(), Tools().MenuItemPaste()})
        EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
    form->SelectFrame(0);
    ASSERT_EQ(EditorState().CurrentFrame()->type, kFrameBackground);
    // The timer refresh again, now for frame 0.
    Tools().TimerTimer();
    for (QAction* item : {Tools().MenuItemCut(), Tools().MenuItemCopy(), Tools().MenuItemPaste()})
        EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
}

// A paste that would make a line longer than 255 cells is refused with the
// reason; the selection and the text stay, and no undo step is left.
TEST_F(EditToolsTest, ARefusedPasteKeepsTheSelectionAndSaysWhy) {
    Start();
    form->AddAFrame1Click();
    Current()->setFocus();
    QTest::keyClicks(Current(), QString(250, 'a'));
    EWorkBuffer& grid = EditorState().grid;
    ASSERT_EQ(grid.count[0], 250);
    grid.selection.startLine = grid.selection.endLine = 0;
    grid.selection.startCell = 0;
    // Cells 0 to 9: ten cells are copied.
    grid.selection.endCell = 9;
    Tools().MenuItemCopyClick();
    // The selection narrows to two cells before the paste, so 250 - 2 + 10 = 258 is over 255 and
    // the paste is refused.
    grid.selection.endCell = 1;
    const EWorkBuffer::TSelection selection = grid.selection;
    const int undos = form->Undo().count;
    // Cleared here so MessageChanged afterwards shows whether the refused paste set the flag.
    ProgramData().MessageModified = 0;
    Tools().MenuItemPasteClick();
    EXPECT_TRUE(ShownError("Can not type more than 255 characters..."));
    EXPECT_EQ(EditorState().grid.count[0], 250);
    EXPECT_TRUE(EditorState().grid.HasSelection());
    EXPECT_EQ(EditorState().grid.selection.startCell, selection.startCell);
    EXPECT_EQ(EditorState().grid.selection.endCell, selection.endCell);
    EXPECT_EQ(form->Undo().count, undos);
    EXPECT_FALSE(form->MessageChanged());
}

// Cut in the frame inspector deletes only frames that reached the
// clipboard: a copy that fails (a frame too long to be written) keeps them.
TEST_F(EditToolsTest, CutAfterAFailedCopyDeletesNothing) {
    Start();
    AddLetterFrames("BCD");
    std::vector<uint8_t> tooLong(70000, 'X');
    tooLong.push_back(13);
    // Frame 2 shows C. Its 70000-byte text, ending in byte 13, is what the copy cannot write.
    EditorState().FrameAt(2)->message.SetTexts(tooLong, {});
    TFrameSelectForm& list = Tools().FrameSelectForm();
    Tools().FrameInspectorDock().show();
    list.UpdateFrameList();
    list.FrameListBox()->item(2)->setSelected(true);
    list.CutFrames();
    ASSERT_FALSE(fixture->messages.empty());
    EXPECT_EQ(fixture->messages.back().caption, "ERROR");
    // The first frame plus B, C and D: the count is still four, and each frame still has its
    // control.
    EXPECT_EQ(EditorState().FrameCount(), 4);
    EXPECT_EQ(form->FrameControlCount(), 4);
}

// The inspector menu item toggles the list's visibility and check mark. The list's timer handles
// pending picture changes depending on OpeningMessage.
TEST_F(EditToolsTest, FrameListWaitsWhileAMessageIsOpened) {
    Start();
    AddLetterFrames("BC");
    Tools().MenuItemFrameInspectorClick();
    TFrameSelectForm& list = Tools().FrameSelectForm();
    EXPECT_TRUE(list.isVisible());
    EXPECT_TRUE(Tools().MenuItemFrameInspector()->isChecked());
    list.FrameListBox()->setCurrentRow(2);
    // With OpeningMessage at 0 the tick puts the current row back to 0 and leaves
    // FramePicturesChanged set.
    ProgramData().OpeningMessage = 0;
    FramePicturesChanged = true;
    list.TimerTimer();
    EXPECT_EQ(list.FrameListBox()->currentRow(), 0);
    EXPECT_TRUE(FramePicturesChanged);
    ProgramData().OpeningMessage = 1;
    // With OpeningMessage at 1 the tick clears the flag, and Copy is available.
    list.TimerTimer();
    EXPECT_FALSE(FramePicturesChanged);
    EXPECT_TRUE(list.CopyItem()->isEnabled());
    Tools().MenuItemFrameInspectorClick();
    EXPECT_FALSE(list.isVisible());
}

// Ctrl+C copies whatever has the focus: frames from the inspector list, cells from the frame
// control. Each goes to its own clipboard.
TEST_F(EditToolsTest, CopyKeysFollowTheFocus) {
    Start();
    AddLetterFrames("BC");
    Tools().MenuItemFrameInspectorClick();
    TFrameSelectForm& list = Tools().FrameSelectForm();
    // The form is made the active window, so key shortcuts scoped to it can fire under QTest.
    form->activateWindow();
    QApplication::setActiveWindow(form.get());
    list.FrameListBox()->item(1)->setSelected(true);
    list.FrameListBox()->setFocus();
    QTest::keyClick(list.FrameListBox(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(list.FrameClipboard().HasData());
    EXPECT_FALSE(Tools().BinClipboard().HasData());

    // Frame 2 gets a one-cell selection so the cell copy has something to take.
    form->SelectFrame(2);
    EWorkBuffer& grid = EditorState().grid;
    grid.selection.startLine = grid.selection.endLine = 0;
    grid.selection.startCell = grid.selection.endCell = 0;
    // The tools' timer turns Copy on for the selection.
    Tools().TimerTimer();
    QTest::keyClick(Current(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(Tools().BinClipboard().HasData());
}

// Cell commands do nothing without a selection or on a graphic frame; the clipboard and the cells
// stay as they were.
TEST_F(EditToolsTest, CellCommandsLeaveTheClipboardAndOtherFramesAlone) {
    Start();
    AddLetterFrames("B");
    // Nothing selected: the clipboard keeps its content.
    auto* data = new QMimeData;
    // Plain text placed on the system clipboard as a marker that Copy must leave untouched.
    data->setText("kept");
    QGuiApplication::clipboard()->setMimeData(data);
    EditorState().grid.selection = EWorkBuffer::TSelection();
    Tools().MenuItemCopyClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
    // A graphic frame takes no cells.
    EWorkBuffer& grid = EditorState().grid;
    grid.selection.startLine = grid.selection.endLine = 0;
    grid.selection.startCell = grid.selection.endCell = 0;
    Tools().MenuItemCopyClick();
    ASSERT_TRUE(Tools().BinClipboard().HasData());
    form->AddAFrame1Click();
    ASSERT_TRUE(EditorState().CurrentFrame()->MakeGraphicFrame());
    // The graphic frame's cell count, taken before Paste and Cut, neither of which may change it.
    const int cells = EditorState().grid.count[0];
    Tools().MenuItemPasteClick();
    Tools().MenuItemCutClick();
    EXPECT_EQ(EditorState().grid.count[0], cells);
}

// Preview playback starts the animation once per repeat: repeat 3 gives three started plays.
TEST_F(EditToolsTest, PreviewPlaysRepeatTimes) {
    Start();
    // Pixel scale 1 keeps the preview at the sign's own size.
    ProgramData().PixelScaleX = ProgramData().PixelScaleY = 1;
    const std::string file = WritePictures("ONE.CXT", 1);
    ANIMA animation;
    animation.speed = 10;
    animation.repeat = 3;
    CAN step;
    step.path = file;
    // Picture numbers count from 1, so the step shows the file's only picture.
    step.firstPicture = step.lastPicture = 1;
    animation.AddStep(step);
    TAnimPreviewForm& preview = Tools().AnimForm().PreviewForm();
    preview.show();
    preview.Play(animation);
    EXPECT_EQ(preview.PlaysStarted(), 3);
    preview.hide();
}

// ---------------------------------------------------------------- graphic frames

TEST_F(EditToolsTest, GraphicItemsResizeMoveAndReorder) {
    Start();  // 80 x 16
    form->AddAFrame1Click();
    EFrame* frame = EditorState().CurrentFrame();
    ASSERT_TRUE(frame->MakeGraphicFrame());
    Current()->RefreshTools();
    TGraphicFrameEditor* editor = Current()->GraphicEditor();
    ASSERT_NE(editor, nullptr);
    Current()->setFocus();
    editor->AddItem(std::make_unique<GTextItem>());
    EGraphicFrameItem* item = editor->Selected();
    ASSERT_NE(item, nullptr);
    item->x = 10;
    item->y = 2;
    item->SetWidth(20);
    // The item spans x 10..29 and y 2..11 before any button is pressed.
    item->SetHeight(10);

    // Half Frame sets 40 x 8 at (20, 4); Original Frame then restores exactly the earlier 20 x 10
    // at (10, 2), so the editor keeps the previous geometry.
    editor->HalfFrameClick();
    EXPECT_EQ(item->width, 40);
    EXPECT_EQ(item->height, 8);
    EXPECT_EQ(item->x, 20);
    EXPECT_EQ(item->y, 4);
    editor->OriginalFrameClick();
    EXPECT_EQ(item->x, 10);
    EXPECT_EQ(item->y, 2);
    EXPECT_EQ(item->width, 20);
    EXPECT_EQ(item->height, 10);

    // The yellow 2 x 2 handle at the bottom-right corner, only on the editor.
    editor->SetShowSelection(true);
    // The handle's corner is x + width - 2 = 28 and y + height - 2 = 10, a 2 x 2 square inside the
    // item's bottom-right corner.
    EXPECT_EQ(editor->Handle(), QRect(28, 10, 2, 2));
    for (QPoint p : {QPoint(28, 10), QPoint(29, 11)}) EXPECT_EQ(editor->Image().pixel(p), qRgb(255, 255, 0));
    EXPECT_EQ(editor->Image().pixel(10, 2), qRgb(0, 0, 255));
    // The frame's own picture lacks the yellow handle, which is drawn on the editor's image only.
    EXPECT_NE(Current()->FramePicture().pixel(28, 10), qRgb(255, 255, 0));

    // Dragging the handle far to the upper left leaves 4 x 4.
    const int sx = form->PixelScaleX(), sy = form->PixelScaleY();
    const QPoint handle(28 * sx + 1, 10 * sy + 1);
    // Hovering over the handle first sets the resize cursor, which decides what the press then
    // does.
    Mouse(editor, QEvent::MouseMove, handle);
    EXPECT_EQ(editor->CursorKind(), TGraphicFrameEditor::ckResize);
    Mouse(editor, QEvent::MouseButtonPress, handle);
    // Dragging far up and left shrinks the item only down to 4 x 4, and the item stays selected.
    Mouse(editor, QEvent::MouseMove, QPoint(-500, -500));
    Mouse(editor, QEvent::MouseButtonRelease, QPoint(-500, -500));
    EXPECT_EQ(item->width, 4);
    EXPECT_EQ(item->height, 4);
    EXPECT_EQ(editor->Selected(), item);

    // A drag on the item moves it without bounds.
    Mouse(editor, QEvent::MouseMove, QPoint(11 * sx, 3 * sy));
    EXPECT_EQ(editor->CursorKind(), TGraphicFrameEditor::ckMove);
    Mouse(editor, QEvent::MouseButtonPress, QPoint(11 * sx, 3 * sy));
    // The pointer moves by (-10, -3), so the item goes to 10 - 10 = 0 and 2 - 3 = -1. The negative
    // y is kept.
    Mouse(editor, QEvent::MouseMove, QPoint(1 * sx, 0));
    Mouse(editor, QEvent::MouseButtonRelease, QPoint(1 * sx, 0));
    EXPECT_EQ(item->x, 0);
    EXPECT_EQ(item->y, -1);

    // Front and back: one step, nothing at the ends.
    editor->AddItem(std::make_unique<GTextItem>());
    EGraphicFrameItem* second = editor->Selected();
    editor->BringToFrontClick();
    // The second item was already last, so Bring to Front leaves it at index 1.
    EXPECT_EQ(frame->items->Items(1), second);
    editor->SendToBackClick();
    EXPECT_EQ(frame->items->Items(0), second);
    // A second Send to Back on the bottom item changes nothing.
    editor->SendToBackClick();
    EXPECT_EQ(frame->items->Items(0), second);

    // A press on empty space clears the selection and its handle.
    Mouse(editor, QEvent::MouseMove, QPoint(70 * sx, 14 * sy));
    Mouse(editor, QEvent::MouseButtonPress, QPoint(70 * sx, 14 * sy));
    Mouse(editor, QEvent::MouseButtonRelease, QPoint(70 * sx, 14 * sy));
    EXPECT_EQ(editor->Selected(), nullptr);
    EXPECT_TRUE(editor->Handle().isEmpty());
}

// The item tool window appears for a graphic frame and shows its text panel only while a text item
// is selected. It hides again when the current frame is not graphic.
TEST_F(EditToolsTest, ToolWindowFollowsTheSelectedTextItem) {
    Start();
    form->AddAFrame1Click();
    ASSERT_TRUE(EditorState().CurrentFrame()->MakeGraphicFrame());
    Current()->RefreshTools();
    // The tools' timer is what decides whether the item window is shown.
    Tools().TimerTimer();
    TGraphicFrameItemEditForm& tools = Tools().GraphicItemEditForm();
    EXPECT_TRUE(tools.isVisible());
    // With no text item selected the window is as tall as what it shows
    // (the buttons and a hint that says what they do): no empty area.
    auto fitsWhatItShows = [&tools] {
        QApplication::processEvents();
        EXPECT_LE(tools.height() - tools.childrenRect().bottom(), 2 * tools.layout()->contentsMargins().bottom() + 2)
            << "window " << tools.height() << " high, its controls end at " << tools.childrenRect().bottom();
        const QLabel* hint = tools.findChild<QLabel*>("HintLabel");
        ASSERT_TRUE(hint != nullptr && hint->isVisible() && !hint->text().isEmpty());
        EXPECT_GE(hint->height(), hint->heightForWidth(hint->width())) << hint->text().toStdString();
    };
    tools.TimerTimer();
    fitsWhatItShows();
    // The same in French, whose hint takes more room.
    ASSERT_TRUE(InstallLanguage("FRENCH"));
    fitsWhatItShows();
    // Back to English, so the text checks below and later cases see English strings.
    EXPECT_TRUE(InstallLanguage("ENGLISH"));
    // The new text item is selected right away; its default text is "TEXT1".
    tools.NewTextBtnClick();
    TGraphicFrameEditor* editor = Current()->GraphicEditor();
    auto* text = static_cast<GTextItem*>(editor->Selected());
    ASSERT_NE(text, nullptr);
    text->font.Color = 0x123456;  // none of the four list colours
    tools.TimerTimer();
    EXPECT_TRUE(tools.TextPanel()->isVisibleTo(&tools));
    QApplication::processEvents();
    EXPECT_GE(tools.TextPanel()->height(), tools.TextPanel()->minimumSizeHint().height());
    EXPECT_EQ(tools.TextEdit()->toPlainText(), "TEXT1");
    // A colour outside the combo's list leaves the combo with no current entry.
    EXPECT_EQ(tools.TextColorCombo()->currentIndex(), -1);
    EXPECT_EQ(tools.BackColorCombo()->currentIndex(), 0);

    // The added logo item becomes the selection, so the text panel hides and the window must fit
    // again without it.
    editor->AddItem(std::make_unique<GLogoItem>());
    tools.TimerTimer();
    EXPECT_FALSE(tools.TextPanel()->isVisibleTo(&tools));
    fitsWhatItShows();
    // The same text item selected again shows its panel again.
    editor->Select(text);
    tools.TimerTimer();
    EXPECT_TRUE(tools.TextPanel()->isVisibleTo(&tools));

    // Leaving the graphic frame hides the window.
    form->AddAFrame1Click();
    Tools().TimerTimer();
    EXPECT_FALSE(tools.isVisible());
}

// ---------------------------------------------------------------- pickers

TEST_F(EditToolsTest, CallFrameDialogTakesShortNamesAndLoopCounts) {
    Start();
    TCallFrameDialog& dialog = Tools().CallFrameDialog();
    EXPECT_STREQ(TCallFrameDialog::kFilter, "Qel Files(*.S99)|*.S99");
    // The name is cut at its first dot and then to at most eight characters, whether the folder
    // separator is a backslash or a slash.
    EXPECT_EQ(ShortBaseName("C:\\MSG\\Summer.Sale.2014.S99"), "Summer");
    EXPECT_EQ(ShortBaseName("/msg/ABCDEFGHIJK.S99"), "ABCDEFGH");
    dialog.Reset();
    // The chooser takes a whole message file only: a file that is no
    // message is said, naming it, and the name stays as it was.
    const std::string notAMessage = fixture->folder + "Junk.S99";
    // 64 bytes of 'x' make a file that is not read as a message.
    WriteFileAtomic(notAMessage, std::vector<uint8_t>(64, 'x'));
    // The queued name answers the file dialog that SpeedButton1 opens.
    fixture->fileNames = {notAMessage};
    fixture->messages.clear();
    dialog.SpeedButton1Click();
    EXPECT_EQ(dialog.Edit1()->text(), "");
    ASSERT_EQ(fixture->messages.size(), 1u);
    EXPECT_NE(fixture->messages[0].text.find(notAMessage), std::string::npos) << fixture->messages[0].text;
    const std::string message = fixture->folder + "Summer.Sale.2014.S8B";
    // A saved message file that the chooser accepts. Its short name is "Summer".
    SaveMessageFile(message, TLinkSettings{});
    fixture->fileNames = {message};
    fixture->messages.clear();
    dialog.SpeedButton1Click();
    EXPECT_TRUE(fixture->messages.empty()) << fixture->messages.front().text;
    EXPECT_EQ(dialog.Edit1()->text(), "Summer");
    // The edit refuses the dot, so ".x" adds only "x".
    QTest::keyClicks(dialog.Edit1(), ".x");
    EXPECT_EQ(dialog.Edit1()->text(), "Summerx");
    for (int value : {0, -3}) {
        dialog.Edit2()->setValue(value);
        EXPECT_EQ(dialog.LoopCount(), 1);
    }
    dialog.Edit2()->setValue(4);
    EXPECT_EQ(dialog.LoopCount(), 4);
    // OK with an empty loop count closes with 1.
    SetModalHook([](QDialog& d) {
        // Clearing the spin box's inner line edit leaves its text empty. OK still closes the
        // dialog, and LoopCount then reads 1.
        d.findChild<QSpinBox*>("Edit2")->findChild<QLineEdit*>()->clear();
        d.findChild<QPushButton*>("BitBtn2")->click();
        return d.result();
    });
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.LoopCount(), 1);
    EXPECT_EQ(dialog.FileName(), "Summerx");
}

// Token cells keep the token number in the font's high four bits. Tokens 0, 2, 10 and 11 switch
// font 9 to 1 and set the swap flag; token 4 keeps font 9.
TEST_F(EditToolsTest, TokensThatPrintLettersLeaveFontNine) {
    Start();
    AddLetterFrames("B");
    TTokenSelectForm& tokens = Tools().TokenSelectForm();
    EXPECT_EQ(tokens.TokenListBox()->count(), 12);
    for (int token : {0, 2, 10, 11}) {
        ProgramData().CurrentFontNumber = 9;
        ProgramData().TokenFontSwapped = false;
        const ETextCell cell = TTokenSelectForm::MakeTokenCell(token);
        // With font 1 the cell's font is token * 16 + 1, so token 10 gives 161.
        EXPECT_EQ(cell.font, token * 16 + 1) << token;
        EXPECT_EQ(ProgramData().CurrentFontNumber, 1);
        EXPECT_TRUE(ProgramData().TokenFontSwapped);
    }
    ProgramData().CurrentFontNumber = 9;
    ProgramData().TokenFontSwapped = false;
    const int before = EditorState().grid.count[0];
    tokens.TokenClick(4);  // "Year"
    EXPECT_EQ(ProgramData().CurrentFontNumber, 9);
    EXPECT_EQ(EditorState().grid.count[0], before + 1);
    const ETextCell& inserted = EditorState().grid.cells[0][static_cast<size_t>(before)];
    EXPECT_EQ(inserted.code, kCellToken);
    EXPECT_EQ(inserted.font, 4 * 16 + 9);
    // Nothing on a graphic frame.
    form->AddAFrame1Click();
    ASSERT_TRUE(EditorState().CurrentFrame()->MakeGraphicFrame());
    const int cells = EditorState().grid.count[0];
    // A graphic frame takes no token cell.
    tokens.TokenClick(4);
    EXPECT_EQ(EditorState().grid.count[0], cells);
}

// The logo chooser loads a picture file, pages through its pictures with the scroll bar, and
// inserts the shown picture as a logo cell.
TEST_F(EditToolsTest, PictureChooserCountsPicturesAndInsertsOne) {
    Start();
    AddLetterFrames("B");
    TLogoSelectForm& chooser = Tools().LogoSelectForm();
    chooser.ClearChosenPath();
    chooser.ShowLogos();
    // With no file chosen, Insert shows the error and hides the chooser.
    chooser.BitBtn1Click();
    EXPECT_TRUE(ShownError("No Logo is selected!"));
    EXPECT_FALSE(chooser.isVisible());

    const std::string path = WritePictures("FIVE.CX4", 5);
    chooser.ShowLogos();
    // The dialog offers every picture kind the sign reads, the two-kind
    // list among them.
    const QStringList filters = chooser.MediaFilter().split(";;");
    ASSERT_GE(filters.size(), 2);
    // Each extension must be followed by a space or ")", so "*.CXR" is not matched by the "*.CXR4"
    // or "*.CXRG" entries.
    for (const char* ext : {"*.CX4", "*.CX9", "*.CXR", "*.CXR4", "*.CXRG", "*.CRGB", "*.CXY4", "*.CXT", "*.CXX"})
        EXPECT_TRUE(filters[0].contains(QString(ext) + " ") || filters[0].contains(QString(ext) + ")")) << ext;
    EXPECT_TRUE(filters.contains("Zol Files(*.CXT,*.CXR) (*.CXT *.CXR)"));
    fixture->fileNames = {path};
    QString offered;
    std::vector<TFileDialogKind> kinds;
    std::vector<QString> folders;
    // The hook replaces the file dialog: it records the kind, starting folder and filter, and
    // always answers with the five-picture file.
    SetFileNameHook([&](TFileDialogKind kind, const QString& folder, const QString& filter) {
        kinds.push_back(kind);
        folders.push_back(folder);
        offered = filter;
        return QString::fromStdString(path);
    });
    // No folder used yet, or one that is gone: the dialog opens in the
    // program folder.
    for (const std::string& last : {std::string(), fixture->folder + "gone/"}) {
        ProgramData().LastAniDir = last;
        chooser.BitBtn3Click();
        EXPECT_EQ(folders.back().toStdString(), ProgramData().ProgramFolder) << last;
    }
    // Only the second call's kind is left to compare.
    kinds.erase(kinds.begin());
    // The media dialog, with its preview, offering every picture kind.
    EXPECT_EQ(kinds, std::vector<TFileDialogKind>{TFileDialogKind::Media});
    EXPECT_EQ(offered, chooser.MediaFilter());
    EXPECT_EQ(chooser.LabelIndex()->text(), "1 / 5");
    EXPECT_EQ(chooser.LabelFileName()->text(), "FIVE.CX4");
    // The scroll bar counts from 0, so five pictures give a maximum of 4, and value 4 shows "5 /
    // 5".
    EXPECT_EQ(chooser.ScrollBar1()->maximum(), 4);
    chooser.ScrollBar1()->setValue(4);
    EXPECT_EQ(chooser.LabelIndex()->text(), "5 / 5");
    // The 80 x 16 sign shown at twice the size gives 160 x 32.
    EXPECT_EQ(chooser.Preview().size(), QSize(160, 32));
    const int before = EditorState().grid.count[0];
    chooser.BitBtn1Click();
    ASSERT_EQ(EditorState().grid.count[0], before + 1);
    // A logo cell keeps the logo file's index in color and the picture's index in font, here 4,
    // named "P5".
    const ETextCell& logo = EditorState().grid.cells[0][static_cast<size_t>(before)];
    EXPECT_EQ(logo.code, kCellLogo);
    const ELogoFile* file = MessageDocument().logos.File(logo.color);
    ASSERT_NE(file, nullptr);
    EXPECT_STREQ(file->entries[logo.font].name, "P5");
}

// "Select Logo" in English and French: the index's label and its value
// stand whole side by side, the picture scroller has room beyond its
// arrows, and every control lies inside the window.
TEST_F(EditToolsTest, PictureChooserShowsItsIndexWholeInBothLanguages) {
    Start();
    const std::string path = WritePictures("FIVE.CX4", 5);
    TLogoSelectForm& chooser = Tools().LogoSelectForm();
    for (const char* language : {"ENGLISH", "FRENCH"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(InstallLanguage(language));
        chooser.ShowLogos();
        chooser.ChooseFile(path);
        chooser.ScrollBar1()->setValue(4);
        QApplication::processEvents();
        const QLabel* label = chooser.findChild<QLabel*>("Label1");
        const QLabel* value = chooser.LabelIndex();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(value->text(), "5 / 5");
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        // The value label has room for "255 / 255", not only for the "5 / 5" shown.
        EXPECT_GE(value->width(), value->fontMetrics().horizontalAdvance("255 / 255"));
        const QRect labelRect(label->mapTo(&chooser, QPoint(0, 0)), label->size());
        const QRect valueRect(value->mapTo(&chooser, QPoint(0, 0)), value->size());
        EXPECT_LT(labelRect.right(), valueRect.left());
        const QScrollBar* bar = chooser.ScrollBar1();
        // The scroll bar's long side is at least four times its short side, leaving room for the
        // thumb between the arrows.
        EXPECT_GE(std::max(bar->width(), bar->height()), 4 * std::min(bar->width(), bar->height()))
            << bar->width() << "x" << bar->height();
        for (QWidget* child : chooser.findChildren<QWidget*>()) {
            if (!child->isVisibleTo(&chooser)) continue;
            const QRect inWindow(child->mapTo(&chooser, QPoint(0, 0)), child->size());
            EXPECT_TRUE(chooser.rect().contains(inWindow)) << child->metaObject()->className() << " "
                                                           << child->objectName().toStdString();
        }
        chooser.hide();
        // Hiding and clearing the chosen file before the next language makes its run start like
        // the first.
        chooser.ClearChosenPath();
    }
    EXPECT_TRUE(InstallLanguage("ENGLISH"));
}

TEST_F(EditToolsTest, PreviewShowsTheBottomRowsOfATallPicture) {
    Start();
    std::vector<uint32_t> values(2 * 40, 0);
    // Only the bottom row, row 39, is lit.
    for (int x = 0; x < 2; ++x) values[static_cast<size_t>(39 * 2 + x)] = 1;  // bottom row lit
    TMemoryStream s;
    WriteImageFile(s, kImagePlanes2Scrambled, {{"TALL", 2, 40, values}});
    const std::string path = fixture->folder + "TALL.CX4";
    s.SaveToFile(path);
    TLogoSelectForm& chooser = Tools().LogoSelectForm();
    chooser.ShowLogos();
    chooser.ChooseFile(path);
    // The sign's last row is the picture's last row, shown at twice the size.
    EXPECT_NE(chooser.Preview().pixel(0, 31), qRgb(0, 0, 0));
    EXPECT_EQ(chooser.Preview().pixel(0, 0), qRgb(0, 0, 0));
}

// A picture file not read whole (a picture larger than its data, the last
// picture cut short) is said, naming the file, in the logo chooser, the
// background frame's picture and the animation editor, and none of them
// keeps it: Insert inserts nothing and no step is made.
TEST_F(EditToolsTest, APictureFileNotReadWholeIsSaidAndNotKept) {
    Start();
    AddLetterFrames("B");
    // Eight good pictures of 4 x 4, the base for the damaged copies.
    const std::string whole = WritePictures("GOOD.CX4", 8);
    std::vector<uint8_t> good = ReadWholeFile(whole);
    // Eight records of 14 + 2 x 4 bytes each after the header.
    const size_t record = 14 + 2 * 4;
    std::vector<uint8_t> larger = good;
    larger[128 + 2 * record + 8] = 200;  // the third picture 200 wide
    // The whole file without its last three bytes, so the last picture is short.
    const std::vector<uint8_t> cut(good.begin(), good.end() - 3);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The short file is also tried with the CXT extension, so that reading path is checked too.
    for (const Case& c : {Case{"LARGER.CX4", larger}, Case{"CUT.CX4", cut}, Case{"CUT.CXT", cut}}) {
        SCOPED_TRACE(c.name);
        const std::string path = fixture->folder + c.name;
        WriteFileAtomic(path, c.bytes);
        const std::string said = path + " Wrong LOGO file format !";

        TLogoSelectForm& chooser = Tools().LogoSelectForm();
        chooser.ClearChosenPath();
        chooser.ShowLogos();
        fixture->messages.clear();
        // Choosing the file fails: the chosen path stays empty and Insert adds nothing.
        chooser.ChooseFile(path);
        // Said once (the preview's own error picture may add its word).
        EXPECT_EQ(std::count_if(fixture->messages.begin(), fixture->messages.end(),
                                [&](const TShownMessage& m) { return m.text == said; }),
                  1);
        EXPECT_TRUE(chooser.ChosenPath().empty());
        const int before = EditorState().grid.count[0];
        chooser.BitBtn1Click();
        EXPECT_EQ(EditorState().grid.count[0], before);

        EAnimList& list = MessageDocument().animations;
        // A new empty animation slot for each case, edited through the hook below.
        const int slot = list.Add(std::make_unique<ANIMA>());
        fixture->messages.clear();
        SetModalHook([&](QDialog& d) {
            TAnimForm& a = static_cast<TAnimForm&>(d);
            // The damaged file makes no step, so nothing is selected; the reject then leaves the
            // slot as it was.
            a.InsertFile(path);
            EXPECT_EQ(a.SelectedStep(), nullptr);
            d.reject();
            return d.result();
        });
        EXPECT_EQ(Tools().AnimForm().EditAnimation(list, slot), 0);
        // Across chooser and animation editor only one message is shown, the error naming the
        // file.
        EXPECT_EQ(fixture->messages.size(), 1u);
        EXPECT_TRUE(ShownError(said));
        // The damaged file is unchanged on disk; neither tool rewrote it.
        EXPECT_EQ(ReadWholeFile(path), c.bytes);
    }
}

// ---------------------------------------------------------------- animation editor

TEST_F(EditToolsTest, AnimationStepsFromAFileOfFivePictures) {
    // Colour mode 4 gives the five-value transparency cycle, unlike the monochrome case.
    Start(Geometry(2, 80, 4));
    const std::string five = WritePictures("FIVE.CXT", 5, 6, 3);
    EAnimList& list = MessageDocument().animations;
    const int slot = list.Add(std::make_unique<ANIMA>());
    TAnimForm& dialog = Tools().AnimForm();
    std::vector<int> cycle;
    bool stillOpenAfterCheck = false;
    SetModalHook([&](QDialog& d) {
        TAnimForm& a = static_cast<TAnimForm&>(d);
        a.InsertFile(five);
        EXPECT_EQ(a.FromEdit()->value(), 1);
        EXPECT_EQ(a.ToEdit()->value(), 5);
        EXPECT_EQ(a.FromEdit()->minimum(), 1);
        EXPECT_EQ(a.FromEdit()->maximum(), 5);
        EXPECT_EQ(a.ToEdit()->maximum(), 5);
        // The box takes the 6 x 3 picture size from the file.
        EXPECT_EQ(a.BoxWidth(), 6);
        EXPECT_EQ(a.BoxHeight(), 3);
        for (int i = 0; i < 6; ++i) {
            // Six clicks go round the five values and wrap back to 8.
            a.TrBtnClick();
            cycle.push_back(a.SelectedStep()->transparent);
        }
        // Move: press at the left, release past the right edge.
        a.MoveBtnClick();
        a.ImageMouseDown(0, 0);
        // A drag past the picture keeps the pointer on its edge (the
        // pointer goes back where it was for the tests that follow).
        const QPoint pointer = QCursor::pos();
        // Far right and above the image: the pointer is held on the image's top-right pixel,
        // (width - 1, 0).
        a.ImageMouseMove(10000, -50);
        const QWidget* image = a.findChild<QWidget*>("Image");
        EXPECT_EQ(QCursor::pos(), image->mapToGlobal(QPoint(image->width() - 1, 0)));
        QCursor::setPos(pointer);
        // Release past the right edge: the move runs from x 0 to the sign's last column, 80 - 1 =
        // 79, and the Move button unchecks itself.
        a.ImageMouseUp(10000, 0);
        EXPECT_EQ(a.SelectedStep()->startX, 0);
        EXPECT_EQ(a.SelectedStep()->endX, 79);
        EXPECT_FALSE(a.MoveBtn()->isChecked());
        // A horizontal move without H.Step is refused and the dialog stays.
        a.OkBtn()->click();
        // After the first OK the dialog is not yet accepted, because H.Step is still 0.
        stillOpenAfterCheck = !a.Accepted();
        a.HStepEdit()->setValue(2);
        // With H.Step 2 the check passes, so EditAnimation returns 1 and the step is stored.
        a.OkBtn()->click();
        return d.result();
    });
    EXPECT_EQ(dialog.EditAnimation(list, slot), 1);
    EXPECT_EQ(cycle, (std::vector<int>{8, 10, 12, 14, 6, 8}));
    EXPECT_TRUE(stillOpenAfterCheck);
    EXPECT_TRUE(ShownError("H.STEP can not be zero..."));
    ASSERT_EQ(list.Items(slot)->steps.size(), 1u);
    EXPECT_EQ(list.Items(slot)->steps[0]->lastPicture, 5);
    EXPECT_EQ(list.Items(slot)->steps[0]->hStep, 2);
    EXPECT_EQ(list.Items(slot)->steps[0]->baseName, "FIVE");
}

// Monochrome mode 2 leaves out 10 and 14, so the cycle wraps after three values: 8, 12, 6.
TEST_F(EditToolsTest, MonochromeTransparentCycleSkipsTwoColours) {
    Start(Geometry(2, 80, 2));
    const std::string file = WritePictures("ONE.CXT", 1);
    EAnimList& list = MessageDocument().animations;
    const int slot = list.Add(std::make_unique<ANIMA>());
    std::vector<int> cycle;
    SetModalHook([&](QDialog& d) {
        TAnimForm& a = static_cast<TAnimForm&>(d);
        a.InsertFile(file);
        for (int i = 0; i < 4; ++i) {
            a.TrBtnClick();
            cycle.push_back(a.SelectedStep()->transparent);
        }
        // Reject discards the step made inside the dialog, so the slot stays empty.
        d.reject();
        return d.result();
    });
    EXPECT_EQ(Tools().AnimForm().EditAnimation(list, slot), 0);
    EXPECT_EQ(cycle, (std::vector<int>{8, 12, 6, 8}));
    EXPECT_TRUE(list.Items(slot)->steps.empty());
}

// An animation tagged as external refers to a file by name. A missing file is reported by name,
// and the dialog disables its editing buttons and shows its external title.
TEST_F(EditToolsTest, ExternalAnimationsCannotBeEdited) {
    Start();
    EAnimList& list = MessageDocument().animations;
    auto external = std::make_unique<ANIMA>();
    external->tag = kAnimaExternalTag;
    external->fileName = fixture->folder + "MISSING.ZAN";
    const int slot = list.Add(std::move(external));
    TAnimForm& dialog = Tools().AnimForm();
    // EditAnimation returns 0 without a modal hook set here.
    EXPECT_EQ(dialog.EditAnimation(list, slot), 0);
    EXPECT_TRUE(ShownError(fixture->folder + "MISSING.ZAN is not exists!"));
    EXPECT_FALSE(dialog.FileBtn()->isEnabled());
    EXPECT_FALSE(dialog.TrBtn()->isEnabled());
    EXPECT_FALSE(dialog.ImportBtn()->isEnabled());
    EXPECT_EQ(dialog.windowTitle(), "External Animation");
}

}  // namespace

// The function dialog in French: list texts translated, inserted letters unchanged, speed labels
// whole and in order.
TEST_F(EditToolsTest, FunctionDialogSpeaksFrenchAndItsSpeedLabelsFit) {
    Start(Geometry(1));
    ASSERT_TRUE(InstallLanguage("FRENCH"));
    // Its destructor reinstalls English when the case ends, even after a failed ASSERT returns
    // early.
    struct TBackToEnglish {
        ~TBackToEnglish() { EXPECT_TRUE(InstallLanguage("ENGLISH")); }
    } back;
    TFunctionForm& dialog = FunctionForm(form.get());
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.ListBox1()->item(0)->text().toStdString(), "A: Entrée auto");
    EXPECT_EQ(dialog.ListBox2()->item(2)->text().toStdString(), "t: Défilement sortant <<");
    // A click inserts the letter whatever the language shows.
    Q_EMIT dialog.ListBox1()->itemClicked(dialog.ListBox1()->item(2));
    // Item 2 inserts "T" and item 24 inserts "&R", the same letters English would give.
    Q_EMIT dialog.ListBox1()->itemClicked(dialog.ListBox1()->item(24));
    EXPECT_EQ(dialog.Edit1()->text(), "T&R");
    EXPECT_EQ(dialog.FunLabel()->text().toStdString(), "Défilement entrant <<  Effet arc-en-ciel  ");
    // "Rapide", the arrow and "Lent" stand side by side, each whole.
    auto* fast = dialog.findChild<QLabel*>("FastLabel");
    auto* arrow = dialog.findChild<QLabel*>("ArrowLabel");
    auto* slow = dialog.findChild<QLabel*>("SlowLabel");
    ASSERT_TRUE(fast && arrow && slow);
    EXPECT_EQ(fast->text().toStdString(), "Rapide");
    // "Rapide" gets at least its size hint's width, and the three labels do not overlap from left
    // to right.
    EXPECT_GE(fast->width(), fast->sizeHint().width());
    EXPECT_LE(fast->geometry().right(), arrow->geometry().left());
    EXPECT_LE(arrow->geometry().right(), slow->geometry().left());
    dialog.hide();
}
