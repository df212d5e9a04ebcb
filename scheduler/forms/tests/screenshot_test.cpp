// Pictures of every dialog of the scheduler, written to the build tree for
// people to look at. Nothing is compared.
#include <gtest/gtest.h>

#include <QDir>
#include <QListWidget>
#include <QPushButton>

#include "forms_fixture.h"
#include "schedule/sequence.h"
#include "scheduler/forms/about_box.h"
#include "scheduler/forms/date_time_input_form.h"
#include "scheduler/forms/file_select_form.h"
#include "scheduler/forms/hotkey_edit_form.h"
#include "scheduler/forms/input_month_form.h"
#include "scheduler/forms/my_message_box.h"
#include "scheduler/forms/position_change_form.h"
#include "scheduler/forms/time_input_form.h"
#include "scheduler/forms/token_edit_form.h"
#include "scheduler/forms/token_render.h"

namespace {

// Makes the output folder on every call, then shows the widget and lets pending events run so it
// is laid out and painted before grab() copies it; a save that fails is reported along with its
// path.
void Shoot(QWidget& widget, const char* name) {
    QDir().mkpath(SIGN_SCREENSHOT_DIR);
    widget.show();
    QApplication::processEvents();
    const QString path = QString(SIGN_SCREENSHOT_DIR) + "/" + name + ".png";
    EXPECT_TRUE(widget.grab().save(path)) << path.toStdString();
}

// Runs the dialog's Execute and takes its picture while it is open.
std::function<void(QDialog&)> ShootAndClose(const char* name) {
    // The lambda keeps only the name pointer, so the name has to outlive the dialog's Execute,
    // which the string literals passed here do; reject() ends Execute so the test can go on to the
    // next dialog.
    return [name](QDialog& d) {
        Shoot(d, name);
        d.reject();
    };
}

TTokenList SampleTokens() {
    // A 160 x 100 list holding a text token, date-time tokens of formats 6 and 3, and a 16 x 16
    // picture; the text and date-time tokens are sized by AutoSizeToken before they are placed,
    // while the picture is given a 24 x 24 size directly.
    TTokenList list(160, 100);
    list.Name = "Lobby";
    auto text = std::make_unique<TTextToken>();
    text->Text = "WELCOME\r\nto the lobby";
    text->Alignment = tokenAlignCentre;
    text->Font.Color = 0x0000FFFF;  // yellow
    text->Font.Size = 10;
    AutoSizeToken(*text, TTokenMoment::Current());
    text->Left = 10;
    text->Top = 4;
    list.Add(std::move(text));
    auto time = std::make_unique<TDateTimeToken>();
    time->FormatId = 6;
    time->Font.Color = 0x0000FF00;
    time->Font.Size = 12;
    AutoSizeToken(*time, TTokenMoment::Current());
    time->Left = 30;
    time->Top = 50;
    list.Add(std::move(time));
    auto temp = std::make_unique<TDateTimeToken>();
    temp->FormatId = 3;
    temp->Font.Color = 0x00FF8080;
    AutoSizeToken(*temp, TTokenMoment::Current());
    temp->Left = 100;
    temp->Top = 80;
    list.Add(std::move(temp));
    auto picture = std::make_unique<TGraphicsToken>();
    TTokenPicture p;
    p.Width = p.Height = 16;
    // Every pixel is opaque with blue 0xC0, red grows by 16 per column and green by 16 per row;
    // for example, i = 17 (row 1, column 1) gives 0xFF1010C0.
    for (int i = 0; i < 256; ++i)
        p.Pixels.push_back(0xFF000000u | ((i % 16) * 16u << 16) | ((i / 16) * 16u << 8) | 0xC0u);
    picture->AddFrame(p);
    picture->Left = 8;
    picture->Top = 70;
    picture->Width = 24;
    picture->Height = 24;
    list.Add(std::move(picture));
    return list;
}

TEST(Screenshots, EveryDialog) {
    TFormsFixture f;
    TTokenEditForm editor;
    // The forms reach the token editor through this shared pointer, which is set back to nullptr
    // at the end of the test, while editor is still alive.
    SetSharedTokenEditor(&editor);

    TTokenList tokens = SampleTokens();
    f.Then([&](QDialog& d) {
        // View pixels are twice the sign's, so this press hits sign point (35, 55), five pixels in
        // from the corner of the token placed at 30, 50; TimerTick lets the editor bring its panel
        // up to date before the picture is taken.
        QTest::mousePress(editor.View, Qt::LeftButton, {}, QPoint(70, 110));
        QTest::mouseRelease(editor.View, Qt::LeftButton, {}, QPoint(70, 110));
        editor.TimerTick();
        Shoot(d, "token_edit_form");
        d.reject();
    });
    editor.Execute(tokens);

    TDateTimeInputForm dateTime;
    Scheduledata entry;
    // The same dialog is shot three times, with entry.Name holding first a file path, then a
    // token-list text, then a sequence text, and the trigger changed along with it.
    entry.Name = "C:\\Messages\\Opening.Z99";
    entry.SetTriggerBetween(60, 80);
    f.Then(ShootAndClose("date_time_input_form_file"));
    dateTime.Execute(entry, ".Z99");
    entry.Name = tokens.SaveToString();
    entry.TriggerKind = kTriggerAbove;
    entry.TriggerValue = 90;
    f.Then(ShootAndClose("date_time_input_form_token"));
    dateTime.Execute(entry, ".Z99");
    TSequence seq;
    seq.Name = "Morning";
    seq.Add("C:\\Messages\\Opening.Z99");
    seq.Add(tokens.SaveToString());
    seq.Add("C:\\Messages\\Closing.Z99");
    entry.Name = seq.SaveToString();
    entry.TriggerKind = kTriggerNone;
    f.Then(ShootAndClose("date_time_input_form_sequence"));
    dateTime.Execute(entry, ".Z99");

    TTimeInputForm time;
    std::string start = "08:00:00", end = "17:30:00", name = "C:\\Messages\\Opening.Z99";
    f.Then(ShootAndClose("time_input_form_file"));
    time.Execute(start, end, name);
    name = seq.SaveToString();
    f.Then(ShootAndClose("time_input_form_sequence"));
    time.Execute(start, end, name);

    TInputMonthForm month;
    int m = 0;
    f.Then(ShootAndClose("input_month_form"));
    month.Execute(m);

    THotkeyEditForm hotkey;
    HotkeyItem slot{"C:\\Messages\\Alarm.S99", 3};
    f.Then(ShootAndClose("hotkey_edit_form"));
    hotkey.Execute(slot);

    TAboutBox about;
    f.Then(ShootAndClose("about_box"));
    about.Execute();

    TFileSelect files;
    // Both files are written before SetFolder lists the folder, and the first is added to the send
    // list, so the picture shows both lists filled.
    f.Write("intro.avi");
    f.Write("logo.gif");
    files.SetFolder(QString::fromStdString(f.folder));
    files.FileList->item(0)->setSelected(true);
    QTest::mouseClick(files.AddButton, Qt::LeftButton);
    f.Then(ShootAndClose("file_select"));
    files.Execute();

    TPositionChangeForm position;
    f.Then(ShootAndClose("position_change_form"));
    position.Execute();

    // The message box is shot after Prepare alone, without Execute: Shoot shows it itself, so no
    // callback is queued with Then.
    TMyMessageBox box;
    box.Prepare(" Do you want to save this file?", "WARNING", 3);
    Shoot(box, "my_message_box_question");
    box.Prepare("End Time/Date must be after the Start", "ERROR", 0);
    Shoot(box, "my_message_box_error");
    SetSharedTokenEditor(nullptr);
}

}  // namespace
