// The media browser's damage walk: a double click on a file of every kind
// the browser plays (pictures, sign image files, videos), the file given in
// every form of damage. Each is refused: one box names the file, the play
// window is never shown, the file stays as it was, and nothing hangs on a
// FIFO.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "base/file_util.h"
#include "preview/media_browse_form.h"
#include "preview/media_files.h"
#include "preview/tests/media_fixture.h"
#include "winkit/modal_run.h"
#include "winkit/tests/damage_walk.h"

namespace {

using namespace damage_walk;

// Every extension the browser plays, by the kind its reader takes.
const std::vector<std::string> kExtensions = {"BMP", "JPG",  "JPEG", "CXT", "CX4", "CX9", "CXR",
                                              "CXY4", "CXR4", "CXRG", "CRGB", "AVI", "MPG", "MPEG", "KRM"};

// Cases the walk tries that are not refused, with the reason ("" for a
// case that must be refused): what they do is printed in the table.
std::string TakenBecause(const std::string& ext, const std::string& form) {
    if (!IsVideoFile("x." + ext)) return std::string();
    if (form == "another kind's bytes")
        return "the video reader takes a file by its content, not its name: a picture under a video's name plays as "
               "one frame";
    if (form == "cut at half" && ext != "AVI")
        return "an MPEG stream needs no index: cut short, it plays the whole frames it holds";
    return std::string();
}

// Forms the walk does not try, with the reason.
const std::map<std::string, std::string>& FormsNotTried() {
    static const std::map<std::string, std::string> forms{
        {"a folder", "the browser lists a folder as a folder and opens it, whatever its name"},
    };
    return forms;
}

class MediaDamageWalk : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        media = folder + "media/";
        ASSERT_TRUE(ForceDirectories(media));
        // A play window that would run stays closed and is counted.
        winkit::SetModalHook([this](QDialog&) {
            ++shown;
            return 0;
        });
    }
    void TearDown() override {
        winkit::SetModalHook({});
        MediaTest::TearDown();
    }

    // A whole file of the kind; "" when the walk has none (no ffmpeg).
    std::string Good(const std::string& ext) {
        const std::string name = "good." + ext;
        std::string path;
        if (IsPictureFile(name))
            path = Picture(name, 8, 4);
        else if (IsLogoFile(name))
            path = SignImage(name, {{8, 4}, {4, 2}});
        else
            path = ext == "KRM" ? std::string()
                                : TVideoSamples::Shared().Make(ext == "AVI" ? "walk.avi" : "walk.mpg", 32, 16, 25, 1,
                                                               ext == "AVI" ? "-c:v mpeg4" : "-c:v mpeg1video");
        const std::string bytes = path.empty() ? std::string() : ReadBytes(path);
        if (!path.empty() && path.rfind(folder, 0) == 0) std::remove(path.c_str());
        return bytes;
    }

    std::string media;
    int shown = 0;
};

TEST_F(MediaDamageWalk, EveryKindTheBrowserPlaysIsRefusedDamaged) {
    TMediaBrowseForm form;
    form.show();
    int cases = 0;
    std::printf("media browser damage walk (double click on a file)\n");
    for (const std::string& ext : kExtensions) {
        const std::string good = Good(ext);
        if (good.empty()) {
            std::printf("  %-5s not tried: no whole file of the kind (a sign video is made from a video by the encoder "
                        "window, which ffmpeg alone cannot stand in for)\n",
                        ext.c_str());
            continue;
        }
        const std::string foreign = IsPictureFile("x." + ext) ? std::string("This is a text file, not a picture.\n")
                                                               : Good("BMP");
        for (const TDamageForm& damage : DamageForms(good, foreign)) {
            if (FormsNotTried().count(damage.name)) {
                std::printf("  %-5s %-30s not tried: %s\n", ext.c_str(), damage.name.c_str(),
                            FormsNotTried().at(damage.name).c_str());
                continue;
            }
            SCOPED_TRACE(ext + ": " + damage.name);
            const std::string path = media + "D." + ext;
            Clear(path);
            damage.make(path);
            const std::string before = Fingerprint(path);
            ASSERT_TRUE(form.NavigateToPath(media));
            int item = -1;
            for (size_t i = 0; i < form.Items().size(); ++i)
                if (form.Items()[i].name == "D." + ext) item = static_cast<int>(i);
            ASSERT_GE(item, 0);
            messages.clear();
            shown = 0;
            {
                TFifoFeeder feeder(path, good);
                form.ActivateItem(item);
            }
            if (!TakenBecause(ext, damage.name).empty()) {
                std::printf("  %-5s %-30s taken: %s\n", ext.c_str(), damage.name.c_str(),
                            TakenBecause(ext, damage.name).c_str());
                EXPECT_EQ(Fingerprint(path), before);
                Clear(path);
                continue;
            }
            EXPECT_EQ(shown, 0);
            std::string said;
            for (const std::string& m : messages) said += m + "\n";
            EXPECT_EQ(messages.size(), 1u) << said;
            if (messages.empty()) continue;
            EXPECT_NE(messages[0].find(path), std::string::npos) << said;
            EXPECT_EQ(messages[0].rfind("ERROR", 0), 0u) << said;
            EXPECT_EQ(Fingerprint(path), before);
            Clear(path);
            std::printf("  %-5s %-30s refused\n", ext.c_str(), damage.name.c_str());
            ++cases;
        }
    }
    EXPECT_GT(cases, 0);
}

}  // namespace
