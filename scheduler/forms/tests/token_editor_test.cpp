// The token editor driven through its controls and the mouse on the face,
// and the drawing of tokens.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "base/tests/scoped_locale.h"
#include "forms_fixture.h"
#include "scheduler/forms/token_edit_form.h"
#include "scheduler/forms/token_render.h"

namespace {

// Builds a text token at the given place and size, with "AB" as its text unless another is given.
std::unique_ptr<TTextToken> TextAt(int left, int top, int width, int height, const std::string& text = "AB") {
    auto t = std::make_unique<TTextToken>();
    t->Text = text;
    t->Left = left;
    t->Top = top;
    t->Width = width;
    t->Height = height;
    return t;
}

// Mouse on the face in sign pixels (the view shows them twice as large).
void Press(TTokenEditForm& form, QPoint sign, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::mousePress(form.View, button, mods, sign * 2);
}
void DragTo(TTokenEditForm& form, QPoint sign, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // Built by hand so the move reports the left button as held; mods lets a test hold Ctrl during
    // a resize.
    QMouseEvent move(QEvent::MouseMove, QPointF(sign * 2), form.View->mapToGlobal(QPointF(sign * 2)), Qt::NoButton,
                     Qt::LeftButton, mods);
    QApplication::sendEvent(form.View, &move);
}
void Release(TTokenEditForm& form, QPoint sign) { QTest::mouseRelease(form.View, Qt::LeftButton, {}, sign * 2); }

// f is declared first, so it is built before form and destroyed after it.
class TokenEditor : public ::testing::Test {
protected:
    TFormsFixture f;
    TTokenEditForm form;
};

TEST_F(TokenEditor, OpensAListLaidOutForAnotherSizeStretchedAndAppliesTheNewSize) {
    // The display is 160 x 64 and the list was laid out for 80 x 32, so everything is stretched by
    // 2: the token at 10, 5 of 20 x 8 becomes 20, 10 of 40 x 16, and the view, twice the display,
    // is 320 x 128.
    SchedulerFormContext().Display = {160, 64, 0, 0};
    TTokenList list(80, 32);
    list.Name = "Old";
    list.DisplaySeconds = 9;
    list.Add(TextAt(10, 5, 20, 8));
    TTokenList seen;
    f.Then([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Token Editor");
        EXPECT_EQ(form.View->size(), QSize(320, 128));
        EXPECT_EQ(form.DelayEdit->value(), 9);
        EXPECT_EQ(form.HintEdit->text(), "Old");
        // WorkingList is copied while the dialog is open, to see the stretch before Apply; after
        // Apply the caller's list holds it too, with the new design size and name.
        seen = form.WorkingList();
        form.HintEdit->setText("New");
        QTest::mouseClick(form.ApplyButton, Qt::LeftButton);
    });
    form.Execute(list);
    const TToken& t = seen.Items(0);
    EXPECT_EQ(t.Left, 20);
    EXPECT_EQ(t.Top, 10);
    EXPECT_EQ(t.Width, 40);
    EXPECT_EQ(t.Height, 16);
    EXPECT_EQ(list.DesignWidth, 160);
    EXPECT_EQ(list.DesignHeight, 64);
    EXPECT_EQ(list.Name, "New");
    EXPECT_EQ(list.Items(0).Left, 20);
}

TEST_F(TokenEditor, AListMadeWithoutASizeKeepsItsLayout) {
    SchedulerFormContext().Display = {160, 64, 0, 0};
    TTokenList list;  // design size 0 x 0
    list.Add(TextAt(10, 5, 20, 8));
    f.Then(TFormsFixture::Click("ApplyButton"));
    form.Execute(list);
    // A design size of 0 x 0 is not stretched: the token keeps 10 and 20, and Apply only gives the
    // list the display's size.
    EXPECT_EQ(list.Items(0).Left, 10);
    EXPECT_EQ(list.Items(0).Width, 20);
    EXPECT_EQ(list.DesignWidth, 160);
    EXPECT_EQ(list.DesignHeight, 64);
}

TEST_F(TokenEditor, CancelLeavesTheCallersListAlone) {
    TTokenList list(160, 100);
    list.Add(TextAt(1, 1, 10, 10));
    const std::string before = list.SaveToString();
    // New tokens, a new name and a new delay all go into the editor's copy; after Cancel the saved
    // text is compared whole with the one taken before.
    f.Then([&](QDialog&) {
        QTest::mouseClick(form.TextButton, Qt::LeftButton);
        QTest::mouseClick(form.TimeButton, Qt::LeftButton);
        form.HintEdit->setText("changed");
        QTest::keyClick(form.DelayEdit, Qt::Key_Up);
        QTest::mouseClick(form.CancelButton, Qt::LeftButton);
    });
    form.Execute(list);
    EXPECT_EQ(list.SaveToString(), before);
}

TEST_F(TokenEditor, NewTokensAndTheirPanel) {
    TTokenList list(160, 100);
    f.Then([&](QDialog&) {
        // Text: "TEXT" at 0, 0, its text in the box; typing changes it.
        QTest::mouseClick(form.TextButton, Qt::LeftButton);
        ASSERT_NE(form.Selection(), nullptr);
        EXPECT_EQ(form.TextEdit->toPlainText(), "TEXT");
        // The panel's controls are shown or hidden on TimerTick, so every visibility check comes
        // after a tick.
        form.TimerTick();
        EXPECT_TRUE(form.TextEdit->isVisible());
        EXPECT_FALSE(form.TimeFormatBox->isVisible());
        form.TextEdit->selectAll();
        // Return in the box becomes "\r\n" in the token's text, and the height grows to two lines
        // of the token's font.
        QTest::keyClicks(form.TextEdit, "Hi");
        QTest::keyClick(form.TextEdit, Qt::Key_Return);
        QTest::keyClicks(form.TextEdit, "there");
        QTest::mouseClick(form.AlignCenter, Qt::LeftButton);

        // Time: sized for the default date format, then its own format.
        QTest::mouseClick(form.TimeButton, Qt::LeftButton);
        form.TimerTick();
        EXPECT_TRUE(form.TimeFormatBox->isVisible());
        EXPECT_FALSE(form.DateFormatBox->isVisible());
        EXPECT_FALSE(form.TextEdit->isVisible());
        // TempButton adds a third token, of format 3.
        QTest::mouseClick(form.TempButton, Qt::LeftButton);
        QTest::mouseClick(form.ApplyButton, Qt::LeftButton);
    });
    form.Execute(list);
    ASSERT_EQ(list.Count(), 3);
    const auto& text = static_cast<const TTextToken&>(list.Items(0));
    EXPECT_EQ(text.Text, "Hi\r\nthere");
    EXPECT_EQ(text.Alignment, tokenAlignCentre);
    EXPECT_EQ(text.Left, 0);
    EXPECT_EQ(text.Top, 0);
    const QFontMetrics fm(TokenQFont(text.Font));
    EXPECT_EQ(text.Height, 2 * fm.height());

    const auto& time = static_cast<const TDateTimeToken&>(list.Items(1));
    EXPECT_EQ(time.FormatId, 12);  // "Time12 H:MM am/pm", the first time choice
    TDateTimeToken dateSized;
    // A default date-time token, autosized, gives the width the new time token is expected to
    // have.
    AutoSizeToken(dateSized, TTokenMoment::Current());
    EXPECT_EQ(time.Width, dateSized.Width);
    EXPECT_EQ(static_cast<const TDateTimeToken&>(list.Items(2)).FormatId, 3);  // "Temp XX °F"
}

TEST_F(TokenEditor, OriginalSizeFitsATimeTokenToItsFormat) {
    TTokenList list(160, 100);
    int before = 0, after = 0, expected = 0;
    f.Then([&](QDialog&) {
        QTest::mouseClick(form.TimeButton, Qt::LeftButton);
        // Choosing format 6 sizes the token; ActionOriginalSize puts that width back after it is
        // set to 3, and the expected width comes from an autosized format-6 token made outside the
        // dialog.
        form.TimeFormatBox->setCurrentIndex(form.TimeFormatBox->findData(6));  // "Time24 H:MM:SS", sized
        before = form.Selection()->Width;
        form.Selection()->Width = 3;
        form.ActionOriginalSize->trigger();
        after = form.Selection()->Width;
        QTest::mouseClick(form.CancelButton, Qt::LeftButton);
    });
    form.Execute(list);
    TDateTimeToken sized;
    sized.FormatId = 6;
    AutoSizeToken(sized, TTokenMoment::Current());
    expected = sized.Width;
    EXPECT_EQ(before, expected);
    EXPECT_EQ(after, expected);
}

TEST_F(TokenEditor, DeleteKeyRemovesAllButTextTokens) {
    TTokenList list(160, 100);
    list.Add(TextAt(0, 0, 30, 10));
    list.Add(std::make_unique<TDateTimeToken>());
    list.Items(1).Left = 50;
    list.Items(1).Width = 30;
    list.Items(1).Height = 10;
    list.Add(TextAt(100, 0, 30, 10, "~~~~DateTime04"));
    f.Then([&](QDialog&) {
        // A click at 5, 5 selects the first text token; with focus in the text box, Delete at Home
        // edits "AB" to "B" and removes no token.
        Press(form, {5, 5});
        Release(form, {5, 5});
        form.TextEdit->setFocus();
        QTest::keyClick(form.TextEdit, Qt::Key_Home);
        QTest::keyClick(form.TextEdit, Qt::Key_Delete);  // edits the text
        EXPECT_EQ(form.WorkingList().Count(), 3);
        EXPECT_EQ(form.TextEdit->toPlainText(), "B");
        Press(form, {60, 5});
        Release(form, {60, 5});
        // A Delete sent to the hint box removes the selected token and clears the selection; the
        // third token, a text token with that text, is removed the same way, so only the edited
        // one is applied.
        QTest::keyClick(form.HintEdit, Qt::Key_Delete);
        EXPECT_EQ(form.WorkingList().Count(), 2);
        EXPECT_EQ(form.Selection(), nullptr);
        Press(form, {110, 5});
        Release(form, {110, 5});
        QTest::keyClick(form.HintEdit, Qt::Key_Delete);
        EXPECT_EQ(form.WorkingList().Count(), 1);
        QTest::mouseClick(form.ApplyButton, Qt::LeftButton);
    });
    form.Execute(list);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(static_cast<const TTextToken&>(list.Items(0)).Text, "B");
}

TEST_F(TokenEditor, DraggingMovesAndTheGripResizes) {
    TTokenList list(160, 100);
    list.Add(TextAt(10, 10, 40, 20));
    f.Then([&](QDialog&) {
        // Move: the token follows the mouse.
        Press(form, {20, 15});
        EXPECT_EQ(form.ViewCursor(), TTokenEditForm::TViewCursor::Move);
        DragTo(form, {25, 18});
        Release(form, {25, 18});
        TToken& t = *form.Selection();
        // Press at 20, 15 and release at 25, 18 move by 5, 3: left 10 + 5 = 15, top 10 + 3 = 13.
        EXPECT_EQ(t.Left, 15);
        EXPECT_EQ(t.Top, 13);

        // The grip (just outside the bottom-right corner) resizes.
        const QPoint grip(t.Left + t.Width + 1, t.Top + t.Height + 1);
        // The grip is at 15 + 40 + 1 = 56, 13 + 20 + 1 = 34; dragging 10, 4 beyond it gives width
        // 50 and height 24.
        Press(form, grip);
        EXPECT_EQ(form.ViewCursor(), TTokenEditForm::TViewCursor::Resize);
        DragTo(form, grip + QPoint(10, 4));
        EXPECT_EQ(t.Width, 50);
        EXPECT_EQ(t.Height, 24);
        // Shrinking stops at 4 pixels.
        DragTo(form, grip + QPoint(-200, -200));
        EXPECT_EQ(t.Width, 4);
        EXPECT_EQ(t.Height, 4);
        Release(form, grip);

        // With Ctrl the width follows the rendered picture's proportions.
        const QImage rendered = RenderToken(t, TTokenMoment::Current());
        // The Ctrl drag sets height to 4 + 36 = 40 and width to the rendered picture's width times
        // 40 over its height, in integer division.
        const QPoint grip2(t.Left + t.Width + 1, t.Top + t.Height + 1);
        Press(form, grip2);
        DragTo(form, grip2 + QPoint(3, 36), Qt::ControlModifier);
        Release(form, grip2);
        EXPECT_EQ(t.Height, 40);
        EXPECT_EQ(t.Width, rendered.width() * 40 / rendered.height());
        QTest::mouseClick(form.CancelButton, Qt::LeftButton);
    });
    form.Execute(list);
}

TEST_F(TokenEditor, PressSelectsTheTopmostTokenAndTheMenuPlacesIt) {
    SchedulerFormContext().Display = {160, 100, 0, 0};
    TTokenList list(160, 100);
    list.Add(TextAt(0, 0, 40, 20, "A"));
    list.Add(TextAt(30, 10, 40, 20, "B"));
    f.Then([&](QDialog&) {
        Press(form, {35, 15}, Qt::RightButton);  // both cover it: B is on top
        ASSERT_NE(form.Selection(), nullptr);
        EXPECT_EQ(static_cast<TTextToken*>(form.Selection())->Text, "B");
        EXPECT_TRUE(form.PopupMenu->isVisible());
        form.PopupMenu->hide();
        // b refers to the selected token and stays valid through the moves and reordering below.
        TToken& b = *form.Selection();

        struct Case {
            QAction* action;
            int left, top, width, height;
        };
        // On a 160 x 100 display, Half Frame gives 80 x 50 at (160 - 80) / 2 = 40 and (100 - 50) /
        // 2 = 25; each case starts where the one before left the token, so Center H after Move
        // Bottom keeps top 50 and only moves left to 40.
        for (const Case& c : {Case{form.ActionFullFrame, 0, 0, 160, 100}, Case{form.ActionHalfFrame, 40, 25, 80, 50},
                              Case{form.ActionMoveBottomRight, 80, 50, 80, 50},
                              Case{form.ActionMoveTopLeft, 0, 0, 80, 50}, Case{form.ActionCenter, 40, 25, 80, 50},
                              Case{form.ActionMoveRight, 80, 25, 80, 50}, Case{form.ActionMoveBottom, 80, 50, 80, 50},
                              Case{form.ActionCenterH, 40, 50, 80, 50}, Case{form.ActionMoveTop, 40, 0, 80, 50},
                              Case{form.ActionCenterV, 40, 25, 80, 50}, Case{form.ActionMoveLeft, 0, 25, 80, 50}}) {
            c.action->trigger();
            EXPECT_EQ(b.Left, c.left) << c.action->text().toStdString();
            EXPECT_EQ(b.Top, c.top) << c.action->text().toStdString();
            EXPECT_EQ(b.Width, c.width);
            EXPECT_EQ(b.Height, c.height);
        }

        // B is last: "Bring to Front" changes nothing; "Push Back" swaps.
        form.ActionBringFront->trigger();
        // Push Back on a token already first leaves it first.
        EXPECT_EQ(&form.WorkingList().Items(1), &b);
        form.ActionPushBack->trigger();
        EXPECT_EQ(&form.WorkingList().Items(0), &b);
        form.ActionPushBack->trigger();
        EXPECT_EQ(&form.WorkingList().Items(0), &b);
        // Remove takes b out, leaving one token and no selection.
        form.ActionRemove->trigger();
        EXPECT_EQ(form.WorkingList().Count(), 1);
        EXPECT_EQ(form.Selection(), nullptr);

        // A press outside every token selects none.
        Press(form, {5, 5});
        // Point 5, 5 lies in token A, which is still at 0, 0 with size 40 x 20.
        EXPECT_NE(form.Selection(), nullptr);
        Press(form, {150, 90});
        EXPECT_EQ(form.Selection(), nullptr);
        QTest::mouseClick(form.CancelButton, Qt::LeftButton);
    });
    form.Execute(list);
}

TEST_F(TokenEditor, FaceShowsTheSelectionFrameAndGrip) {
    TTokenList list(160, 100);
    list.Add(TextAt(10, 10, 20, 10, " "));
    f.Then([&](QDialog&) {
        Press(form, {15, 15});
        Release(form, {15, 15});
        // DrawView draws the face into ViewBitmap at sign size, 160 x 100, not at view size; the
        // frame of the token at 10, 10 of 20 x 10 runs through x 9 and 30 and y 9 and 20.
        form.DrawView();
        const QImage& v = form.ViewBitmap();
        EXPECT_EQ(v.size(), QSize(160, 100));
        EXPECT_EQ(v.pixel(9, 9), qRgb(0, 0, 255));
        EXPECT_EQ(v.pixel(30, 9), qRgb(0, 0, 255));
        EXPECT_EQ(v.pixel(9, 20), qRgb(0, 0, 255));
        // The grip covers the frame's bottom-right corner and one pixel beyond.
        EXPECT_EQ(v.pixel(30, 20), qRgb(255, 255, 0));
        EXPECT_EQ(v.pixel(31, 21), qRgb(255, 255, 0));
        EXPECT_EQ(v.pixel(32, 22), qRgb(0, 0, 0));
        QTest::mouseClick(form.CancelButton, Qt::LeftButton);
    });
    form.Execute(list);
}

TEST_F(TokenEditor, DelayTakesOnlyTheArrowsAndFontComesFromTheDialog) {
    TTokenList list(160, 100);
    // The fixture's font dialog answers with Courier 20 bold in red; the token stores that red as
    // 0x0000FF, with red in the low byte.
    f.fontAnswer = [](QFont& font, QColor& color) {
        font.setFamily("Courier");
        font.setPointSize(20);
        font.setBold(true);
        color = QColor(255, 0, 0);
        return true;
    };
    f.Then([&](QDialog&) {
        // Typed digits leave the value at 5; only the Up arrow changes it, to 6.
        QTest::keyClicks(form.DelayEdit, "77");
        EXPECT_EQ(form.DelayEdit->value(), 5);
        QTest::keyClick(form.DelayEdit, Qt::Key_Up);
        QTest::mouseClick(form.TextButton, Qt::LeftButton);
        QTest::mouseClick(form.FontButton, Qt::LeftButton);
        QTest::mouseClick(form.ApplyButton, Qt::LeftButton);
    });
    form.Execute(list);
    EXPECT_EQ(list.DisplaySeconds, 6);
    ASSERT_EQ(list.Count(), 1);
    const TTokenFont& font = list.Items(0).Font;
    EXPECT_EQ(font.Size, 20);
    EXPECT_EQ(font.Style, tfsBold);
    EXPECT_EQ(font.Color, 0x0000FFu);
    const QFontMetrics fm(TokenQFont(font));
    // The text token's height is one line of the chosen font.
    EXPECT_EQ(list.Items(0).Height, fm.height());
}

TEST_F(TokenEditor, ImageBecomesAGraphicsTokenOfItsSize) {
    QImage picture(12, 7, QImage::Format_ARGB32);
    picture.fill(qRgb(10, 200, 30));
    const std::string path = f.folder + "logo.png";
    ASSERT_TRUE(picture.save(QString::fromStdString(path)));
    // ImageButton takes this queued path from the file dialog; the token gets the image's 12 x 7
    // size, and qRgb(10, 200, 30) is stored as 0xFF0AC81E.
    f.fileNames.push_back(path);
    TTokenList list(160, 100);
    f.Then([&](QDialog&) {
        QTest::mouseClick(form.ImageButton, Qt::LeftButton);
        form.TimerTick();
        EXPECT_FALSE(form.FontButton->isVisible());
        QTest::mouseClick(form.ApplyButton, Qt::LeftButton);
    });
    form.Execute(list);
    ASSERT_EQ(list.Count(), 1);
    const auto& g = static_cast<const TGraphicsToken&>(list.Items(0));
    EXPECT_EQ(g.Width, 12);
    EXPECT_EQ(g.Height, 7);
    ASSERT_EQ(g.Frames.size(), 1u);
    EXPECT_EQ(g.Frames[0].Pixels[0], 0xFF0AC81Eu);
}

TEST(TokenRender, DateAndTimeTexts) {
    const QDateTime morning(QDate(2026, 9, 7), QTime(9, 5, 3, 250));
    const QDateTime afternoon(QDate(2026, 9, 7), QTime(15, 5, 0));
    struct Case {
        int id;
        QDateTime at;
        const char* measure;
        const char* draw;
    };
    // Measure keeps leading zeros and Draw drops them; id 16 gives "WRONG DateTime ID" to measure
    // and nothing to draw; format 7 at 00:30 reads 12:30:00 am.
    for (const Case& c : {Case{4, morning, "09/07/2026", "9/7/2026"}, Case{5, morning, "09/07", "9/7"},
                          Case{6, morning, "09:05:03", "9:05:03"}, Case{7, afternoon, "03:05:00 pm", "3:05:00 pm"},
                          Case{8, morning, "09:05", "9:05"}, Case{11, afternoon, "3:05", "3:05"},
                          Case{12, morning, "9:05 am", "9:05 am"}, Case{13, morning, "Sep", "Sep"},
                          Case{14, morning, "Sepetember", "Sepetember"},
                          Case{15, morning, "Sep 07, 2026", "Sep 7, 2026"}, Case{16, morning, "WRONG DateTime ID", ""},
                          Case{7, QDateTime(QDate(2026, 1, 1), QTime(0, 30, 0)), "12:30:00 am", "12:30:00 am"}}) {
        const TDateTimeTexts t = DateTimeTokenTexts(c.id, c.at, QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(t.Measure.toStdString(), c.measure) << c.id;
        EXPECT_EQ(t.Draw.toStdString(), c.draw) << c.id;
    }
    EXPECT_EQ(DateTimeTokenTexts(1, morning).Draw, QString::fromUtf8("77.0 \u00b0F"));
    EXPECT_EQ(DateTimeTokenTexts(2, morning).Draw, QString::fromUtf8("25 \u00b0C"));
}

// The date and time formats write the separators and day names of the
// operator's locale, as the system's regional settings give them.
TEST(TokenRender, DatesAndTimesTakeTheSeparatorsOfTheLocale) {
    const QDateTime at(QDate(2026, 9, 7), QTime(15, 5, 3, 250));
    struct Case {
        QLocale locale;
        const char* date;      // format 4, drawn
        const char* shortDate; // format 5, drawn
        const char* time;      // format 6, drawn
        const char* time12;    // format 7, drawn
        const char* dayName;   // format 10
    };
    for (const Case& c :
         {Case{QLocale(QLocale::English, QLocale::UnitedStates), "9/7/2026", "9/7", "15:05:03", "3:05:03 pm", "Monday"},
          Case{QLocale(QLocale::German, QLocale::Germany), "9.7.2026", "9.7", "15:05:03", "3:05:03 pm", "Montag"},
          Case{QLocale(QLocale::Finnish, QLocale::Finland), "9.7.2026", "9.7", "15.05.03", "3.05.03 pm",
               "maanantaina"}}) {
        // Separators and day names follow the locale, Finnish using dots in times as well; the
        // 12-hour time keeps "pm" in all three.
        const std::string name = c.locale.name().toStdString();
        EXPECT_EQ(DateTimeTokenTexts(4, at, c.locale).Draw.toStdString(), c.date) << name;
        EXPECT_EQ(DateTimeTokenTexts(5, at, c.locale).Draw.toStdString(), c.shortDate) << name;
        EXPECT_EQ(DateTimeTokenTexts(6, at, c.locale).Draw.toStdString(), c.time) << name;
        EXPECT_EQ(DateTimeTokenTexts(7, at, c.locale).Draw.toStdString(), c.time12) << name;
        EXPECT_EQ(DateTimeTokenTexts(10, at, c.locale).Draw.toStdString(), c.dayName) << name;
        // The month names are the token's own in every locale.
        EXPECT_EQ(DateTimeTokenTexts(15, at, c.locale).Draw.toStdString(), "Sep 7, 2026") << name;
    }
}

// A desktop with a decimal comma still shows the temperature with a point.
TEST(TokenRender, TemperaturesKeepTheirPointUnderAFrenchLocale) {
    TScopedLocale french(kFrenchLocale);
    // Skipped, not failed, on a machine where the French locale cannot be set.
    if (!french.Active()) GTEST_SKIP() << french.Missing();
    const QDateTime morning(QDate(2026, 9, 7), QTime(9, 5, 3));
    EXPECT_EQ(DateTimeTokenTexts(0, morning).Draw, QString::fromUtf8("25.0 \u00b0C"));
    EXPECT_EQ(DateTimeTokenTexts(1, morning).Draw, QString::fromUtf8("77.0 \u00b0F"));
}

// Columns of a picture that hold a lit pixel.
std::vector<bool> LitColumns(const QImage& image) {
    // A pixel counts as lit when its red, green or blue is non-zero; alpha is masked off.
    std::vector<bool> lit(static_cast<size_t>(image.width()));
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0) lit[static_cast<size_t>(x)] = true;
    return lit;
}

TEST(TokenRender, ColonsBlinkAndTheTextIsCentredInTheMeasuredSize) {
    TDateTimeToken token;
    token.FormatId = 6;
    token.Font.Name = "DejaVu Sans Mono";
    token.Font.Size = 12;
    // The only difference between the two moments is 250 against 750 ms; the checks below require
    // every column lit early to be lit late, and some columns to be lit only late.
    TTokenMoment early{QDateTime(QDate(2026, 9, 7), QTime(9, 5, 3, 250)), 1};
    TTokenMoment late{QDateTime(QDate(2026, 9, 7), QTime(9, 5, 3, 750)), 1};
    const QImage hidden = RenderToken(token, early);
    const QImage shown = RenderToken(token, late);
    const QFontMetrics fm(TokenQFont(token.Font));
    int measured = 0;
    // The expected width is the sum of each character's advance in "09:05:03", leading zero
    // included, though the drawn text has none.
    for (QChar c : QString("09:05:03")) measured += fm.horizontalAdvance(c);
    EXPECT_EQ(hidden.width(), measured);
    EXPECT_EQ(hidden.height(), fm.height());
    // The same picture apart from the two colons.
    const std::vector<bool> a = LitColumns(hidden), b = LitColumns(shown);
    int onlyLate = 0;
    for (size_t x = 0; x < a.size(); ++x) {
        EXPECT_FALSE(a[x] && !b[x]) << x;
        if (b[x] && !a[x]) ++onlyLate;
    }
    EXPECT_GT(onlyLate, 0);
    // Centred: "9:05:03" is one digit narrower than "09:05:03".
    int firstLit = 0;
    while (firstLit < static_cast<int>(a.size()) && !a[static_cast<size_t>(firstLit)]) ++firstLit;
    // Half a digit's advance, less one pixel of slack: centring the narrower "9:05:03" in the
    // measured width leaves at least that much blank on the left.
    EXPECT_GE(firstLit, fm.horizontalAdvance('0') / 2 - 1);
}

TEST(TokenRender, PicturesAnimateOneStepPerRender) {
    TGraphicsToken token;
    token.FrameInterval = 200;
    for (uint32_t colour : {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u}) {
        TTokenPicture p;
        p.Width = p.Height = 1;
        p.Pixels = {colour};
        token.AddFrame(p);
    }
    std::vector<QRgb> shown;
    // Fifteen renders, with ticks 1000 to 2400 in steps of 100 against a frame interval of 200;
    // each frame is read from pixel 0, 0 with alpha masked off.
    for (uint32_t tick = 1000; tick <= 2400; tick += 100)
        shown.push_back(RenderToken(token, {QDateTime::currentDateTime(), tick}).pixel(0, 0) & 0xFFFFFF);
    // About every third call a new picture; after the last comes the first.
    const std::vector<QRgb> expected = {0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x00FF00, 0x00FF00, 0x00FF00, 0xFF0000,
                                        0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF, 0x0000FF, 0x00FF00, 0x00FF00};
    EXPECT_EQ(shown, expected);
}

TEST(TokenRender, BlackIsTransparentWhenATokenIsDrawn) {
    TGraphicsToken token;
    TTokenPicture p;
    p.Width = 2;
    p.Height = 1;
    p.Pixels = {0xFF000000u, 0xFFFFFFFFu};
    token.AddFrame(p);
    token.Left = 1;
    token.Width = 4;  // stretched: each source pixel covers two
    token.Height = 1;
    QImage target(6, 1, QImage::Format_RGB32);
    target.fill(qRgb(9, 9, 9));
    // Drawn into a 6 x 1 target of grey 9: columns 1 and 2 come from the black source pixel and
    // keep the grey, 3 and 4 are white, and column 5 lies past the token.
    DrawToken(target, token, {QDateTime::currentDateTime(), 1});
    EXPECT_EQ(target.pixel(1, 0), qRgb(9, 9, 9));
    EXPECT_EQ(target.pixel(2, 0), qRgb(9, 9, 9));
    EXPECT_EQ(target.pixel(3, 0), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(4, 0), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(5, 0), qRgb(9, 9, 9));
}

}  // namespace
