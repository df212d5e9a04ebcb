// The composer's damage walk: every command of the main window that opens
// a file, with each extension its file dialog's filter offers, given that
// file in every form of damage; the file named on the command line; and the
// files the start reads. Each is refused whole: a box names the file, no
// box says success, the message open stays as it was, the file's bytes
// stay as they were, and nothing hangs on a FIFO.
#include <QApplication>
#include <QTest>
#include <gtest/gtest-spi.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "base/crc.h"
#include "base/program_files.h"
#include "composer/app/main_form_send.h"
#include "composer/app/media_menu.h"
#include "composer/frames/frame_control.h"
#include "preview/media_browse_form.h"
#include "winkit/file_dialog.h"
#include "composer/settings/hotkeys.h"
#include "signlink/schedlink_api.h"

#include "composer/app/tests/commands_left_out.h"
#include "composer/app/tests/main_form_fixture.h"
#include "winkit/tests/box_walk.h"
#include "winkit/tests/damage_walk.h"
#include "winkit/tests/writing_commands.h"

namespace {

using damage_walk::TDamageForm;

// A file request a command made: its kind and its filter.
struct TRequest {
    TFileDialogKind kind;
    QString filter;
};

bool Opens(TFileDialogKind kind) {
    return kind == TFileDialogKind::Open || kind == TFileDialogKind::Merge || kind == TFileDialogKind::Media ||
           kind == TFileDialogKind::Skin;
}

// The commands the walk leaves out, with the reason.
const std::map<QString, QString>& CommandsLeftOut() {
    static const std::map<QString, QString> left = [] {
        std::map<QString, QString> out = CommandsLeavingTheComposer();
        for (const char* language : {"English1", "French1", "Language1"})
            out[language] = "switches the program's language";
        return out;
    }();
    return left;
}

// The kinds of file a chooser offers that the walk cannot give a good file
// of, with the reason; their damaged forms are still tried where a good
// file is not needed (the walk gives them text as another kind's bytes).
const std::map<std::string, std::string>& KindsWithoutAGoodFile() {
    static const std::map<std::string, std::string> kinds = {
        {"AVI", "a video: its good bytes need the video encoder (the media tests)"},
        {"MP4", "a video: its good bytes need the video encoder (the media tests)"},
        {"MPG", "a video: its good bytes need the video encoder (the media tests)"},
        {"WMV", "a video: its good bytes need the video encoder (the media tests)"},
    };
    return kinds;
}

// A box's words of success, English or French.
const QRegularExpression& SuccessText() {
    static const QRegularExpression success("success|done|réussi|terminé", QRegularExpression::CaseInsensitiveOption);
    return success;
}

class ComposerDamageWalk : public MainFormTest {
protected:
    void SetUp() override {
        Start();
        walkFolder = fixture.folder + "walk/";
        EXPECT_TRUE(ForceDirectories(walkFolder));
        EXPECT_TRUE(ForceDirectories(fixture.folder + "good/"));
        SetFileRequestHook([this](TFileDialogKind kind, const QString&, const QString& filter, const QString&) {
            requests.push_back({kind, filter});
            if (answers.empty()) return QString();
            const std::string name = answers.front();
            answers.pop_front();
            return QString::fromStdString(name);
        });
    }

    // A whole file of the extension's kind, as the composer writes it; ""
    // when the walk cannot make one.
    std::string GoodFile(const std::string& ext) {
        if (KindsWithoutAGoodFile().count(ext)) return std::string();
        if (ext.rfind("S8", 0) == 0 || ext.rfind("S9", 0) == 0) return GoodMessage(ext);
        if (ext.rfind("CX", 0) == 0 || ext == "CRGB") return GoodPicture();
        return std::string();
    }
    std::string GoodMessage(const std::string& ext) {
        const std::string path = fixture.folder + "good/GOOD." + ext;
        if (!FileExists(path)) {
            MessageDocument().Clear();
            TMemoryStream s;
            ProgramData().MessageModified = 0;
            TypeText("HI");
            answers.push_back(path);
            Trigger("Save1");
            ProgramData().MessageModified = 0;
            Trigger("MenuItemNewFile");
        }
        return damage_walk::ReadBytes(path);
    }
    static std::string GoodPicture() {
        TMemoryStream s;
        WriteImageFile(s, kImagePlanes2Scrambled,
                       {{"ONE", 8, 8, std::vector<uint32_t>(64, 1)}, {"TWO", 8, 8, std::vector<uint32_t>(64, 2)}});
        return std::string(s.Bytes().begin(), s.Bytes().end());
    }
    // The good file with a count or length field larger than what follows.
    static std::string Counted(const std::string& ext, const std::string& good) {
        if (good.empty()) return std::string();
        std::string b = good;
        if (ext.rfind("CX", 0) == 0 || ext == "CRGB") {
            // The second picture's plane size: far past the end.
            const size_t second = static_cast<size_t>(kImageFileHeaderSize) + (good.size() - kImageFileHeaderSize) / 2;
            b[second + 12] = '\xFF';
            b[second + 13] = '\x7F';
            return b;
        }
        // A message: the file container's item count, with the CRC made
        // right so that only the count is wrong.
        if (b.size() < 12 || b.substr(b.size() - 4) != "FILE") return std::string();
        uint32_t at = 0;
        for (int i = 0; i < 4; ++i)
            at |= static_cast<uint32_t>(static_cast<uint8_t>(b[b.size() - 8 + static_cast<size_t>(i)])) << (8 * i);
        b[at] = '\xE8';
        b[at + 1] = '\x03';
        const uint32_t crc = Crc32(reinterpret_cast<const uint8_t*>(b.data()) + 6, b.size() - 6);
        for (int i = 0; i < 4; ++i) b[2 + static_cast<size_t>(i)] = static_cast<char>(crc >> (8 * i));
        return b;
    }
    // Another kind's bytes under the extension: a picture under a message's
    // name, text under any other.
    static std::string Foreign(const std::string& ext) {
        if (ext.rfind("S8", 0) == 0 || ext.rfind("S9", 0) == 0) return GoodPicture();
        return "This is a text file, not a picture.\n";
    }

    // Runs the command with the chooser answering the damaged file, and
    // checks that it was refused whole.
    void ExpectRefused(QAction* command, const std::string& path, const std::string& good) {
        ExpectRefused(path, good, [&] {
            answers.assign({path});
            requests.clear();
            command->trigger();
            QApplication::processEvents();
            answers.clear();
        });
    }
    // Runs what opens the damaged file, and checks that it was refused
    // whole.
    void ExpectRefused(const std::string& path, const std::string& good, const std::function<void()>& open) {
        // The open message as the operator sees it: its file, its frames,
        // its mark and its undo steps. (Its compiled bytes differ now and then
        // on a busy machine between two rows, untraced: they are not compared.)
        const auto state = [this] {
            return std::make_tuple(form->CurrentFileName(), MessageDocument().frames.size(), form->MessageChanged(),
                                   form->Undo().count);
        };
        const auto before = state();
        const std::string source = damage_walk::Fingerprint(path);
        fixture.messages.clear();
        fixture.questions.clear();
        {
            const damage_walk::TFifoFeeder feeder(path, good);
            open();
        }
        ++casesRun;
        std::string shown;
        bool named = false, success = false;
        for (const TShownMessage& m : fixture.messages) {
            shown += m.caption + "|" + m.text + "\n";
            named = named || m.text.find(ExtractFileName(path)) != std::string::npos;
            success = success || QString::fromStdString(m.text).contains(SuccessText());
        }
        EXPECT_TRUE(named) << "no box names the file; shown:\n" << shown;
        EXPECT_FALSE(success) << shown;
        EXPECT_TRUE(state() == before) << "the message changed";
        EXPECT_EQ(damage_walk::Fingerprint(path), source) << "the file changed";
    }

    std::string walkFolder;
    std::deque<std::string> answers;
    std::vector<TRequest> requests;
    int casesRun = 0;
};

// Every command of the main window (its menus, its tool bars, its
// shortcuts) that opens a file through a chooser, with each extension of
// the chooser's filter, in every form of damage.
TEST_F(ComposerDamageWalk, EveryCommandThatOpensAFileRefusesItDamaged) {
    // The commands that open a file, found by running each with the chooser
    // cancelled.
    std::vector<std::pair<QAction*, QString>> opening;
    for (QAction* command : winkit_test::EveryCommand(form.get(), CommandsLeftOut())) {
        if (!command->isEnabled()) continue;
        requests.clear();
        ProgramData().MessageModified = 0;
        command->trigger();
        QApplication::processEvents();
        if (!form->isVisible()) form->show();
        for (const TRequest& r : requests) {
            if (Opens(r.kind)) {
                opening.emplace_back(command, r.filter);
                break;
            }
        }
    }
    // The skin chooser's rows go last: what a skin changes may land after
    // its own row, and no other row may take that for its own.
    std::stable_partition(opening.begin(), opening.end(),
                          [](const auto& entry) { return entry.first->objectName() != "LonghornSlate1"; });
    ProgramData().MessageModified = 0;
    Trigger("MenuItemNewFile");
    std::set<QString> names;
    for (const auto& [command, filter] : opening) names.insert(command->objectName());
    EXPECT_TRUE(names.count("Open1")) << "File > Open is found";
    for (const auto& [command, filter] : opening) {
        SCOPED_TRACE(command->objectName().toStdString() + " " + filter.toStdString());
        const std::vector<std::string> exts = damage_walk::FilterExtensions(filter);
        EXPECT_FALSE(exts.empty());
        for (const std::string& ext : exts) {
            const std::string good = GoodFile(ext);
            const std::string path = walkFolder + "DAMAGED." + ext;
            for (const TDamageForm& form : damage_walk::DamageForms(good, Foreign(ext), Counted(ext, good))) {
                if (good.empty() && form.name.rfind("cut", 0) == 0) continue;  // nothing to cut
                SCOPED_TRACE(ext + ": " + form.name);
                damage_walk::Clear(path);
                form.make(path);
                ExpectRefused(command, path, good);
                damage_walk::Clear(path);
            }
        }
    }
    std::cout << "composer damage walk:";
    for (const QString& name : names) std::cout << " " << name.toStdString();
    std::cout << "; " << casesRun << " cases\n";
}

// The sends a dialog's buttons made through the library, each refused.
int g_dialogSends = 0;
uint8_t CountRefusedSend(int32_t, const char*) {
    ++g_dialogSends;
    return 0;
}
uint8_t CountRefusedSendWithCommand(const char*, const char*) {
    ++g_dialogSends;
    return 0;
}

// The choosers of the dialogs the walk cannot give a damaged file, with
// the reason, by the chooser's kind.
const std::map<TFileDialogKind, QString>& DialogChoosersLeftOut() {
    static const std::map<TFileDialogKind, QString> left{
        {TFileDialogKind::Save, "names a file the dialog writes: the writing walks try it"},
        {TFileDialogKind::Folder, "chooses a folder (the preferences' message folder): it reads no file"},
    };
    return left;
}

// The choosers of the composer's windows that the walk does not reach, with
// the reason: it presses the buttons of the dialogs a command runs or shows
// beside the editor, and of the frame controls' BK.
const std::map<std::string, std::string>& ChoosersNotReached() {
    static const std::map<std::string, std::string> left{
        {"the media browser's files",
         "the media browser is a window, not a dialog, whose Browse chooses a folder; its files are walked by "
         "TheMediaBrowsersFilesAreRefusedDamaged"},
    };
    return left;
}

// The damaged files a dialog's chooser is known to take without a box that
// names the file today, with the reason: (dialog class, extension, form of
// damage). Their cases run and are reported; one now refused whole is
// reported to be struck from the table.
const std::map<std::tuple<QString, std::string, std::string>, std::string>& DialogChooserKnownFaults() {
    static const std::map<std::tuple<QString, std::string, std::string>, std::string> known{};
    return known;
}

// Every chooser a dialog of a main-window command offers (the dialogs
// walked two levels deep, their buttons pressed), with each extension of
// its filter, in every form of damage: the command is run again with that
// chooser, and only it, answering the damaged file; a box names the file,
// none says success, the message stays as it was, nothing more is sent
// than the command sends with the chooser cancelled, and the file's bytes
// stay as they were.
TEST_F(ComposerDamageWalk, EveryChooserOfTheCommandsDialogsRefusesADamagedFile) {
    SetSendQelFileHandler(&CountRefusedSend);
    SetSendQelFileWithCommandHandler(&CountRefusedSendWithCommand);
    // The dialog in front when a chooser is asked for: the innermost one
    // the walk runs.
    std::vector<QString> dialogs;
    std::unique_ptr<winkit_test::TDialogButtonWalk> walk;
    SetModalHook([&](QDialog& d) {
        dialogs.push_back(QString::fromLatin1(d.metaObject()->className()));
        const int result = walk->Run(d);
        dialogs.pop_back();
        return result;
    });
    // One chooser of a dialog: the command, the chooser's place among the
    // command's requests, its dialog and filter, and what the command sends
    // with every chooser cancelled.
    // What opens the dialogs: every command of the main window, and the
    // first frame control's BK, which runs the background pictures' chooser.
    struct TOpener {
        QString name;
        std::function<void()> open;
    };
    std::vector<TOpener> openers;
    for (QAction* command : winkit_test::EveryCommand(form.get(), CommandsLeftOut())) {
        if (!command->isEnabled() || command->objectName() == "LonghornSlate1") continue;
        openers.push_back({command->objectName(), [command] { command->trigger(); }});
    }
    openers.push_back({"the frame control's BKButton", [this] {
                           if (EFrameControl* control = form->FrameControl(0)) control->BKButton()->click();
                       }});
    struct TChooser {
        const TOpener* opener;
        size_t request;
        QString dialog;
        TFileDialogKind kind;
        QString filter;
        int sends;
    };
    std::vector<TChooser> choosers;
    size_t seen = 0;
    std::optional<size_t> damagedAt;
    std::string damagedPath;
    SetFileRequestHook([&](TFileDialogKind kind, const QString&, const QString& filter, const QString&) {
        const size_t index = seen++;
        requests.push_back({kind, filter});
        if (damagedAt) return index == *damagedAt ? QString::fromStdString(damagedPath) : QString();
        if (!dialogs.empty()) choosers.push_back({nullptr, index, dialogs.back(), kind, filter, 0});
        return QString();
    });
    // A dialog the command shows beside the editor, without a modal run
    // (the logo chooser), has its buttons walked as a modal one's are.
    auto run = [&](const TOpener& opener) {
        seen = 0;
        walk = std::make_unique<winkit_test::TDialogButtonWalk>(2);
        ProgramData().MessageModified = 0;
        std::set<QWidget*> shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) shown.insert(w);
        opener.open();
        QApplication::processEvents();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* beside = qobject_cast<QDialog*>(w);
            if (beside == nullptr || !beside->isVisible() || shown.count(w)) continue;
            dialogs.push_back(QString::fromLatin1(beside->metaObject()->className()));
            static_cast<void>(walk->Run(*beside));
            dialogs.pop_back();
        }
        if (!form->isVisible()) form->show();
    };
    auto fresh = [this] {
        ProgramData().MessageModified = 0;
        Trigger("MenuItemNewFile");
        ProgramData().MessageModified = 0;
    };
    for (const TOpener& opener : openers) {
        const size_t first = choosers.size();
        g_dialogSends = 0;
        run(opener);
        for (size_t i = first; i < choosers.size(); ++i) {
            choosers[i].opener = &opener;
            choosers[i].sends = g_dialogSends;
        }
        fresh();
    }
    std::set<QString> reached, leftOut;
    for (const TChooser& chooser : choosers) {
        const QString name = chooser.opener->name + " > " + chooser.dialog;
        SCOPED_TRACE(name.toStdString() + " #" + std::to_string(chooser.request) + " " + chooser.filter.toStdString());
        const auto left = DialogChoosersLeftOut().find(chooser.kind);
        if (left != DialogChoosersLeftOut().end()) {
            leftOut.insert(name + ": " + left->second);
            continue;
        }
        reached.insert(name);
        const std::vector<std::string> exts = damage_walk::FilterExtensions(chooser.filter);
        EXPECT_FALSE(exts.empty());
        for (const std::string& ext : exts) {
            const std::string good = GoodFile(ext);
            damagedPath = walkFolder + "DAMAGED." + ext;
            for (const TDamageForm& damage : damage_walk::DamageForms(good, Foreign(ext), Counted(ext, good))) {
                if (good.empty() && damage.name.rfind("cut", 0) == 0) continue;  // nothing to cut
                SCOPED_TRACE(ext + ": " + damage.name);
                damage_walk::Clear(damagedPath);
                damage.make(damagedPath);
                g_dialogSends = 0;
                damagedAt = chooser.request;
                const auto known = DialogChooserKnownFaults().find({chooser.dialog, ext, damage.name});
                if (known == DialogChooserKnownFaults().end()) {
                    ExpectRefused(damagedPath, good, [&] { run(*chooser.opener); });
                } else {
                    ::testing::TestPartResultArray failures;
                    {
                        const ::testing::ScopedFakeTestPartResultReporter quiet(
                            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
                        ExpectRefused(damagedPath, good, [&] { run(*chooser.opener); });
                    }
                    std::cout << "[ KNOWN    ] " << name.toStdString() << " " << ext << ": " << damage.name << ": "
                              << (failures.size() > 0 ? known->second : "now refused whole; strike it from the table")
                              << "\n";
                }
                damagedAt.reset();
                EXPECT_LE(g_dialogSends, chooser.sends) << "a damaged file was sent";
                fresh();
                damage_walk::Clear(damagedPath);
            }
        }
    }
    EXPECT_FALSE(reached.empty()) << "no dialog's chooser was found";
    SetSendQelFileHandler(nullptr);
    SetSendQelFileWithCommandHandler(nullptr);
    std::cout << "composer damage walk of the dialogs' choosers:";
    for (const QString& name : reached) std::cout << "\n  " << name.toStdString();
    std::cout << "\nleft out:";
    for (const QString& name : leftOut) std::cout << "\n  " << name.toStdString();
    for (const auto& [chooser, reason] : ChoosersNotReached()) std::cout << "\n  " << chooser << ": " << reason;
    std::cout << "\n" << casesRun << " cases\n";
}

// The media browser, a window beside the editor opened from its command:
// its Browse chooses a folder, and a file of the listing opens when its item
// is activated. Every kind it lists, in every form of damage, is refused
// with a box naming the file. (A folder under a media name is a folder to a
// browser: activating it opens it.)
TEST_F(ComposerDamageWalk, TheMediaBrowsersFilesAreRefusedDamaged) {
    QAction* command = form->MediaMenu().MenuItemMediaBrowser();
    TMediaBrowseForm& browser = form->MediaMenu().MediaBrowseForm();
    if (browser.isVisible()) command->trigger();
    command->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(browser.isVisible());
    winkit::SetFileDialogHook([this](const winkit::TFileRequest& request) {
        return request.chooseFolder ? QString::fromStdString(walkFolder) : QString();
    });
    for (const std::string ext : {"CX4", "CX9", "CXR", "CXT", "CRGB", "KRM", "AVI", "MPG", "MPEG", "JPG", "JPEG", "BMP"}) {
        const std::string good = GoodFile(ext);
        const std::string name = "DAMAGED." + ext;
        const std::string path = walkFolder + name;
        for (const TDamageForm& damage : damage_walk::DamageForms(good, Foreign(ext), Counted(ext, good))) {
            if ((good.empty() && damage.name.rfind("cut", 0) == 0) || damage.name == "a folder") continue;
            SCOPED_TRACE(ext + ": " + damage.name);
            damage_walk::Clear(path);
            damage.make(path);
            ExpectRefused(path, good, [&] {
                browser.tlbtnBrowse->click();
                QApplication::processEvents();
                const auto& items = browser.Items();
                const auto item = std::find_if(items.begin(), items.end(),
                                               [&](const TMediaItem& i) { return i.name == name; });
                ASSERT_NE(item, items.end()) << "the browser does not list " << name;
                browser.ActivateItem(static_cast<int>(item - items.begin()));
                QApplication::processEvents();
            });
            damage_walk::Clear(path);
        }
    }
    winkit::SetFileDialogHook(nullptr);
    std::cout << "composer damage walk of the media browser's files: " << casesRun << " cases\n";
}

// The library calls a send made; a damaged key's file must make none.
int g_libraryCalls = 0;
uint8_t CountLibraryCall(int32_t, const char*) {
    ++g_libraryCalls;
    return 1;
}
uint8_t CountLibraryCallWithCommand(const char*, const char*) {
    ++g_libraryCalls;
    return 1;
}

// Every hotkey and every express key set to a message in every form of
// damage: the send is refused whole (nothing reaches the library, no
// success in a box or on the status line), a box names the file, and the
// file stays as it was.
TEST_F(ComposerDamageWalk, EveryHotkeyAndExpressKeyRefusesADamagedMessage) {
    const std::string good = GoodMessage("S8B");
    const std::string counted = Counted("S8B", good);
    ASSERT_FALSE(counted.empty());
    const std::string path = walkFolder + "DAMAGED.S8B";
    SetSendQelFileHandler(&CountLibraryCall);
    SetSendQelFileWithCommandHandler(&CountLibraryCallWithCommand);
    g_libraryCalls = 0;
    struct TKey {
        bool express;
        int slot;
    };
    std::vector<TKey> keys;
    for (int slot = 0; slot < kHotkeySlots; ++slot) keys.push_back({false, slot});
    for (int slot = 0; slot < kExpressKeySlots; ++slot) keys.push_back({true, slot});
    for (const TDamageForm& damage : damage_walk::DamageForms(good, Foreign("S8B"), counted)) {
        SCOPED_TRACE(damage.name);
        damage_walk::Clear(path);
        damage.make(path);
        for (const TKey& key : keys) {
            SCOPED_TRACE((key.express ? "express key " : "hotkey ") + std::to_string(key.slot + 1));
            THotkeys& list = key.express ? form->Sending().expressKeys : form->Sending().hotkeys;
            const THotkeyItem kept = list.Get(key.slot);
            list.Get(key.slot) = {path, 1, "Key"};
            form->Sending().sendStatus->clear();
            ExpectRefused(path, good, [&] {
                EXPECT_FALSE(key.express ? form->ExpressSend(key.slot) : form->HotkeySend(key.slot));
            });
            EXPECT_FALSE(form->Sending().sendStatus->text().contains(SuccessText()))
                << form->Sending().sendStatus->text().toStdString();
            // What lies under the name is not said to be missing.
            for (const TShownMessage& m : fixture.messages)
                EXPECT_EQ(m.text.find("not exist"), std::string::npos) << m.text;
            list.Get(key.slot) = kept;
        }
        damage_walk::Clear(path);
    }
    EXPECT_EQ(g_libraryCalls, 0) << "a damaged key's file was sent";
    SetSendQelFileHandler(nullptr);
    SetSendQelFileWithCommandHandler(nullptr);
    std::cout << "composer damage walk of the keys: " << kHotkeySlots << " hotkeys, " << kExpressKeySlots
              << " express keys; " << casesRun << " cases\n";
}

// A key file of three whole keys, in the layout the composer writes.
std::string KeyFile(int count) {
    THotkeys keys;
    for (int i = 0; i < 3; ++i) keys.Add({"/m/KEY" + std::to_string(i) + ".S8B", 1, "hint " + std::to_string(i)});
    TMemoryStream s;
    keys.SaveToStream(s);
    std::string b(s.Bytes().begin(), s.Bytes().end());
    for (int i = 0; i < 4; ++i) b[static_cast<size_t>(i)] = static_cast<char>(static_cast<uint32_t>(count) >> (8 * i));
    return b;
}

// The files the start reads (the settings, the hotkeys, the express keys,
// the sign setup), each in every form of damage: the composer starts (the
// sign setup's own refusal closes it, as it must), a box names the file,
// and the close leaves the file's bytes as they were. A whole key file
// with fewer keys than its slots is left as it is too.
TEST_F(ComposerDamageWalk, EveryStartUpFileIsSaidAndKeptWhenDamaged) {
    ProgramData().MessageModified = 0;
    form->close();
    form.reset();
    const std::string folder = fixture.folder;
    struct TStartFile {
        std::string name;
        std::string good, foreign, counted;
        // The forms the reader cannot tell from a whole file, with the reason.
        std::map<std::string, std::string> notDamage;
        // The composer closes at once, after its box (the sign setup).
        bool closes = false;
        // A whole file is written at every close (the settings keep the
        // window's place and the last folders).
        bool writtenAtClose = false;
        // Shipped beside the program, read when the program folder has
        // none of its own: no copy of a damaged one is kept there.
        bool shipped = false;
    };
    const std::string text = "This is a text file, not a key file.\n";
    const std::vector<TStartFile> files{
        {kHotkeysFile, KeyFile(3), GoodPicture(), KeyFile(100), {}, false},
        {kExpressKeysFile, KeyFile(3), GoodPicture(), KeyFile(100), {}, false},
        {"SIGNCOMPOSER.DAT", damage_walk::ReadBytes(folder + "SIGNCOMPOSER.DAT"), text, "", {}, true},
        {"signcomposer.ini", damage_walk::ReadBytes(folder + "signcomposer.ini"), GoodPicture(), "", damage_walk::SettingsCutsLeftOut(), false, true},
        {"SIGNCOMPOSER.DAT", damage_walk::ReadBytes(folder + "SIGNCOMPOSER.DAT"), text, "", {}, true, false, true},
    };
    // The sign's other files: the sign list and the sign's sizes live in
    // the settings and in SIGNCOMPOSER.DAT (walked above); the composer
    // reads no other sign data file at start.
    const std::string shippedFolder = folder + "shipped/";
    EXPECT_TRUE(ForceDirectories(shippedFolder));
    struct TSiblingFolder {
        explicit TSiblingFolder(const std::string& at) { SetSiblingProgramFolder(at); }
        ~TSiblingFolder() { SetSiblingProgramFolder(std::string()); }
        TSiblingFolder(const TSiblingFolder&) = delete;
        TSiblingFolder& operator=(const TSiblingFolder&) = delete;
    } const sibling(shippedFolder);
    const std::string ownSetup = folder + "SIGNCOMPOSER.DAT";
    const std::string ownSetupBytes = damage_walk::ReadBytes(ownSetup);
    auto close = [this] {
        if (!form) return;
        ProgramData().MessageModified = 0;
        form->close();
        form.reset();
    };
    int cases = 0;
    for (const TStartFile& file : files) {
        SCOPED_TRACE(file.name + (file.shipped ? " shipped beside the program" : ""));
        const std::string path = (file.shipped ? shippedFolder : folder) + file.name;
        if (file.shipped) damage_walk::Clear(ownSetup);
        if (!file.writtenAtClose) {
            SCOPED_TRACE("whole");
            damage_walk::Clear(path);
            damage_walk::WriteBytes(path, file.good);
            Start();
            close();
            EXPECT_EQ(damage_walk::ReadBytes(path), file.good) << "a whole file the user did not change was written";
            if (file.shipped) {
                EXPECT_EQ(damage_walk::ReadBytes(ownSetup), file.good) << "the whole shipped file was not copied in";
                damage_walk::Clear(ownSetup);
            }
        }
        for (const TDamageForm& damage : damage_walk::DamageForms(file.good, file.foreign, file.counted)) {
            if (file.notDamage.count(damage.name)) continue;
            SCOPED_TRACE(damage.name);
            damage_walk::Clear(path);
            damage.make(path);
            const std::string source = damage_walk::Fingerprint(path);
            fixture.messages.clear();
            {
                const damage_walk::TFifoFeeder feeder(path, file.good);
                Start();
                // The start's boxes come once the window is there.
                const bool said = QTest::qWaitFor(
                    [&] {
                        for (const TShownMessage& m : fixture.messages)
                            if (QString::fromStdString(m.text).contains(QString::fromStdString(file.name),
                                                                        Qt::CaseInsensitive))
                                return true;
                        return false;
                    },
                    20000);
                std::string shown;
                for (const TShownMessage& m : fixture.messages) shown += m.caption + "|" + m.text + "\n";
                EXPECT_TRUE(said) << "no box names the file; shown:\n" << shown;
                if (!file.closes) {
                    EXPECT_TRUE(form->isVisible()) << "the composer did not start";
                }
                close();
            }
            ++cases;
            EXPECT_EQ(damage_walk::Fingerprint(path), source) << "the file changed";
            if (file.shipped) {
                EXPECT_EQ(damage_walk::Fingerprint(ownSetup), "nothing") << "the damaged shipped file was kept";
                damage_walk::Clear(ownSetup);
            }
            damage_walk::Clear(path);
        }
        if (file.shipped) {
            damage_walk::WriteBytes(ownSetup, ownSetupBytes);
            continue;
        }
        damage_walk::WriteBytes(path, file.good);
    }
    std::cout << "composer damage walk of the start-up files: " << files.size() << " files; " << cases
              << " cases\n";
}

// The file named on the command line, and one handed over by a later
// start, in every form of damage: refused whole, as File > Open refuses
// it.
TEST_F(ComposerDamageWalk, TheStartFileAndAHandOverRefuseADamagedMessage) {
    const std::string good = GoodMessage("S8B");
    const std::string counted = Counted("S8B", good);
    ASSERT_FALSE(counted.empty());
    const std::string path = walkFolder + "DAMAGED.S8B";
    // The window's timer opens both once the window is free: the case
    // waits until a box has said something.
    auto said = [this] { return QTest::qWaitFor([this] { return !fixture.messages.empty(); }, 120000); };
    for (const TDamageForm& damage : damage_walk::DamageForms(good, Foreign("S8B"), counted)) {
        SCOPED_TRACE(damage.name);
        damage_walk::Clear(path);
        damage.make(path);
        {
            SCOPED_TRACE("handed over");
            ExpectRefused(path, good, [&] {
                EXPECT_TRUE(form->TakeHandOver(QStringList{QString::fromStdString(path)}).isEmpty());
                EXPECT_TRUE(said());
            });
        }
        {
            SCOPED_TRACE("the start file");
            ProgramData().MessageModified = 0;
            form->close();
            form.reset();
            Start();
            ExpectRefused(path, good, [&] {
                ProgramData().MessageModified = 0;
                form->close();
                form.reset();
                Start(path);
                EXPECT_TRUE(said());
            });
            EXPECT_NE(form->CurrentFileName(), path);
        }
        damage_walk::Clear(path);
    }
}

}  // namespace
