#pragma once
// TMediaBrowseForm ("Media Browser"): a tool window that stays on top and
// lists one folder at a time: its sub-folders and the media files a message
// can use (pictures, sign image files, videos). In the large-icon view each
// media file shows a thumbnail 64 pixels wide; thumbnails are made once and
// kept in "MediaThumbnails.db" in the program folder. A double click (or
// Enter) opens a folder or plays the file in the play window; Backspace
// goes up one level. Files can be dragged out of the list (as file URLs).
#include <QPixmap>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "model/jbitmap.h"
#include "preview/thumbnail_cache.h"
#include "winkit/window_wait.h"

class QComboBox;
class QListView;
class QMenu;
class QModelIndex;
class QStackedWidget;
class QToolButton;
class QTreeView;
class TFFmpegVideoPlayer;
class TMediaListModel;
class TVideoPlayForm;

// File attribute bits of an entry.
enum : uint32_t { faReadOnly = 0x01, faHidden = 0x02, faSystem = 0x04, faArchive = 0x20 };

// One entry of the listed folder.
struct TMediaItem {
    std::string name;  // joined to the current path
    bool isFolder = false;
    bool detailsNeeded = true;
    bool thumbnailFailed = false;
    // Its picture could not be read (a damaged file): marked in the list.
    bool damaged = false;
    bool hasThumbnail = false;  // its thumbnail is in the database
    std::string typeName;
    std::string modified;
    int32_t size = 0;  // bytes / 1000, at least 1
    uint32_t attributes = 0;
    QPixmap icon;  // the thumbnail drawn into its 64 x 64 cell, once read
};

// "%dKB" of a file size: bytes / 1000, at least 1.
int32_t SizeInKB(int64_t bytes);
// The attribute letters R, H, S and A of the bits that are set.
std::string AttributeLetters(uint32_t attributes);
// True for the files the browser lists: ".KRM", ".AVI", ".MPG", ".MPEG",
// ".JPG", ".JPEG", ".BMP", ".CRGB" and every extension with ".CX".
bool IsBrowsedMediaFile(const std::string& name);

// The bounds of a tool window moved and, when they must, shrunk so that
// the window with its frame (frame: the frame's widths around the bounds)
// lies inside the area.
QRect FitIntoArea(QRect bounds, const QRect& area, const QMargins& frame);
// The margins a window's frame adds around its bounds: the real ones of a
// window on the screen, else room for a title bar and borders.
QMargins WindowFrameMargins(const QWidget& window);
// Fits the window into the available area of its screen.
void KeepInsideScreen(QWidget& window);

class TMediaBrowseForm : public QWidget {
    Q_OBJECT
public:
    enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };

    explicit TMediaBrowseForm(QWidget* parent = nullptr);
    ~TMediaBrowseForm() override;

    // The window's bounds in [MediaBrowser] of the composer's settings
    // (defaults 950, 130, 280, 450): read when the window is made, written
    // when it goes and around a change of language. The window is kept
    // inside the available area of the screen.
    void SaveBounds() const;
    void RestoreBounds();

    // The window that plays a file on a double click (one of its own when
    // none is given).
    void SetPlayForm(TVideoPlayForm* form) { playForm = form; }

    // Lists a folder; false when it cannot be read (the old listing stays).
    [[nodiscard]] bool NavigateToPath(const std::string& path);
    void tlbtnUpOneLevelClick();
    void tlbtnBrowseClick();
    void SetViewStyle(TViewStyle style);
    TViewStyle ViewStyle() const { return viewStyle; }
    // A double click or Enter on item n.
    void ActivateItem(int n);

    // The listed folder with a closing '/'.
    const std::string& CurrentPath() const { return currentPath; }
    const std::vector<TMediaItem>& Items() const { return items; }
    // Current path + the selected item's name ("" when none is selected):
    // the file a drag out of the list carries.
    std::string SelectedPath() const;
    void SelectItem(int n);

    // Type, size, date and attributes of every item that needs them.
    void FillDetails();
    // Thumbnails of every media item that has none yet (large-icon view
    // only).
    void BuildThumbnails();
    // 1000 when item n got a thumbnail that is now stored, else -1.
    [[nodiscard]] int32_t BuildThumbnail(int n);
    // 1000 when the database has a thumbnail of the path, else -1.
    int32_t ThumbnailExists(const std::string& fullPath);
    // The stored thumbnail of the path, or a white one when there is none.
    const JBitmap& GetThumbnail(const std::string& fullPath);
    bool DatabaseOpen() const { return cache.IsOpen(); }

    QToolButton* tlbtnBrowse;
    QToolButton* tlbtnUpOneLevel;
    QToolButton* tlbtnLargeIcons;
    QToolButton* tlbtnSmallIcons;
    QToolButton* tlbtnList;
    QToolButton* tlbtnReport;
    QComboBox* cmbxPath;
    QListView* lstvwVirtualList;
    QTreeView* lstvwReport;
    QMenu* pmnViews;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The window's texts in the program's language.
    void RetranslateUi();
    friend class TMediaListModel;
    void PopulateFolder(const std::string& path);
    void RememberPath();
    QPixmap ThumbnailIcon(TMediaItem& item);
    void cmbxPathEnter();

    TViewStyle viewStyle = vsIcon;
    std::vector<TMediaItem> items;
    std::string currentPath;
    std::unique_ptr<TFFmpegVideoPlayer> player;
    TThumbnailCache cache;
    JBitmap thumbnail;
    bool abortFlag = false;
    winkit::TBusyMark busyFlag;
    TMediaListModel* model;
    QStackedWidget* views;
    TVideoPlayForm* playForm = nullptr;
    std::unique_ptr<TVideoPlayForm> ownPlayForm;
};
