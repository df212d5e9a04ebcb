// The graphic creator's damage walk: every command of the main window that
// opens a file, straight through its file chooser or through a dialog's
// browse button, with each extension the chooser's filter offers, given that
// file in every form of damage. Each is refused whole: a box names the file,
// no box says success, the pictures open stay as they were, the window does
// not take the file's name, and the file stays as it was; nothing hangs on a
// FIFO.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPushButton>
#include <QToolButton>
#include <iostream>
#include <map>
#include <set>

#include "base/ini_file.h"
#include "base/stream.h"
#include "graphic_fixture.h"
#include "model/image_format.h"
#include "winkit/tests/damage_walk.h"
#include "winkit/tests/writing_commands.h"

namespace {

// A whole sign picture file of two pictures.
std::string GoodSignPicture() {
    TMemoryStream s;
    WriteImageFile(s, kImagePlanes2Scrambled,
                   {{"ONE", 8, 8, std::vector<uint32_t>(64, 1)}, {"TWO", 8, 8, std::vector<uint32_t>(64, 2)}});
    return std::string(s.Bytes().begin(), s.Bytes().end());
}

bool SignPicture(const std::string& ext) { return ext.rfind("CX", 0) == 0 || ext == "CRGB"; }

// The kinds of file a chooser offers that the walk has no good file of,
// with the reason; the forms that need none are still tried.
const std::map<std::string, std::string>& KindsWithoutAGoodFile() {
    static const std::map<std::string, std::string> kinds = {
        {"AVI", "a video: its good bytes need the video encoder (the converter's own tests)"},
        {"MPG", "a video: its good bytes need the video encoder (the converter's own tests)"},
        {"MPEG", "a video: its good bytes need the video encoder (the converter's own tests)"},
    };
    return kinds;
}

// A whole file of the extension's kind; "" when the walk has none.
std::string GoodFile(const std::string& ext) {
    if (KindsWithoutAGoodFile().count(ext)) return std::string();
    if (SignPicture(ext)) return GoodSignPicture();
    if (ext == "GIF") {
        // A 2 x 2 picture of two colours, by hand.
        static const unsigned char gif[] = {'G',  'I',  'F',  '8',  '9',  'a',  2,    0,    2,    0,    0x80, 0,
                                            0,    0xFF, 0,    0,    0,    0,    0xFF, 0x2C, 0,    0,    0,    0,
                                            2,    0,    2,    0,    0,    2,    3,    0x44, 0x34, 0x05, 0,    0x3B};
        return std::string(reinterpret_cast<const char*>(gif), sizeof gif);
    }
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, ext == "JPEG" ? "JPG" : ext.c_str())) return std::string();
    return bytes.toStdString();
}

// The good file with a count or length field larger than the data after
// it: a sign picture's second plane size far past the end.
std::string Counted(const std::string& ext, const std::string& good) {
    if (good.empty() || !SignPicture(ext)) return std::string();
    std::string b = good;
    const size_t second = static_cast<size_t>(kImageFileHeaderSize) + (good.size() - kImageFileHeaderSize) / 2;
    b[second + 12] = '\xFF';
    b[second + 13] = '\x7F';
    return b;
}

// Another kind's bytes under the extension: text under a picture's name, a
// sign picture under any other.
std::string Foreign(const std::string& ext) {
    return SignPicture(ext) ? std::string("This is a text file, not a picture.\n") : GoodSignPicture();
}

// Where a command asks for a file: its own chooser (button -1), or a browse
// button of the dialog it opens (its place among them).
struct TOpening {
    QAction* command;
    int button;
    QString filter;
};

// The browse buttons of a dialog: "..." or Browse.
std::vector<QAbstractButton*> BrowseButtons(QDialog& dialog) {
    std::vector<QAbstractButton*> found;
    for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
        if (b->isVisible() && b->isEnabled() && (b->text() == "..." || b->text().remove('&').startsWith("Browse")))
            found.push_back(b);
    return found;
}

// The button that carries out a dialog: its first push button that is no
// Cancel. (The default mark moves to a button that had the focus.)
QPushButton* CarryingOutButton(QDialog& dialog) {
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->isVisible() && b->text().remove('&') != QDialog::tr("Cancel")) return b;
    return nullptr;
}

// The pictures open, as the operator sees them: names, sizes and points.
std::string Pictures() {
    std::string out;
    const gm::ZolImageList& list = *gm::GraphicData().Images;
    for (int32_t i = 0; i < list.Count(); ++i) {
        const gm::ZolImage* p = list.Item(i);
        out += std::string(p->Name()) + ":" + std::to_string(p->Width()) + "x" + std::to_string(p->Height()) + ":";
        const TBitmap32& b = p->Bitmap();
        out.append(reinterpret_cast<const char*>(b.Bits()), static_cast<size_t>(b.Width()) * b.Height() * 4);
    }
    return out;
}

TEST(GraphicCreatorDamageWalk, EveryCommandThatOpensAFileRefusesItDamaged) {
    TGraphicFixture f;
    // Import shows only where the settings offer it.
    TIniFile(f.folder + "GRAPHICMAKER.INI").WriteBool("SYSTEM", "ImportEnabled", true);
    TMainForm& form = f.OpenWithADrawing();
    std::vector<gm::TFileDialogKind> kinds;
    std::vector<QString> filters;
    std::deque<std::string> answers;
    gm::SetFileNameHook([&](gm::TFileDialogKind kind, const QString&, const QString&, const QString& filter) {
        kinds.push_back(kind);
        filters.push_back(filter);
        if (kind == gm::TFileDialogKind::Save || answers.empty()) return QString();
        const std::string name = answers.front();
        answers.pop_front();
        return QString::fromStdString(name);
    });
    // Finding: each dialog a command opens has its browse buttons clicked
    // (with the chooser cancelled); carrying out: the named browse button is
    // given the damaged file and the dialog's default button clicked.
    int browse = -1;
    std::vector<std::pair<int, QString>> dialogRequests;
    bool finding = true;
    gm::SetModalHook([&](QDialog& dialog) {
        dialog.show();
        int result = QDialog::Rejected;
        if (finding) {
            const std::vector<QAbstractButton*> buttons = BrowseButtons(dialog);
            for (size_t k = 0; k < buttons.size(); ++k) {
                const size_t before = filters.size();
                buttons[k]->click();
                for (size_t i = before; i < filters.size(); ++i)
                    if (kinds[i] != gm::TFileDialogKind::Save) dialogRequests.emplace_back(int(k), filters[i]);
            }
        } else if (browse >= 0) {
            const std::vector<QAbstractButton*> buttons = BrowseButtons(dialog);
            if (browse < int(buttons.size())) {
                buttons[size_t(browse)]->click();
                if (QPushButton* go = CarryingOutButton(dialog)) go->click();
                result = dialog.result();
            }
            browse = -1;
        }
        dialog.hide();
        return result;
    });

    std::vector<TOpening> opening;
    for (QAction* command : winkit_test::EveryCommand(&form, winkit_test::EditorCommandsLeftOut())) {
        if (!command->isEnabled()) continue;
        kinds.clear();
        filters.clear();
        dialogRequests.clear();
        f.Data().ImageModified = false;
        command->trigger();
        QApplication::processEvents();
        for (size_t i = 0; i < filters.size(); ++i) {
            if (kinds[i] != gm::TFileDialogKind::Save && dialogRequests.empty()) {
                opening.push_back({command, -1, filters[i]});
                break;
            }
        }
        for (const auto& [button, filter] : dialogRequests) opening.push_back({command, button, filter});
    }
    finding = false;
    std::set<QString> names;
    for (const TOpening& o : opening) names.insert(o.command->objectName());
    EXPECT_TRUE(names.count("Open1")) << "Open is found";
    EXPECT_TRUE(names.count("Import1")) << "Import is found";

    const std::string walk = f.folder + "walk/";
    ASSERT_TRUE(ForceDirectories(walk));
    int cases = 0;
    for (const TOpening& o : opening) {
        SCOPED_TRACE(o.command->objectName().toStdString() + " " + std::to_string(o.button) + " " +
                     o.filter.toStdString());
        const std::vector<std::string> exts = damage_walk::FilterExtensions(o.filter);
        EXPECT_FALSE(exts.empty());
        for (const std::string& ext : exts) {
            const std::string good = GoodFile(ext);
            EXPECT_TRUE(!good.empty() || KindsWithoutAGoodFile().count(ext)) << ext << " has no good file";
            const std::string path = walk + "DAMAGED." + ext;
            for (const damage_walk::TDamageForm& damage : damage_walk::DamageForms(good, Foreign(ext), Counted(ext, good))) {
                if (good.empty() && damage.name.rfind("cut", 0) == 0) continue;  // nothing to cut
                SCOPED_TRACE(ext + ": " + damage.name);
                damage_walk::Clear(path);
                damage.make(path);
                const std::string source = damage_walk::Fingerprint(path);
                const std::string pictures = Pictures();
                const std::string document = gm::GraphicData().DocumentName;
                f.messages.clear();
                f.Data().ImageModified = false;
                answers.assign({path});
                browse = o.button;
                {
                    const damage_walk::TFifoFeeder feeder(path, good);
                    o.command->trigger();
                    QApplication::processEvents();
                }
                answers.clear();
                browse = -1;
                ++cases;
                bool named = false, success = false;
                for (const std::string& m : f.messages) {
                    named = named || m.find(ExtractFileName(path)) != std::string::npos;
                    success = success || QString::fromStdString(m).contains(
                                             QRegularExpression("success|done|réussi|terminé", QRegularExpression::CaseInsensitiveOption));
                }
                EXPECT_TRUE(named) << ::testing::PrintToString(f.messages);
                EXPECT_FALSE(success) << ::testing::PrintToString(f.messages);
                EXPECT_TRUE(Pictures() == pictures) << "the pictures open changed";
                EXPECT_FALSE(f.Data().ImageModified) << "the document is marked changed";
                EXPECT_EQ(gm::GraphicData().DocumentName, document);
                EXPECT_FALSE(form.windowTitle().contains("DAMAGED")) << form.windowTitle().toStdString();
                EXPECT_EQ(damage_walk::Fingerprint(path), source) << "the file changed";
                damage_walk::Clear(path);
            }
        }
    }
    std::cout << "graphic creator damage walk:";
    for (const TOpening& o : opening)
        std::cout << " " << o.command->objectName().toStdString()
                  << (o.button < 0 ? "" : " (its dialog's browse button)") << " ["
                  << o.filter.toStdString() << "]";
    std::cout << "; " << cases << " cases\n";
}

}  // namespace
