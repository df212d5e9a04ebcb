// The sign dialogs in French: every caption, label, button, group, tab and
// column header translated and wide enough for its text, in a dialog opened
// in French and in one that was open when the language changed; and their
// messages.
#include <gtest/gtest.h>

#include <QDir>
#include <QLocale>
#include <QTabWidget>
#include <QTranslator>
#include <functional>
#include <memory>

#include "base/report.h"
#include "schedlink/forms/brightness_form.h"
#include "schedlink/forms/change_sign_position_form.h"
#include "schedlink/forms/change_sign_size_form.h"
#include "schedlink/forms/password_form.h"
#include "schedlink/forms/passwords_setup_form.h"
#include "schedlink/forms/play_image_form.h"
#include "schedlink/forms/play_info_form.h"
#include "schedlink/forms/qel_sign_info_form.h"
#include "schedlink/forms/remote_file_form.h"
#include "schedlink/forms/remote_schedule_form.h"
#include "schedlink/forms/select_disk_form.h"
#include "schedlink/forms/set_sign_id_form.h"
#include "schedlink/forms/set_time_date_form.h"
#include "schedlink/forms/sign_dialog_connection.h"
#include "schedlink/forms/sign_dialog_texts.h"
#include "schedlink/forms/sign_info_form.h"
#include "schedlink/forms/transmite_setup_form.h"
#include "schedlink/forms/upload_form.h"
#include "schedlink/windows/tests/forms_test_support.h"

using namespace forms_test;

namespace {

struct TFormCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
};

// Levels by schedule: the schedule's periods and table are shown.
BrightnessSettings& Brightness() {
    static BrightnessSettings settings = [] {
        BrightnessSettings s(EncodeDate(2024, 6, 15));
        s.SignLevel = -2;
        return s;
    }();
    return settings;
}

// A sign's record as the local sign reports it.
TSignInfoBlock Report() {
    TSignInfoBlock b;
    b.Width = 80;
    b.Height = 16;
    b.SignType = 256;
    b.KernelVersion = "6.1.0";
    b.PlayerVersion = "V1.941    2014.05.19";
    b.BaudRate = 9600;
    b.TemperatureC = "25.0";
    b.TemperatureF = "77.0";
    b.OnboardTemperature = -999;
    b.Year = 2026, b.Month = 11, b.Day = 22, b.Hour = 14, b.Minute = 7;
    b.IpAddress = "127.0.0.1";
    b.PlayingFile = "SHOW.S8H";
    return b;
}

const TFormCase kForms[] = {
    {"brightness",
     [] {
         auto f = std::make_unique<TBrightnessForm>();
         f->SetSettings(&Brightness());
         return std::unique_ptr<QWidget>(std::move(f));
     }},
    {"sign_position", [] { return std::unique_ptr<QWidget>(new TChangeSignPositionForm); }},
    {"sign_size", [] { return std::unique_ptr<QWidget>(new TChangeSignSizeForm); }},
    {"password", [] { return std::unique_ptr<QWidget>(new TPasswordForm); }},
    {"passwords_setup", [] { return std::unique_ptr<QWidget>(new TPasswordsSetupForm); }},
    {"play_image", [] { return std::unique_ptr<QWidget>(new TPlayImageForm); }},
    {"play_info", [] { return std::unique_ptr<QWidget>(new TPlayInfoForm); }},
    {"qel_sign_info",
     [] {
         auto f = std::make_unique<TQelSignInfoForm>();
         f->ShowReport(Report());
         return std::unique_ptr<QWidget>(std::move(f));
     }},
    {"remote_files",
     [] {
         auto f = std::make_unique<TRemoteFileForm>();
         f->ShowRemoteList({{"Movie/SHOW.S8H", 10342, 0}});
         f->SetLocalFolder(QDir::tempPath().toStdString(), "*.S8H");
         return std::unique_ptr<QWidget>(std::move(f));
     }},
    {"remote_schedule", [] { return std::unique_ptr<QWidget>(new TRemoteScheduleForm); }},
    {"select_disk",
     [] {
         auto f = std::make_unique<TSelectDiskForm>();
         f->FillDrives({{"/media/user/USB", "USB"}});
         return std::unique_ptr<QWidget>(std::move(f));
     }},
    {"sign_id", [] { return std::unique_ptr<QWidget>(new TSetSignIDForm); }},
    {"time_date",
     [] {
         auto f = std::make_unique<TSetTimeDate>();
         f->FillZoneList();
         f->SelectZone(0);
         return std::unique_ptr<QWidget>(std::move(f));
     }},
    {"sign_status", [] { return std::unique_ptr<QWidget>(new TSignInfoForm); }},
    {"connection",
     [] {
         auto f = std::make_unique<TTransmiteSetupForm>();
         f->UseInternetCheck->setChecked(true);
         f->ApplyVisibility();
         return std::unique_ptr<QWidget>(std::move(f));
     }},
    {"connection_modem",
     [] {
         auto f = std::make_unique<TTransmiteSetupForm>();
         f->UseModemCheck->setChecked(true);
         f->ApplyVisibility();
         return std::unique_ptr<QWidget>(std::move(f));
     }},
    {"ftp_upload", [] { return std::unique_ptr<QWidget>(new TformUpload); }},
};

// What `look` finds on the shown form, and on every page of its tabs shown
// in turn (each page's findings passed to `keep` with the page number).
template <class Look, class Keep>
void OnEveryPage(QWidget& form, Look look, Keep keep) {
    keep(-1, look());
    for (QTabWidget* tabs : form.findChildren<QTabWidget*>()) {
        const int current = tabs->currentIndex();
        for (int page = 0; page < tabs->count(); ++page) {
            tabs->setCurrentIndex(page);
            QApplication::processEvents();
            keep(page, look());
        }
        tabs->setCurrentIndex(current);
    }
}

// The texts of the shown form, with every page of its tabs.
std::map<std::string, QString> FormTexts(QWidget& form) {
    std::map<std::string, QString> texts;
    OnEveryPage(form, [&form] { return ShownTexts({&form}); },
                [&texts](int page, const std::map<std::string, QString>& found) {
                    for (const auto& [where, text] : found)
                        texts[page < 0 ? where : "page " + std::to_string(page) + " " + where] = text;
                });
    return texts;
}

std::vector<std::string> FormCutOff(QWidget& form) {
    std::vector<std::string> cut;
    OnEveryPage(form, [&form] { return CutOffTexts({&form}); },
                [&cut](int, const std::vector<std::string>& found) { cut.insert(cut.end(), found.begin(), found.end()); });
    return cut;
}

// Texts that read the same in both languages: among them the folder the
// file manager lists.
// The port names, the schedule's Saturday letter and "Mode", and the used
// slots' mark read the same too.
const std::set<QString> kSame = [] {
    std::set<QString> same{"", "OK", "<==", "==>", "Africa/Abidjan", "IP", "PC", "(256..65535)", "Total :",
                           "/media/user/USB [USB]", "Movie/SHOW.S8H", "Auto", QDir::tempPath(), "S", "Mode", "x"};
    for (int port = 1; port <= 8; ++port) same.insert(QString("COM%1").arg(port));
    return same;
}();

class FrenchFormsTest : public ::testing::TestWithParam<TFormCase> {
protected:
    void SetUp() override {
        EnsureApplication();
        ASSERT_TRUE(french.load(SCHEDLINK_FORMS_TRANSLATION));
    }
    void TearDown() override { QCoreApplication::removeTranslator(&french); }
    QTranslator french;
};

TEST_P(FrenchFormsTest, LeavesNoEnglishTextAndEveryTextFits) {
    std::unique_ptr<QWidget> open = GetParam().make();
    open->show();
    QApplication::processEvents();
    const std::map<std::string, QString> english = FormTexts(*open);
    EXPECT_EQ(FormCutOff(*open), std::vector<std::string>{});

    // A dialog open when the language changes follows it ...
    QCoreApplication::installTranslator(&french);
    QApplication::processEvents();
    EXPECT_EQ(StillEnglish(english, FormTexts(*open), kSame), std::vector<std::string>{});

    // ... and one opened in French, on a desktop in French (its calendars
    // name the days and months in French), is all French, every text
    // fitting.
    const QLocale desktop;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    std::unique_ptr<QWidget> fresh = GetParam().make();
    fresh->show();
    QApplication::processEvents();
    const std::map<std::string, QString> translated = FormTexts(*fresh);
    EXPECT_EQ(translated.size(), english.size());
    EXPECT_EQ(StillEnglish(english, translated, kSame), std::vector<std::string>{});
    EXPECT_EQ(FormCutOff(*fresh), std::vector<std::string>{});
    QLocale::setDefault(desktop);
#ifdef SCREENSHOT_DIR
    QDir().mkpath(SCREENSHOT_DIR);
    fresh->grab().save(QString(SCREENSHOT_DIR) + "/fr_schedlink_" + GetParam().name + ".png");
#endif

    // Back in English, the open dialog reads as before.
    QCoreApplication::removeTranslator(&french);
    QApplication::processEvents();
    const std::map<std::string, QString> back = FormTexts(*open);
    for (const auto& [where, text] : english) EXPECT_EQ(back.at(where).toStdString(), text.toStdString()) << where;
}

INSTANTIATE_TEST_SUITE_P(SignDialogs, FrenchFormsTest, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<TFormCase>& info) { return std::string(info.param.name); });

// Every line of the sign's report in French, its figures, names and the
// sign's own texts kept; each state word in French.
TEST_F(FrenchFormsTest, TheSignReportIsFrenchInEveryLine) {
    QCoreApplication::installTranslator(&french);
    TQelSignInfoForm form;
    auto lines = [&form](const TSignInfoBlock& block) {
        form.ShowReport(block);
        return form.Memo->toPlainText().split('\n');
    };
    TSignInfoBlock b = Report();
    b.MemoryTotalKb = 1024;
    b.StorageFreeKb = 77;
    const QStringList off = lines(b);
    ASSERT_EQ(off.size(), 29);
    EXPECT_EQ(off[0].toStdString(), "Date : 2026.11.22");
    EXPECT_EQ(off[1].toStdString(), "Heure : 14:07:00");
    EXPECT_EQ(off[2].toStdString(), "Type d'enseigne : 100  (MONO)");
    EXPECT_EQ(off[21].toStdString(), "Mémoire totale : 1024 Ko");
    EXPECT_EQ(off[24].toStdString(), "Disque libre : 77 Ko");
    EXPECT_EQ(off[26].toStdString(), "État marche/arrêt : ARRÊT");
    EXPECT_EQ(off[27].toStdString(), "Contrôle CRC32 de l'EEPROM :  ERREUR");
    EXPECT_EQ(off[28].toStdString(), "Contrôle de la carte SD :  ERREUR");
    b.DisplayOn = true;
    b.SettingsValid = true;
    b.StorageCard = true;
    const QStringList on = lines(b);
    ASSERT_EQ(on.size(), 29);
    EXPECT_EQ(on[26].toStdString(), "État marche/arrêt : MARCHE");
    EXPECT_EQ(on[27].toStdString(), "Contrôle CRC32 de l'EEPROM :  OK");
    EXPECT_EQ(on[28].toStdString(), "Contrôle de la carte SD :  OK");
    QCoreApplication::removeTranslator(&french);
}

// The remote schedule's caption row and mode cells are French, with each
// day's own letter, and English again after the language changes back.
TEST_F(FrenchFormsTest, RemoteScheduleCaptionsFollowTheLanguage) {
    QCoreApplication::installTranslator(&french);
    TRemoteScheduleForm form;
    ScheduleList list;
    Scheduledata entry;
    entry.Name = "SHOW.S8B";
    list.Add(entry);
    form.ShowSchedule(list);
    auto captions = [&form] {
        QStringList row;
        for (int c = 1; c < 14; ++c) row << form.EditGrid->item(0, c)->text();
        return row.join("|").toStdString();
    };
    EXPECT_EQ(captions(), "Date de début|Date de fin|Heure de début|Heure de fin|D|L|M|M|J|V|S|Mode|Nom du fichier");
    // The entries' mode cells speak the language too.
    EXPECT_EQ(form.EditGrid->item(1, 12)->text().toStdString(), "Quotidien");
    QCoreApplication::removeTranslator(&french);
    QApplication::processEvents();
    EXPECT_EQ(captions(), "Start date|End date|Start time|End time|S|M|T|W|T|F|S|Mode|File name");
    EXPECT_EQ(form.EditGrid->item(1, 12)->text().toStdString(), "Daily");
}

// The remote schedule's dates: month first in English, as the table always
// wrote them, day first in French, following the language both ways.
TEST_F(FrenchFormsTest, RemoteScheduleDatesFollowTheLanguage) {
    TRemoteScheduleForm form;
    ScheduleList list;
    Scheduledata entry;
    entry.Name = "SHOW.S8B";
    entry.StartDate = EncodeDate(2026, 1, 2);
    entry.EndDate = EncodeDate(9999, 12, 31);
    list.Add(entry);
    form.ShowSchedule(list);
    auto dates = [&form] {
        return (form.EditGrid->item(1, 1)->text() + "|" + form.EditGrid->item(1, 2)->text()).toStdString();
    };
    EXPECT_EQ(dates(), "01.02.2026|12.31.9999");
    QCoreApplication::installTranslator(&french);
    QApplication::processEvents();
    EXPECT_EQ(dates(), "02.01.2026|31.12.9999");
    // A table filled in French is day first from the start.
    form.ShowSchedule(list);
    EXPECT_EQ(dates(), "02.01.2026|31.12.9999");
    QCoreApplication::removeTranslator(&french);
    QApplication::processEvents();
    EXPECT_EQ(dates(), "01.02.2026|12.31.9999");
}

// The remote schedule's Save As with nothing to save says why in French.
TEST_F(FrenchFormsTest, RemoteScheduleSaveAsWithNothingToSaveSaysWhyInFrench) {
    QCoreApplication::installTranslator(&french);
    TRemoteScheduleForm form;
    form.AskSaveName = [] { return std::string(); };
    std::vector<std::string> shown;
    SetReportHandler([&](const std::string& text, const std::string& caption, TReportIcon) {
        shown.push_back(caption + "|" + text);
    });
    form.SaveBtn->click();
    form.RefreshBtnClick();
    form.SaveBtn->click();
    SetReportHandler(nullptr);
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "INFO|Aucun programme n'a été lu de l'enseigne : il n'y a rien à enregistrer.",
                         "INFO|Le programme de l'enseigne est vide : il n'y a rien à enregistrer.",
                     }));
}

// The messages of the dialogs go to the program's message box in French,
// with the names in them kept as they are.
TEST_F(FrenchFormsTest, MessagesAreTranslated) {
    QCoreApplication::installTranslator(&french);
    TRecordingDialogUi ui;
    TSendFilesContext context;
    context.Ui = &ui;
    ShowDialogMessage(context, "Wrong Password", "ERROR");
    ShowDialogMessage(context, "Movie/SHOW.S8H delete Error...", "ERROR");
    ShowDialogMessage(context, "Movie/SHOW.S8H is deleted...", "INFO");
    ShowDialogMessage(context, "Wrong version!!  need signplayer V1.200 and above...", "ERROR");
    EXPECT_EQ(ui.messages, (std::vector<std::string>{
                               "ERREUR|Mot de passe incorrect",
                               "ERREUR|Erreur à la suppression de Movie/SHOW.S8H...",
                               "INFO|Movie/SHOW.S8H est supprimé...",
                               "ERREUR|Mauvaise version !! Il faut signplayer V1.200 ou plus récent...",
                           }));

    TSetSignIDForm id;
    std::vector<std::string> shown;
    id.ShowMessage = [&](const std::string& text, const std::string& caption) { shown.push_back(caption + "|" + text); };
    id.NewIDEdit->setText("12");
    id.bsSkinButton1->click();
    EXPECT_EQ(shown, std::vector<std::string>{"ERREUR|L'ID doit être au moins 256..."});
    EXPECT_EQ(SignDialogMessage("'abc' is not a valid integer value"), "'abc' n'est pas un nombre entier valide");
}

}  // namespace
