/*
 * Exercises the media browser window through its public calls and child widgets. It covers which
 * entries it lists and how the report columns show them, the thumbnail database it fills and reads
 * back, the marks on damaged files, navigation, the bounds it keeps in the ini file, and its
 * helper functions. Each test runs in the fixture's private program folder, with a media folder
 * and a sub folder inside it made in SetUp. Message boxes land in the fixture's messages list
 * instead of appearing on screen.
 */
#include "preview/media_browse_form.h"

#include <sqlite3.h>

#include <QComboBox>
#include <QIcon>
#include <QPixmap>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QFont>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "preview/tests/media_fixture.h"
#include "winkit/file_dialog.h"

namespace {

class MediaBrowseFormTest : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        media = folder + "media/";
        EXPECT_TRUE(ForceDirectories(media + "sub"));
    }
    // Index of the listed entry with that name, or -1 when it is not listed; the tests use it as a
    // report row, taking rows to follow Items() order.
    int Find(const TMediaBrowseForm& form, const std::string& name) {
        for (size_t i = 0; i < form.Items().size(); ++i)
            if (form.Items()[i].name == name) return static_cast<int>(i);
        return -1;
    }
    // Display text of one report-view cell, read straight from the view's model.
    QString Cell(TMediaBrowseForm& form, int row, int column) {
        QAbstractItemModel* m = form.lstvwReport->model();
        return m->data(m->index(row, column)).toString();
    }
    // Counts the rows of the Images table by opening the thumbnail database with sqlite3 directly;
    // -1 when the query returns no row.
    int Rows(const std::string& db) {
        sqlite3* h = nullptr;
        sqlite3_open(db.c_str(), &h);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "select count(*) from Images", -1, &st, nullptr);
        const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
        sqlite3_finalize(st);
        sqlite3_close(h);
        return n;
    }
    std::string media;
};

}  // namespace

TEST_F(MediaBrowseFormTest, ListsFoldersAndMediaFilesOnly) {
    std::ofstream(media + "notes.txt") << "x";
    // The 999 and 2500 byte files check the size column: 1KB and 2KB.
    std::ofstream(media + "small.avi") << std::string(999, 'a');
    std::ofstream(media + "big.MPG") << std::string(2500, 'a');
    std::ofstream(media + "logo.cxr4") << "";
    std::ofstream(media + ".hidden.krm") << "";
    TMediaBrowseForm form;
    EXPECT_EQ(form.windowTitle(), "Media Browser");
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    // It opens in the program folder, where the message files are until
    // the operator keeps them elsewhere.
    EXPECT_EQ(form.CurrentPath(), ProgramData().ProgramFolder);
    form.SetViewStyle(TMediaBrowseForm::vsReport);
    ASSERT_TRUE(form.NavigateToPath(media));
    EXPECT_EQ(form.CurrentPath(), media);
    // Five entries: the sub folder, the three media files and the hidden .krm file; notes.txt is
    // not a media file and is left out, while a hidden media file is still listed.
    ASSERT_EQ(form.Items().size(), 5u);
    EXPECT_EQ(form.Items()[0].name, "sub");  // folders first
    EXPECT_EQ(Find(form, "notes.txt"), -1);
    const int small = Find(form, "small.avi"), big = Find(form, "big.MPG");
    EXPECT_EQ(Cell(form, small, 1), "1KB");
    EXPECT_EQ(Cell(form, big, 1), "2KB");
    // Row 0 is the sub folder, whose size cell stays empty.
    EXPECT_EQ(Cell(form, 0, 1), "");
    EXPECT_EQ(Cell(form, small, 4), "A");
    // The name starting with a dot gives the H letter before A.
    EXPECT_EQ(Cell(form, Find(form, ".hidden.krm"), 4), "HA");
    EXPECT_EQ(form.lstvwReport->model()->headerData(3, Qt::Horizontal).toString(), "Modified");
    EXPECT_FALSE(Cell(form, small, 3).isEmpty());
    EXPECT_EQ(form.cmbxPath->currentText().toStdString(), media);
}

// Only the name column shows a hidden entry struck out and a read-only one
// grey; the size, type, date and attribute columns are drawn in the window
// text colour for every entry.
TEST_F(MediaBrowseFormTest, OnlyTheNameShowsTheAttributes) {
    std::ofstream(media + ".hidden.krm") << "";
    std::ofstream(media + "locked.avi") << "";
    std::ofstream(media + "plain.avi") << "";
    // The grey check needs a file that really cannot be written; a user who can still write a 0444
    // file makes it pointless, so it then runs only when access() denies writing.
    const bool canLock = ::chmod((media + "locked.avi").c_str(), 0444) == 0 && ::access((media + "locked.avi").c_str(), W_OK) != 0;
    TMediaBrowseForm form;
    form.SetViewStyle(TMediaBrowseForm::vsReport);
    ASSERT_TRUE(form.NavigateToPath(media));
    QAbstractItemModel* m = form.lstvwReport->model();
    const QColor text = QApplication::palette().color(QPalette::WindowText);
    const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    const int hidden = Find(form, ".hidden.krm"), locked = Find(form, "locked.avi"), plain = Find(form, "plain.avi");
    ASSERT_GE(hidden, 0);
    ASSERT_GE(plain, 0);
    EXPECT_TRUE(qvariant_cast<QFont>(m->data(m->index(hidden, 0), Qt::FontRole)).strikeOut());
    // Columns 1 to 4 are size, type, date and attributes; for all three rows each must be plain
    // and in the window text colour.
    for (int column = 1; column < 5; ++column) {
        for (int row : {hidden, locked, plain}) {
            EXPECT_FALSE(qvariant_cast<QFont>(m->data(m->index(row, column), Qt::FontRole)).strikeOut())
                << "row " << row << " column " << column;
            EXPECT_EQ(qvariant_cast<QColor>(m->data(m->index(row, column), Qt::ForegroundRole)), text)
                << "row " << row << " column " << column;
        }
    }
    if (canLock) {
        EXPECT_EQ(qvariant_cast<QColor>(m->data(m->index(locked, 0), Qt::ForegroundRole)), grey);
    }
    ::chmod((media + "locked.avi").c_str(), 0644);
}

TEST_F(MediaBrowseFormTest, ThumbnailsAreMadeOnceAndReadBackByName) {
    Picture("media/wide.jpg", 640, 480, QColor(0, 0, 255));
    Picture("media/tall.bmp", 100, 300, QColor(0, 255, 0));
    SignImage("media/logo.CXT", {{32, 16}, {8, 8}});
    std::filesystem::rename(Video("browse_clip.avi", 96, 32, 25, 1), media + "clip.avi");
    std::ofstream(media + "broken.jpg") << "not a picture";
    {
        TMediaBrowseForm form;
        ASSERT_TRUE(form.DatabaseOpen());
        EXPECT_EQ(form.ViewStyle(), TMediaBrowseForm::vsIcon);
        ASSERT_TRUE(form.NavigateToPath(media));
        for (const char* name : {"wide.jpg", "tall.bmp", "logo.CXT", "clip.avi"}) {
            const int n = Find(form, name);
            ASSERT_GE(n, 0);
            EXPECT_TRUE(form.Items()[static_cast<size_t>(n)].hasThumbnail) << name;
            // A made thumbnail is reported as 1000 by ThumbnailExists; a failed one as -1.
            EXPECT_EQ(form.ThumbnailExists(media + name), 1000) << name;
        }
        EXPECT_TRUE(form.Items()[static_cast<size_t>(Find(form, "broken.jpg"))].thumbnailFailed);
        EXPECT_EQ(form.ThumbnailExists(media + "broken.jpg"), -1);
        // Building again for a file that already failed returns -1 at once.
        EXPECT_EQ(form.BuildThumbnail(Find(form, "broken.jpg")), -1);  // no retry
        // Each thumbnail is 64 pixels wide with its height in proportion: 640x480 gives 64x48,
        // 100x300 gives 64x192, the sign image's first 32x16 picture gives 64x32, and the 96x32
        // clip gives 64x21 (21.33 cut to 21).
        const JBitmap& wide = form.GetThumbnail(media + "wide.jpg");
        EXPECT_EQ(wide.Width(), 64);
        EXPECT_EQ(wide.Height(), 48);
        EXPECT_EQ(form.GetThumbnail(media + "tall.bmp").Height(), 192);
        EXPECT_EQ(form.GetThumbnail(media + "logo.CXT").Height(), 32);
        EXPECT_EQ(form.GetThumbnail(media + "clip.avi").Height(), 21);
        // A file with no thumbnail gets a white picture.
        const JBitmap& none = form.GetThumbnail(media + "nothing.jpg");
        EXPECT_EQ(none.GetPixel(0, 0), 0xFFFFFFu);
        Screenshot(form, "media_browser");
    }
    // Read after the form is gone: four rows, one for each good file, none for broken.jpg.
    EXPECT_EQ(Rows(folder + "MediaThumbnails.db"), 4);
    // A renamed file gets a row of its own; the old row stays. A changed
    // file under its old name keeps its old thumbnail.
    std::filesystem::rename(media + "wide.jpg", media + "renamed.jpg");
    // tall.bmp now measures 300x100, which would give a 21-pixel thumbnail if rebuilt; the 192
    // below shows the stored one is used by name.
    Picture("media/tall.bmp", 300, 100);
    TMediaBrowseForm again;
    ASSERT_TRUE(again.NavigateToPath(media));
    // The renamed file adds a fifth row.
    EXPECT_EQ(Rows(folder + "MediaThumbnails.db"), 5);
    EXPECT_EQ(again.GetThumbnail(media + "renamed.jpg").Height(), 48);
    EXPECT_EQ(again.GetThumbnail(media + "tall.bmp").Height(), 192);
}

// Damaged pictures stop the listing at no message box: each is marked in
// the list (the warning sign, and a tip saying why), in every view.
TEST_F(MediaBrowseFormTest, DamagedPicturesAreMarkedQuietly) {
    SignImage("media/good.CXT", {{32, 16}});
    std::ofstream(media + "bad1.CX4") << "not a sign picture";
    // 300 bytes of 0x7f stand in for a sign picture full of junk.
    std::ofstream(media + "bad2.CX9") << std::string(300, '\x7f');
    std::ofstream(media + "bad3.jpg") << "not a picture";
    TMediaBrowseForm form;
    ASSERT_TRUE(form.NavigateToPath(media));
    EXPECT_TRUE(messages.empty()) << messages[0];
    QAbstractItemModel* model = form.lstvwReport->model();
    for (const char* name : {"good.CXT", "bad1.CX4", "bad2.CX9", "bad3.jpg"}) {
        SCOPED_TRACE(name);
        const int n = Find(form, name);
        ASSERT_GE(n, 0);
        // Every damaged sample's name starts with 'b'.
        const bool bad = name[0] == 'b';
        EXPECT_EQ(form.Items()[static_cast<size_t>(n)].damaged, bad);
        // Only damaged entries carry a tip.
        EXPECT_EQ(model->data(model->index(n, 0), Qt::ToolTipRole).toString().isEmpty(), !bad);
    }
    // The mark is a picture of its own, in the icon view as in the list.
    auto picture = [model](int row) {
        const QVariant v = model->data(model->index(row, 0), Qt::DecorationRole);
        return v.typeId() == QMetaType::QPixmap ? v.value<QPixmap>().toImage()
                                                : v.value<QIcon>().pixmap(16, 16).toImage();
    };
    const int bad = Find(form, "bad1.CX4"), good = Find(form, "good.CXT");
    for (TMediaBrowseForm::TViewStyle style : {TMediaBrowseForm::vsIcon, TMediaBrowseForm::vsReport}) {
        form.SetViewStyle(style);
        EXPECT_FALSE(picture(bad).isNull()) << style;
        EXPECT_NE(picture(bad), picture(good)) << style;
    }
    EXPECT_TRUE(messages.empty()) << messages[0];
}

// A double click on a file the window cannot play says so, naming it.
TEST_F(MediaBrowseFormTest, ADoubleClickOnAFileItCannotPlaySaysSo) {
    std::ofstream(media + "broken.avi") << "not a video at all";
    TMediaBrowseForm form;
    form.show();
    ASSERT_TRUE(form.NavigateToPath(media));
    // Clearing after the listing means only the double click's box is counted.
    messages.clear();
    form.ActivateItem(Find(form, "broken.avi"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(media + "broken.avi"), std::string::npos) << messages[0];
}

TEST_F(MediaBrowseFormTest, NavigatesByDoubleClickPathBoxAndUpOneLevel) {
    std::ofstream(media + "sub/inner.avi") << "";
    TMediaBrowseForm form;
    form.show();
    ASSERT_TRUE(form.NavigateToPath(media));
    // Activating a folder enters it, and the path gains a trailing slash.
    form.ActivateItem(Find(form, "sub"));
    EXPECT_EQ(form.CurrentPath(), media + "sub/");
    ASSERT_EQ(form.Items().size(), 1u);
    form.SelectItem(0);
    EXPECT_EQ(form.SelectedPath(), media + "sub/inner.avi");
    // The model's drag data names the file as a local URL; the returned QMimeData belongs to the
    // caller, hence the delete.
    QMimeData* data = form.lstvwVirtualList->model()->mimeData({form.lstvwVirtualList->model()->index(0, 0)});
    EXPECT_EQ(data->urls().value(0).toLocalFile().toStdString(), media + "sub/inner.avi");
    delete data;
    // Backspace in the list goes up one folder.
    QTest::keyClick(form.lstvwVirtualList, Qt::Key_Backspace);
    EXPECT_EQ(form.CurrentPath(), media);
    // A folder typed into the path box and Enter.
    form.cmbxPath->lineEdit()->setText(QString::fromStdString(media + "sub"));
    QTest::keyClick(form.cmbxPath->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(form.CurrentPath(), media + "sub/");
    // The visited folders are in the box.
    EXPECT_GE(form.cmbxPath->findText(QString::fromStdString(media)), 0);
    // A folder that does not exist leaves the browser where it was.
    form.cmbxPath->lineEdit()->setText("/no/such/folder");
    QTest::keyClick(form.cmbxPath->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(form.CurrentPath(), media + "sub/");
    // The Browse button asks the file dialog for a folder, starting where
    // the browser is; Cancel leaves it there.
    std::vector<winkit::TFileRequest> asked;
    // The first answer picks the media folder and the empty second answer acts as Cancel; the hook
    // records each request, so the second starts from where the first answer led.
    for (const std::string& answer : {media, std::string()}) {
        winkit::SetFileDialogHook([&asked, answer](const winkit::TFileRequest& request) {
            asked.push_back(request);
            return QString::fromStdString(answer);
        });
        form.tlbtnBrowse->click();
        winkit::SetFileDialogHook(nullptr);
        EXPECT_EQ(form.CurrentPath(), media) << answer;
    }
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].folder.toStdString(), media + "sub/");
    EXPECT_EQ(asked[1].folder.toStdString(), media);
    for (const winkit::TFileRequest& request : asked) {
        EXPECT_TRUE(request.chooseFolder);
        EXPECT_FALSE(request.save);
        EXPECT_EQ(request.caption, "Select Directory");
    }
    // Up from the top of the file system does nothing.
    ASSERT_TRUE(form.NavigateToPath("/"));
    form.tlbtnUpOneLevel->click();
    EXPECT_EQ(form.CurrentPath(), "/");
    // The view buttons check only the style in force.
    form.tlbtnReport->click();
    EXPECT_EQ(form.ViewStyle(), TMediaBrowseForm::vsReport);
    EXPECT_TRUE(form.tlbtnReport->isChecked());
    EXPECT_FALSE(form.tlbtnLargeIcons->isChecked());
}

TEST_F(MediaBrowseFormTest, KeepsItsBoundsInTheSettings) {
    {
        TMediaBrowseForm form;
        // The default bounds, moved into the screen where it is narrower.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // The default 280x450 at (950, 130) is passed through FitIntoArea with the frame margins,
        // so frame and all fit inside the screen's free area.
        EXPECT_EQ(form.geometry(), FitIntoArea(QRect(950, 130, 280, 450), area, WindowFrameMargins(form)));
        EXPECT_TRUE(area.contains(form.geometry().marginsAdded(WindowFrameMargins(form))));
        // Bounds set here are written to signcomposer.ini under MediaBrowser when the form is
        // destroyed at the end of the block.
        form.setGeometry(100, 120, 300, 400);
    }
    const TIniFile ini(folder + "signcomposer.ini");
    EXPECT_EQ(ini.ReadInteger("MediaBrowser", "Left", 0), 100);
    EXPECT_EQ(ini.ReadInteger("MediaBrowser", "Width", 0), 300);
    // A new form reads the stored bounds back.
    TMediaBrowseForm again;
    EXPECT_EQ(again.geometry(), QRect(100, 120, 300, 400));
}

TEST_F(MediaBrowseFormTest, WithoutItsDatabaseItListsWithoutThumbnails) {
    // A folder under the database's name makes opening it fail while the listing still works.
    EXPECT_TRUE(ForceDirectories(folder + "MediaThumbnails.db"));  // a folder in its place
    Picture("media/wide.jpg", 640, 480);
    TMediaBrowseForm form;
    EXPECT_FALSE(form.DatabaseOpen());
    ASSERT_TRUE(form.NavigateToPath(media));
    const int n = Find(form, "wide.jpg");
    ASSERT_GE(n, 0);
    EXPECT_FALSE(form.Items()[static_cast<size_t>(n)].hasThumbnail);
    EXPECT_EQ(form.GetThumbnail(media + "wide.jpg").Width(), 64);  // the white stand-in
}

TEST(MediaBrowseHelpers, SizesAndAttributeLetters) {
    // Even an empty file shows as 1 kilobyte.
    EXPECT_EQ(SizeInKB(0), 1);
    EXPECT_EQ(SizeInKB(999), 1);
    EXPECT_EQ(SizeInKB(2500), 2);
    // Only the low 32 bits count: the 4 GiB above fall away and 5000 bytes remain, shown as 5.
    EXPECT_EQ(SizeInKB(0x100000000LL + 5000), 5);  // low 32 bits
    // Letters come in the order R, H, S, A; no attributes give an empty string.
    EXPECT_EQ(AttributeLetters(faReadOnly | faHidden | faSystem | faArchive), "RHSA");
    EXPECT_EQ(AttributeLetters(0), "");
    EXPECT_TRUE(IsBrowsedMediaFile("x.cxyz"));
    // Extensions match in any case; .png is not a browsed kind.
    EXPECT_TRUE(IsBrowsedMediaFile("x.Mpeg"));
    EXPECT_FALSE(IsBrowsedMediaFile("x.png"));
}
