#pragma once
// The damage walk of the windows over the graphic creator's main window
// (the graphic creator's and the font editor's): every command of the
// window that opens a file, straight through its file chooser or through a
// browse button of the dialog it opens, with each extension the chooser's
// filter offers, given that file in every form of damage. Each is refused
// whole: a box names the file, no box says success, the pictures open stay
// as they were, the document keeps its name and mark, the window does not
// take the file's name, and the file stays as it was; nothing hangs on a
// FIFO.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDialog>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <deque>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/file_util.h"
#include "base/stream.h"
#include "graphicmaker/app/ui_hooks.h"
#include "graphicmaker/graphic_data.h"
#include "model/image_format.h"
#include "winkit/tests/damage_walk.h"
#include "winkit/tests/writing_commands.h"

namespace editor_damage_walk {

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
std::string GoodPictureFile(const std::string& ext) {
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
std::string CountedPicture(const std::string& ext, const std::string& good) {
    if (good.empty() || !SignPicture(ext)) return std::string();
    std::string b = good;
    const size_t second = static_cast<size_t>(kImageFileHeaderSize) + (good.size() - kImageFileHeaderSize) / 2;
    b[second + 12] = '\xFF';
    b[second + 13] = '\x7F';
    return b;
}

// Another kind's bytes under the extension: text under a picture's name, a
// sign picture under any other.
std::string ForeignPicture(const std::string& ext) {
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

// What the walk gives a kind of file: its whole bytes ("" when it has
// none: the kind is in `without`, with the reason), another kind's bytes,
// and the whole bytes with a count larger than the data ("" for none).
struct TKind {
    std::string good, foreign, counted;
};
using TKindOf = std::function<TKind(const std::string& ext)>;

// The picture kinds as the walk gives them.
inline TKind PictureKind(const std::string& ext) {
    const std::string good = GoodPictureFile(ext);
    return {good, ForeignPicture(ext), CountedPicture(ext, good)};
}

// Runs the walk over the window: `said` gives the texts of the boxes shown
// since `forget` last ran; `kindOf` the bytes of each extension; `found`
// names commands the walk must find. Returns the cases run, and prints
// the table (commands, filters, cases) under `title`.
inline int Run(QWidget& form, const std::string& title, const std::function<std::vector<std::string>()>& said,
               const std::function<void()>& forget, const TKindOf& kindOf,
               const std::map<std::string, std::string>& without, const std::vector<QString>& found) {
    // Paste, run among the commands, takes nothing that would stand as
    // unsaved work before the opens.
    QApplication::clipboard()->clear();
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
        gm::GraphicData().ImageModified = false;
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
    for (const QString& name : found) EXPECT_TRUE(names.count(name)) << name.toStdString() << " is found";

    const std::string walk = gm::GraphicData().WorkingFolder + "/walk/";
    if (!ForceDirectories(walk)) {
        ADD_FAILURE() << "cannot make " << walk;
        return 0;
    }
    int cases = 0;
    for (const TOpening& o : opening) {
        SCOPED_TRACE(o.command->objectName().toStdString() + " " + std::to_string(o.button) + " " +
                     o.filter.toStdString());
        const std::vector<std::string> exts = damage_walk::FilterExtensions(o.filter);
        EXPECT_FALSE(exts.empty());
        for (const std::string& ext : exts) {
            const TKind kind = kindOf(ext);
            const std::string& good = kind.good;
            EXPECT_TRUE(!good.empty() || without.count(ext)) << ext << " has no good file";
            const std::string path = walk + "DAMAGED." + ext;
            for (const damage_walk::TDamageForm& damage : damage_walk::DamageForms(good, kind.foreign, kind.counted)) {
                if (good.empty() && damage.name.rfind("cut", 0) == 0) continue;  // nothing to cut
                SCOPED_TRACE(ext + ": " + damage.name);
                damage_walk::Clear(path);
                damage.make(path);
                const std::string source = damage_walk::Fingerprint(path);
                const std::string pictures = Pictures();
                const std::string document = gm::GraphicData().DocumentName;
                forget();
                kinds.clear();
                filters.clear();
                gm::GraphicData().ImageModified = false;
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
                const std::vector<std::string> messages = said();
                for (const std::string& m : messages) {
                    named = named || m.find(ExtractFileName(path)) != std::string::npos;
                    success = success || QString::fromStdString(m).contains(
                                             QRegularExpression("success|done|réussi|terminé", QRegularExpression::CaseInsensitiveOption));
                }
                EXPECT_TRUE(named) << ::testing::PrintToString(messages);
                EXPECT_FALSE(success) << ::testing::PrintToString(messages);
                EXPECT_TRUE(Pictures() == pictures) << "the pictures open changed";
                EXPECT_FALSE(gm::GraphicData().ImageModified) << "the document is marked changed";
                EXPECT_EQ(gm::GraphicData().DocumentName, document);
                EXPECT_FALSE(form.windowTitle().contains("DAMAGED")) << form.windowTitle().toStdString();
                EXPECT_EQ(damage_walk::Fingerprint(path), source) << "the file changed";
                damage_walk::Clear(path);
            }
        }
    }
    std::cout << title << ":";
    for (const TOpening& o : opening)
        std::cout << " " << o.command->objectName().toStdString()
                  << (o.button < 0 ? "" : " (its dialog's browse button)") << " [" << o.filter.toStdString() << "]";
    std::cout << "; " << cases << " cases\n";
    return cases;
}

}  // namespace editor_damage_walk
