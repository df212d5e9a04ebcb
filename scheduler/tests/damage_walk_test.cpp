// The scheduler's damage walk: every command of the main window that opens
// a file, with each extension its file dialog's filter offers, given that
// file in every form of damage. Each is refused whole: a box names the
// file, no box says success, the schedule open stays as it was, and the
// file's bytes stay as they were; nothing hangs on a FIFO.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <iostream>
#include <map>
#include <set>

#include "base/file_util.h"
#include "main_window_entries.h"
#include "scheduler_fixture.h"
#include "winkit/file_dialog.h"
#include "winkit/tests/damage_walk.h"
#include "winkit/tests/writing_commands.h"

using namespace scheduler_test;

namespace {

// The commands the walk leaves out, with the reason.
const std::map<QString, QString>& CommandsLeftOut() {
    static const std::map<QString, QString> left = {
        {"Exit1", "closes the scheduler"},
    };
    return left;
}

class SchedulerDamageWalk : public TWindowTest {
protected:
    void SetUp() override {
        form = Open();
        walkFolder = folder / "walk/";
        ForceDirectories(walkFolder);
        // The chooser's own request, with its filter: the program's hook
        // (which gets no filter) is set aside.
        SetSchedulerFileNameHook(nullptr);
        winkit::SetFileDialogHook([this](const winkit::TFileRequest& request) {
            requests.push_back(request);
            if (request.save || answers.empty()) return QString();
            const std::string name = answers.front();
            answers.pop_front();
            return QString::fromStdString(name);
        });
    }
    void TearDown() override { winkit::SetFileDialogHook(nullptr); }

    // A whole file of the extension's kind; "" when the walk has none.
    std::string GoodFile(const std::string& ext) {
        const std::string good = folder / ("good." + ext);
        if (ext == "SFH" || ext == "SEH") {
            WriteFileSchedule(good, {});
        } else if (ext == "SAR") {
            // An archive of no entry, as the window saves it.
            WriteFileSchedule(folder / "none.sfh", {});
            std::deque<std::string> names{folder / "none.sfh", good};
            SetSchedulerFileNameHook([&names](TSchedulerFileDialog, const QString&, const QString&) {
                if (names.empty()) return QString();
                const QString p = QString::fromStdString(names.front());
                names.pop_front();
                return p;
            });
            auto saver = Open();
            saver->OpenSchedule1->trigger();
            EXPECT_TRUE(saver->SaveScheduleAs1Click()) << ::testing::PrintToString(messages.messages);
            SetSchedulerFileNameHook(nullptr);
            saver->Document().Modified = false;
            saver.reset();
        } else {
            return std::string();
        }
        return damage_walk::ReadBytes(good);
    }

    void ExpectRefused(QAction* command, const std::string& path, const std::string& good) {
        const std::string source = damage_walk::Fingerprint(path);
        const std::string fileName = form->Document().FileName;
        const int entries = form->Document().Shown.Count();
        messages.messages.clear();
        answers.assign({path});
        {
            const damage_walk::TFifoFeeder feeder(path, good);
            command->trigger();
            QApplication::processEvents();
        }
        answers.clear();
        ++casesRun;
        std::string shown;
        bool named = false, success = false;
        for (const std::string& m : messages.messages) {
            shown += m + "\n";
            named = named || m.find(ExtractFileName(path)) != std::string::npos;
            success = success || QString::fromStdString(m).contains("success", Qt::CaseInsensitive);
        }
        EXPECT_TRUE(named) << "no box names the file; shown:\n" << shown;
        EXPECT_FALSE(success) << shown;
        EXPECT_EQ(form->Document().FileName, fileName);
        EXPECT_EQ(form->Document().Shown.Count(), entries);
        EXPECT_EQ(damage_walk::Fingerprint(path), source) << "the file changed";
    }

    std::unique_ptr<TScheduleEditForm> form;
    std::string walkFolder;
    std::deque<std::string> answers;
    std::vector<winkit::TFileRequest> requests;
    int casesRun = 0;
};

// Every command of the main window that opens a file through a chooser,
// with each extension of the chooser's filter, in every form of damage.
TEST_F(SchedulerDamageWalk, EveryCommandThatOpensAFileRefusesItDamaged) {
    std::vector<std::pair<QAction*, QString>> opening;
    for (QAction* command : winkit_test::EveryCommand(form.get(), CommandsLeftOut())) {
        if (!command->isEnabled()) continue;
        requests.clear();
        command->trigger();
        QApplication::processEvents();
        if (!form->isVisible()) form->show();
        for (const winkit::TFileRequest& r : requests) {
            if (!r.save && !r.chooseFolder) {
                opening.emplace_back(command, r.filter);
                break;
            }
        }
        form->Document().Modified = false;
    }
    std::set<QString> names;
    for (const auto& [command, filter] : opening) names.insert(command->objectName());
    EXPECT_TRUE(names.count("OpenSchedule1")) << "Open is found";
    for (const auto& [command, filter] : opening) {
        SCOPED_TRACE(command->objectName().toStdString() + " " + filter.toStdString());
        const std::vector<std::string> exts = damage_walk::FilterExtensions(filter);
        EXPECT_FALSE(exts.empty());
        for (const std::string& ext : exts) {
            const std::string good = GoodFile(ext);
            const std::string path = walkFolder + "DAMAGED." + ext;
            for (const damage_walk::TDamageForm& damage :
                 damage_walk::DamageForms(good, "This is a text file, not a schedule.\n")) {
                if (good.empty() && damage.name.rfind("cut", 0) == 0) continue;  // nothing to cut
                SCOPED_TRACE(ext + ": " + damage.name);
                damage_walk::Clear(path);
                damage.make(path);
                ExpectRefused(command, path, good);
                damage_walk::Clear(path);
            }
        }
    }
    std::cout << "scheduler damage walk: " << opening.size() << " commands, " << casesRun << " cases\n";
}

}  // namespace
