/*
 * Lists one folder's sub-folders and media files in a tool window. A table model reads the form's
 * items vector on demand and feeds a list view and a report view that share one selection.
 * Navigation replaces the items wholesale and resets the model. Type, size, date and attributes
 * are filled lazily for all items at once. In the large-icon view, thumbnails are built into a
 * database cache and drawn into 64-pixel cells. Setting abortFlag stops a running thumbnail pass,
 * and the pass clears the flag again when it starts.
 */
#include "preview/media_browse_form.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractTableModel>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <iterator>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/report.h"
#include "base/text.h"
#include "model/program_data.h"
#include "preview/media_files.h"
#include "preview/video_play_form.h"
#include "preview/video_player.h"
#include "winkit/file_dialog.h"
#include "winkit/guarded_connect.h"

namespace {

// Converts with QString::fromStdString, so the bytes are read as UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }

constexpr int32_t kIconCell = 64;
// The LED-off key colour, behind the icons of the large-icon view.
const QColor kIconBackground(0x01, 0x0B, 0x6F);

// Adds a closing '/' only when one is missing: "/a" gives "/a/", "/a/" stays, and "" gives "/".
std::string WithSlash(const std::string& path) {
    return !path.empty() && path.back() == '/' ? path : path + "/";
}

std::string SettingsFile() { return ProgramData().ProgramFolder + "signcomposer.ini"; }

// The folder of the operator's message and graphic files, where the
// composer's file dialogs open too; the program folder until one was
// used. A folder that is gone gives the home folder, then the top of the
// file system.
std::string StartFolder() {
    // A settings file that throws on reading falls back to the program folder.
    std::string folder;
    try {
        folder = TIniFile(SettingsFile()).ReadString("PREFERENCE", "LastMsgDir", ProgramData().ProgramFolder);
    } catch (const std::exception&) {
        folder = ProgramData().ProgramFolder;
    }
    // Candidates are tried in order, and empty or missing ones are skipped; the error_code
    // overload keeps is_directory from throwing.
    for (const std::string& candidate : {folder, ProgramData().ProgramFolder, QDir::homePath().toStdString()}) {
        std::error_code ec;
        if (!candidate.empty() && std::filesystem::is_directory(candidate, ec)) return candidate;
    }
    return "/";
}

}  // namespace

// Only the low 32 bits of the size count, with integer division and a floor of 1: 2,500 bytes give
// 2, and 0 or 999 bytes give 1.
int32_t SizeInKB(int64_t bytes) {
    const int64_t kb = (bytes & 0xFFFFFFFF) / 1000;
    return static_cast<int32_t>(std::max<int64_t>(1, kb));
}

// Letters come in the fixed order R, H, S, A, so read-only plus archive gives "RA" and no bits
// give "".
std::string AttributeLetters(uint32_t attributes) {
    std::string s;
    if (attributes & faReadOnly) s += 'R';
    if (attributes & faHidden) s += 'H';
    if (attributes & faSystem) s += 'S';
    if (attributes & faArchive) s += 'A';
    return s;
}

bool IsBrowsedMediaFile(const std::string& name) {
    // The extension is upper-cased first, so ".jpg" and ".JPG" both match.
    const std::string ext = UpperCase(ExtractFileExt(name));
    // Any extension that contains ".CX" is listed, for example ".CX2".
    if (ext.find(".CX") != std::string::npos) return true;
    for (const char* e : {".KRM", ".AVI", ".MPG", ".MPEG", ".JPG", ".JPEG", ".BMP", ".CRGB"})
        if (ext == e) return true;
    return false;
}

// The list's data, read on demand from the form's items.
class TMediaListModel : public QAbstractTableModel {
public:
    // The form is the QObject parent, so Qt deletes the model with the form; the model keeps a
    // reference to the form's items rather than a copy.
    explicit TMediaListModel(TMediaBrowseForm& form) : QAbstractTableModel(&form), form_(form) {}

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(form_.items.size());
    }
    // Five columns: name, size, type, modified and attributes. A valid parent has no children,
    // which keeps the table flat.
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 5; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal) return QVariant();
        static const char* const names[] = {QT_TRANSLATE_NOOP("TMediaBrowseForm", "Name"),
                                             QT_TRANSLATE_NOOP("TMediaBrowseForm", "Size"),
                                             QT_TRANSLATE_NOOP("TMediaBrowseForm", "Type"),
                                             QT_TRANSLATE_NOOP("TMediaBrowseForm", "Modified"),
                                             QT_TRANSLATE_NOOP("TMediaBrowseForm", "Attributes")};
        // The strings are only marked by QT_TRANSLATE_NOOP and are translated here on each call,
        // so a change of language shows without rebuilding the model.
        if (role == Qt::DisplayRole && section >= 0 && section < 5)
            return QApplication::translate("TMediaBrowseForm", names[section]);
        if (role == Qt::TextAlignmentRole && (section == 1 || section == 4))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    }

    QVariant data(const QModelIndex& index, int role) const override {
        // Rows beyond items give nothing, which covers a view asking during a model reset.
        if (!index.isValid() || index.row() >= static_cast<int>(form_.items.size())) return QVariant();
        TMediaItem& item = form_.items[static_cast<size_t>(index.row())];
        const int column = index.column();
        switch (role) {
        case Qt::DisplayRole:
            if (column == 0) return Q(item.name);
            // The first detail cell asked for fills every item that still needs details, not just
            // this row, so one pass covers the whole view.
            if (item.detailsNeeded) form_.FillDetails();
            // Folders show no size; files show bytes / 1000, e.g. "2KB".
            if (column == 1) return item.isFolder ? QString() : QString("%1KB").arg(item.size);
            if (column == 2) return Q(item.typeName);
            if (column == 3) return Q(item.modified);
            if (column == 4) return Q(AttributeLetters(item.attributes));
            break;
        case Qt::DecorationRole:
            if (column != 0) break;
            // Only the large-icon view uses thumbnails. Files without one, and all folders, get
            // the cached system icon on the key colour.
            if (form_.viewStyle == TMediaBrowseForm::vsIcon) {
                if (!item.isFolder && item.hasThumbnail) return form_.ThumbnailIcon(item);
                return LargeIcon(item);
            }
            return SmallIcon(item);
        case Qt::ToolTipRole:
            if (item.damaged)
                return QApplication::translate("TMediaBrowseForm",
                                               "This file cannot be shown: it is damaged or not a picture.");
            break;
        case Qt::ForegroundRole:
            // Only the name shows the attributes; the other columns are
            // drawn in the window text colour.
            if (column != 0) return QApplication::palette().color(QPalette::WindowText);
            // Read-only is checked first, so an item that is both read-only and system takes the
            // disabled colour.
            if (item.attributes & faReadOnly) return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
            if (item.attributes & faSystem) return QApplication::palette().color(QPalette::Highlight);
            break;
        case Qt::FontRole:
            // Hidden items are struck through in the name column only.
            if (column == 0 && (item.attributes & faHidden)) {
                QFont font;
                font.setStrikeOut(true);
                return font;
            }
            break;
        case Qt::TextAlignmentRole:
            if (column == 1 || column == 4) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            break;
        default:
            break;
        }
        return QVariant();
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        // Only files can be dragged; folder rows keep the default flags.
        if (index.isValid() && index.row() < static_cast<int>(form_.items.size()) &&
            !form_.items[static_cast<size_t>(index.row())].isFolder)
            f |= Qt::ItemIsDragEnabled;
        return f;
    }

    QStringList mimeTypes() const override { return {"text/uri-list"}; }

    QMimeData* mimeData(const QModelIndexList& indexes) const override {
        QList<QUrl> urls;
        // Only column-0 indexes count, so a row selected across all five report columns gives one
        // URL.
        for (const QModelIndex& i : indexes)
            if (i.column() == 0 && i.row() < static_cast<int>(form_.items.size()))
                urls << QUrl::fromLocalFile(Q(form_.currentPath + form_.items[static_cast<size_t>(i.row())].name));
        // The returned object is handed to Qt's drag machinery.
        auto* data = new QMimeData;
        data->setUrls(urls);
        return data;
    }

    // Used after items is replaced, so views drop every row and index they hold.
    void Reset() {
        beginResetModel();
        endResetModel();
    }
    void Changed() {
        // Marks every cell of every row changed, so views repaint icons and details after
        // thumbnails or the view style change; with no items nothing is sent.
        if (!form_.items.empty()) Q_EMIT dataChanged(index(0, 0), index(rowCount(QModelIndex()) - 1, 4));
    }

private:
    // A file that cannot be read is marked by the warning sign in place of
    // its icon.
    QIcon SmallIcon(const TMediaItem& item) const {
        // The damaged check comes first, so a damaged file shows the warning even though it is a
        // file.
        if (item.damaged) return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        return icons_.icon(item.isFolder ? QFileIconProvider::Folder : QFileIconProvider::File);
    }
    // The system icon drawn centred into a 64 x 64 cell on the key colour.
    QPixmap LargeIcon(const TMediaItem& item) const {
        // One cache per kind (folder, damaged, file), built on first use and shared by all items
        // of that kind.
        QPixmap& cached = item.isFolder ? folderIcon_ : item.damaged ? damagedIcon_ : fileIcon_;
        if (cached.isNull()) {
            QPixmap cell(kIconCell, kIconCell);
            cell.fill(kIconBackground);
            const QIcon icon = SmallIcon(item);
            QPainter painter(&cell);
            // A 32-pixel icon at offset 16 sits centred in the 64-pixel cell: 16 + 32 + 16 = 64.
            icon.paint(&painter, QRect(16, 16, 32, 32));
            cached = cell;
        }
        return cached;
    }

    TMediaBrowseForm& form_;
    QFileIconProvider icons_;
    mutable QPixmap folderIcon_, fileIcon_, damagedIcon_;
};

TMediaBrowseForm::TMediaBrowseForm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), player(std::make_unique<TFFmpegVideoPlayer>()) {
    setObjectName("MediaBrowseForm");
    setAttribute(Qt::WA_ShowWithoutActivating);

    // Without its database the browser still lists folders; it shows no
    // thumbnails then.
    // Without the database the thumbnails are made as they are shown.
    static_cast<void>(cache.Open(ProgramData().ProgramFolder + "MediaThumbnails.db"));
    // Bounds are restored before any child exists. The window is not visible yet, so
    // KeepInsideScreen uses the fallback frame margins.
    RestoreBounds();

    auto* toolBar = new QToolBar(this);
    toolBar->setIconSize(QSize(16, 16));
    // Checkable buttons are made auto-exclusive, so pressing one view button releases the other
    // three in the toolbar.
    auto button = [&](const char* name, bool checkable) {
        auto* b = new QToolButton(toolBar);
        b->setObjectName(name);
        b->setCheckable(checkable);
        b->setAutoExclusive(checkable);
        toolBar->addWidget(b);
        return b;
    };
    tlbtnBrowse = button("tlbtnBrowse", false);
    tlbtnUpOneLevel = button("tlbtnUpOneLevel", false);
    toolBar->addSeparator();
    tlbtnLargeIcons = button("tlbtnLargeIcons", true);
    tlbtnSmallIcons = button("tlbtnSmallIcons", true);
    tlbtnList = button("tlbtnList", true);
    tlbtnReport = button("tlbtnReport", true);
    tlbtnBrowse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    tlbtnUpOneLevel->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    tlbtnLargeIcons->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    tlbtnSmallIcons->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    tlbtnList->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    tlbtnReport->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);

    cmbxPath = new QComboBox(this);
    cmbxPath->setObjectName("cmbxPath");
    cmbxPath->setEditable(true);
    cmbxPath->setInsertPolicy(QComboBox::NoInsert);

    model = new TMediaListModel(*this);
    lstvwVirtualList = new QListView(this);
    lstvwVirtualList->setObjectName("lstvwVirtualList");
    lstvwReport = new QTreeView(this);
    lstvwReport->setObjectName("lstvwReport");
    lstvwReport->setRootIsDecorated(false);
    lstvwReport->setUniformRowHeights(true);
    lstvwReport->setAllColumnsShowFocus(true);
    // Both views use the same model, drag-only mode and single selection, and both send their key
    // presses through eventFilter.
    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(lstvwVirtualList),
                                 static_cast<QAbstractItemView*>(lstvwReport)}) {
        v->setModel(model);
        v->setDragEnabled(true);
        v->setDragDropMode(QAbstractItemView::DragOnly);
        v->setSelectionMode(QAbstractItemView::SingleSelection);
        v->setContextMenuPolicy(Qt::CustomContextMenu);
        v->installEventFilter(this);
        winkit::Connect(v, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) { ActivateItem(i.row()); });
        winkit::Connect(v, &QWidget::customContextMenuRequested, this,
                [this, v](const QPoint& p) { pmnViews->popup(v->viewport()->mapToGlobal(p)); });
    }
    // The report view takes over the list view's selection model, so the selection and current row
    // survive a change of view; SelectedPath, SelectItem and eventFilter read this one model.
    lstvwReport->setSelectionModel(lstvwVirtualList->selectionModel());
    const int widths[] = {175, 75, 150, 100, 75};
    for (int c = 0; c < 5; ++c) lstvwReport->setColumnWidth(c, widths[c]);
    views = new QStackedWidget(this);
    views->addWidget(lstvwVirtualList);
    views->addWidget(lstvwReport);

    pmnViews = new QMenu(this);
    pmnViews->setObjectName("pmnViews");
    // Actions are added in enum order with empty text; RetranslateUi fills the text by position,
    // so both lists must keep that order.
    for (const TViewStyle s : {vsIcon, vsSmallIcon, vsList, vsReport})
        pmnViews->addAction(QString(), this, [this, s] { SetViewStyle(s); });
    // Must come after the menu actions exist, or the menu loop in RetranslateUi finds nothing to
    // name.
    RetranslateUi();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(toolBar);
    layout->addWidget(cmbxPath);
    layout->addWidget(views, 1);

    winkit::Connect(tlbtnBrowse, &QToolButton::clicked, this, [this] { tlbtnBrowseClick(); });
    winkit::Connect(tlbtnUpOneLevel, &QToolButton::clicked, this, [this] { tlbtnUpOneLevelClick(); });
    winkit::Connect(tlbtnLargeIcons, &QToolButton::clicked, this, [this] { SetViewStyle(vsIcon); });
    winkit::Connect(tlbtnSmallIcons, &QToolButton::clicked, this, [this] { SetViewStyle(vsSmallIcon); });
    winkit::Connect(tlbtnList, &QToolButton::clicked, this, [this] { SetViewStyle(vsList); });
    winkit::Connect(tlbtnReport, &QToolButton::clicked, this, [this] { SetViewStyle(vsReport); });
    // Picking an earlier path from the drop-down lists it again.
    winkit::Connect(cmbxPath, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
        // A folder that cannot be read leaves the listing in view as it was.
        static_cast<void>(NavigateToPath(cmbxPath->itemText(i).toStdString()));
    });
    winkit::Connect(cmbxPath->lineEdit(), &QLineEdit::returnPressed, this, [this] { cmbxPathEnter(); });

    // The view style is set before the first listing, so NavigateToPath's BuildThumbnails already
    // sees vsIcon.
    SetViewStyle(vsIcon);
    // A folder that cannot be read leaves the listing in view as it was.
    static_cast<void>(NavigateToPath(StartFolder()));
    cmbxPath->setFocus();
    // Selecting the path text lets the user type a new folder over it at once.
    cmbxPath->lineEdit()->selectAll();
}

void TMediaBrowseForm::RetranslateUi() {
    setWindowTitle(tr("Media Browser"));
    const std::pair<QToolButton*, QString> buttons[] = {{tlbtnBrowse, tr("Browse")},
                                                        {tlbtnUpOneLevel, tr("Up One Level")},
                                                        {tlbtnLargeIcons, tr("Large Icons")},
                                                        {tlbtnSmallIcons, tr("Small Icons")},
                                                        {tlbtnList, tr("List View")},
                                                        {tlbtnReport, tr("Report View")}};
    for (const auto& [b, text] : buttons) {
        b->setText(text);
        b->setToolTip(text);
    }
    const QString items[] = {tr("&Large Icons"), tr("&Small Icons"), tr("&ListView"), tr("&Report View")};
    const QList<QAction*> actions = pmnViews->actions();
    // Bounded by both counts, so a menu with fewer or more actions neither overruns nor fails.
    for (qsizetype i = 0; i < actions.size() && i < static_cast<qsizetype>(std::size(items)); ++i)
        actions[i]->setText(items[i]);
}

void TMediaBrowseForm::changeEvent(QEvent* event) {
    // Texts are refreshed before the base handler runs.
    if (event->type() == QEvent::LanguageChange) RetranslateUi();
    QWidget::changeEvent(event);
}

TMediaBrowseForm::~TMediaBrowseForm() {
    // Setting the flag stops a thumbnail pass that is still looping; then the database and the
    // player are closed and the bounds are written.
    abortFlag = true;
    cache.Close();
    player->Close();
    SaveBounds();
}

void TMediaBrowseForm::SaveBounds() const {
    try {
        TIniFile ini(SettingsFile());
        // geometry() is the client area without the frame, which is the same rectangle
        // RestoreBounds hands to setGeometry.
        const QRect r = geometry();
        ini.WriteInteger("MediaBrowser", "Left", r.left());
        ini.WriteInteger("MediaBrowser", "Top", r.top());
        ini.WriteInteger("MediaBrowser", "Width", r.width());
        ini.WriteInteger("MediaBrowser", "Height", r.height());
        // Writes the changes to disk; failures are caught below.
        ini.UpdateFile();
    } catch (const std::exception&) {
        // A settings file that cannot be written keeps the old bounds.
    }
}

QRect FitIntoArea(QRect bounds, const QRect& area, const QMargins& frame) {
    const QRect inner = area.marginsRemoved(frame);
    // Size is shrunk first, so each clamp has a lower bound no greater than its upper bound.
    // Example: area 0,0 1920x1040 with frame 4,30,4,4 gives inner x 4 to 1915; a 280-wide window
    // at x 1800 moves to 1916 − 280 = 1636.
    bounds.setWidth(std::min(bounds.width(), inner.width()));
    bounds.setHeight(std::min(bounds.height(), inner.height()));
    bounds.moveLeft(std::clamp(bounds.left(), inner.left(), inner.right() + 1 - bounds.width()));
    bounds.moveTop(std::clamp(bounds.top(), inner.top(), inner.bottom() + 1 - bounds.height()));
    return bounds;
}

QMargins WindowFrameMargins(const QWidget& window) {
    // A hidden window, or one whose frame is not yet known, reports equal rectangles, so the fixed
    // guess is used instead.
    if (window.isVisible() && window.frameGeometry() != window.geometry()) {
        const QRect outer = window.frameGeometry(), inner = window.geometry();
        return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                        outer.bottom() - inner.bottom());
    }
    // A guess of 30 pixels for a title bar and 4 for each border.
    return QMargins(4, 30, 4, 4);
}

void KeepInsideScreen(QWidget& window) {
    // Falls back to the primary screen; with no screen at all the bounds are left as they are.
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    window.setGeometry(FitIntoArea(window.geometry(), screen->availableGeometry(), WindowFrameMargins(window)));
}

void TMediaBrowseForm::RestoreBounds() {
    const TIniFile ini(SettingsFile());
    // Width and height are at least 120, so a damaged settings entry cannot shrink the window
    // away.
    setGeometry(ini.ReadInteger("MediaBrowser", "Left", 950), ini.ReadInteger("MediaBrowser", "Top", 130),
                std::max(120, ini.ReadInteger("MediaBrowser", "Width", 280)),
                std::max(120, ini.ReadInteger("MediaBrowser", "Height", 450)));
    KeepInsideScreen(*this);
}

void TMediaBrowseForm::SetViewStyle(TViewStyle style) {
    viewStyle = style;
    // Indexed by the enum value, so the array must keep the order vsIcon, vsSmallIcon, vsList,
    // vsReport.
    QToolButton* pressed[] = {tlbtnLargeIcons, tlbtnSmallIcons, tlbtnList, tlbtnReport};
    pressed[style]->setChecked(true);
    if (style == vsReport) {
        views->setCurrentWidget(lstvwReport);
    } else {
        views->setCurrentWidget(lstvwVirtualList);
        if (style == vsIcon) {
            // Icon mode uses 64-pixel icons in a grid 94 x 104, leaving room for wrapped names
            // under each cell.
            lstvwVirtualList->setViewMode(QListView::IconMode);
            lstvwVirtualList->setIconSize(QSize(kIconCell, kIconCell));
            lstvwVirtualList->setGridSize(QSize(kIconCell + 30, kIconCell + 40));
            lstvwVirtualList->setWordWrap(true);
        } else {
            lstvwVirtualList->setViewMode(QListView::ListMode);
            lstvwVirtualList->setIconSize(QSize(16, 16));
            lstvwVirtualList->setGridSize(QSize());
            lstvwVirtualList->setWordWrap(false);
            // Small icons flow in rows and the list view flows in columns; both wrap.
            lstvwVirtualList->setFlow(style == vsSmallIcon ? QListView::LeftToRight : QListView::TopToBottom);
            lstvwVirtualList->setWrapping(true);
        }
        // Static movement keeps items from being dragged around inside the view, so a drag only
        // carries files out.
        lstvwVirtualList->setMovement(QListView::Static);
        lstvwVirtualList->setResizeMode(QListView::Adjust);
    }
    // Entering the large-icon view builds any thumbnails still missing; other views skip this.
    if (style == vsIcon) BuildThumbnails();
    model->Changed();
}

bool TMediaBrowseForm::NavigateToPath(const std::string& path) {
    // Stops any thumbnail pass over the old items before they are replaced.
    abortFlag = true;
    std::error_code ec;
    // Relative text resolves against the process's working folder, and ".." parts are folded:
    // "/a/b/../c/" becomes "/a/c/".
    const std::filesystem::path p = std::filesystem::absolute(path, ec).lexically_normal();
    if (ec || !std::filesystem::is_directory(p, ec)) return false;
    std::string folder = p.string();
    // The closing '/' is trimmed except on the root, and WithSlash adds exactly one back: "/a/c/"
    // becomes "/a/c" and then "/a/c/", while "/" stays "/".
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    PopulateFolder(WithSlash(folder));
    RememberPath();
    if (!items.empty()) {
        const QModelIndex first = model->index(0, 0);
        // NoUpdate moves the current index to the first row without selecting it, so Enter has a
        // row to open.
        lstvwVirtualList->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
        lstvwVirtualList->scrollTo(first);
    }
    // What the list asks for first: details, then thumbnails.
    FillDetails();
    BuildThumbnails();
    return true;
}

void TMediaBrowseForm::RememberPath() {
    const QString path = Q(currentPath);
    // An exact match is reused instead of added, so each path appears once and new ones go to the
    // top.
    const int at = cmbxPath->findText(path);
    if (at < 0) {
        cmbxPath->insertItem(0, path);
        cmbxPath->setCurrentIndex(0);
    } else {
        cmbxPath->setCurrentIndex(at);
    }
    // The combo box is editable, so the edit text is set separately from the current item.
    cmbxPath->setEditText(path);
}

void TMediaBrowseForm::PopulateFolder(const std::string& path) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<TMediaItem> listed;
    std::error_code ec;
    // Unreadable sub-folders are skipped; any other error ends the loop and keeps what was read so
    // far. A folder that fails at once lists as empty.
    for (std::filesystem::directory_iterator it(path, std::filesystem::directory_options::skip_permission_denied, ec),
         end;
         !ec && it != end; it.increment(ec)) {
        TMediaItem item;
        item.name = it->path().filename().string();
        std::error_code typeError;
        // directory_entry::is_directory follows links, so a link to a folder is listed as a
        // folder. A type error counts the entry as a file.
        item.isFolder = it->is_directory(typeError);
        if (!item.isFolder && !IsBrowsedMediaFile(item.name)) continue;
        // The thumbnail flag comes from the database only, so a later BuildThumbnails makes just
        // the missing ones.
        if (!item.isFolder) item.hasThumbnail = ThumbnailExists(path + item.name) == 1000;
        listed.push_back(std::move(item));
    }
    // Folders first, then by name without regard to case.
    std::sort(listed.begin(), listed.end(), [](const TMediaItem& a, const TMediaItem& b) {
        if (a.isFolder != b.isFolder) return a.isFolder;
        const std::string ua = UpperCase(a.name), ub = UpperCase(b.name);
        // Ties in upper case fall back to the exact name, e.g. "A.JPG" before "a.jpg", so the
        // order does not depend on how the folder is read.
        return ua != ub ? ua < ub : a.name < b.name;
    });
    // Path and items are replaced only after the whole listing is ready, then the model is reset
    // to match.
    currentPath = path;
    items = std::move(listed);
    model->Reset();
    QApplication::restoreOverrideCursor();
}

void TMediaBrowseForm::FillDetails() {
    // A single database built on the first call serves every later call.
    static const QMimeDatabase mimes;
    for (TMediaItem& item : items) {
        if (!item.detailsNeeded) continue;
        // Cleared before stat, so a file that cannot be stat'ed is not retried and keeps empty
        // details.
        item.detailsNeeded = false;
        const std::string full = currentPath + item.name;
        struct stat st {};
        // lstat comes first, so a link reports its own size and date; stat is tried when lstat
        // fails.
        if (::lstat(full.c_str(), &st) != 0 && ::stat(full.c_str(), &st) != 0) continue;
        item.typeName = item.isFolder ? tr("File folder").toStdString()
                                      : mimes.mimeTypeForFile(Q(full), QMimeDatabase::MatchExtension).comment().toStdString();
        item.size = SizeInKB(st.st_size);
        // A time of 0 leaves the date empty.
        if (st.st_mtime != 0) {
            const QDateTime when = QDateTime::fromSecsSinceEpoch(st.st_mtime).toLocalTime();
            if (when.isValid()) item.modified = QLocale::system().toString(when, QLocale::ShortFormat).toStdString();
        }
        item.attributes = 0;
        // Read-only means this process cannot write the file; a dot name counts as hidden; every
        // file gets the archive bit.
        if (::access(full.c_str(), W_OK) != 0) item.attributes |= faReadOnly;
        if (!item.name.empty() && item.name[0] == '.') item.attributes |= faHidden;
        if (!item.isFolder) item.attributes |= faArchive;
    }
}

void TMediaBrowseForm::BuildThumbnails() {
    // Runs only in the large-icon view and not while busyFlag is held, as it is for the rest of
    // this function by the scope below.
    if (viewStyle != vsIcon || busyFlag.Held()) return;
    // Cleared before the loop, so only a later NavigateToPath or the destructor stops this pass.
    abortFlag = false;
    const winkit::TBusyScope building(busyFlag);
    bool changed = false, marked = false;
    for (size_t n = 0; n < items.size(); ++n) {
        // Items that failed before are skipped, so a bad file is tried once per listing.
        if (!items[n].isFolder && !items[n].hasThumbnail && !items[n].thumbnailFailed) {
            if (BuildThumbnail(static_cast<int>(n)) == 1000) {
                items[n].hasThumbnail = true;
                changed = true;
            } else {
                marked = marked || items[n].damaged;
            }
        }
        // Checked after each item, so an abort takes effect once the current thumbnail is done.
        if (abortFlag) break;
    }
    // One repaint for the whole pass, and only when something new is shown.
    if (changed || marked) model->Changed();
}

int32_t TMediaBrowseForm::BuildThumbnail(int n) {
    // Returns -1 for an index out of range, for folders and for earlier failures; 1000 means
    // stored and readable.
    if (n < 0 || n >= static_cast<int>(items.size())) return -1;
    TMediaItem& item = items[static_cast<size_t>(n)];
    if (item.isFolder || item.thumbnailFailed) return -1;
    const std::string full = currentPath + item.name;
    const std::string ext = UpperCase(ExtractFileExt(item.name));
    JBitmap source;
    bool loaded = false;
    // A file that does not read is marked in the list; it stops the
    // listing at no message box.
    TQuietReports quiet;
    try {
        // Bitmaps and JPEGs load directly; sign image files give their first logo picture; every
        // other listed extension is opened as a video, and its frame -1 is keyed on black.
        if (ext == ".BMP" || ext == ".JPG" || ext == ".JPEG") {
            loaded = source.LoadFromFile(full);
            source.keyMode = kmTransparent;
        } else if (ext.find("CX") != std::string::npos || ext == ".CRGB") {
            TBitmap first;
            loaded = LoadFirstLogoPicture(full, first);
            if (loaded) source.AssignGraphic(first);
            source.keyMode = kmTransparent;
        } else if (player->Open(full) == 0) {
            source = player->GetFrame(-1);
            source.keyMode = kmBlack;
            loaded = true;
            player->Close();
        }
    } catch (const std::exception&) {
        loaded = false;
    }
    JBitmap thumb;
    // A picture without width gives no thumbnail (and no division by it).
    if (!loaded || !MakeThumbnail(source, thumb)) {
        item.thumbnailFailed = true;
        item.damaged = true;
        return -1;
    }
    // Details are filled first, because the database row stores the file's size and date with the
    // thumbnail.
    if (item.detailsNeeded) FillDetails();
    // A row not stored is made again the next time; this one is shown.
    static_cast<void>(cache.Insert(full, item.size, item.modified, thumb));
    // Without its row (no database) the thumbnail could not be read back:
    // the item keeps its icon.
    if (!cache.Exists(full)) {
        // A thumbnail that was made but not stored sets thumbnailFailed without damaged, so the
        // item keeps the plain file icon with no warning.
        item.thumbnailFailed = true;
        return -1;
    }
    return 1000;
}

int32_t TMediaBrowseForm::ThumbnailExists(const std::string& fullPath) {
    // 1000 when the database has a row for the exact full path, else -1.
    return cache.Exists(fullPath) ? 1000 : -1;
}

const JBitmap& TMediaBrowseForm::GetThumbnail(const std::string& fullPath) {
    // The result reuses the one member bitmap, so the returned reference holds only until the next
    // call.
    if (!cache.Get(fullPath, thumbnail)) {
        thumbnail.SetSize(kThumbnailWidth, kThumbnailWidth);
        thumbnail.Fill(0xFFFFFF);
    }
    return thumbnail;
}

QPixmap TMediaBrowseForm::ThumbnailIcon(TMediaItem& item) {
    if (item.icon.isNull()) {
        // Built once per item and kept in item.icon; a new listing makes new items, so the icons
        // are rebuilt then.
        const QImage picture = ToImage(GetThumbnail(currentPath + item.name));
        QPixmap cell(kIconCell, kIconCell);
        cell.fill(kIconBackground);
        QPainter painter(&cell);
        // Unscaled, centred in its cell.
        painter.drawImage((kIconCell - picture.width()) / 2, (kIconCell - picture.height()) / 2, picture);
        painter.end();
        item.icon = cell;
    }
    return item.icon;
}

std::string TMediaBrowseForm::SelectedPath() const {
    // With single selection every index belongs to one row, so the first index in range gives the
    // path.
    const QModelIndexList selected = lstvwVirtualList->selectionModel()->selectedIndexes();
    for (const QModelIndex& i : selected)
        if (i.row() >= 0 && i.row() < static_cast<int>(items.size()))
            return currentPath + items[static_cast<size_t>(i.row())].name;
    return std::string();
}

void TMediaBrowseForm::SelectItem(int n) {
    const QModelIndex i = model->index(n, 0);
    // Rows selects every column, so the report view shows the whole row marked.
    lstvwVirtualList->selectionModel()->setCurrentIndex(
        i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TMediaBrowseForm::ActivateItem(int n) {
    if (n < 0 || n >= static_cast<int>(items.size())) return;
    // A copy, because NavigateToPath replaces items and would leave a reference dangling.
    const TMediaItem item = items[static_cast<size_t>(n)];
    if (item.isFolder) {
        // A folder that cannot be read leaves the listing in view as it was.
        static_cast<void>(NavigateToPath(currentPath + item.name));
        return;
    }
    if (!playForm) {
        // The play window is made on the first file opened, unless SetPlayForm gave one.
        ownPlayForm = std::make_unique<TVideoPlayForm>(this);
        playForm = ownPlayForm.get();
    }
    // A file the window cannot show is told, naming it.
    if (!playForm->Play(currentPath + item.name))
        ReportMessage(tr("%1 cannot be played: it is not a picture or a video this window can show.")
                          .arg(Q(currentPath + item.name))
                          .toStdString(),
                      tr("ERROR").toStdString(), TReportIcon::Error);
    // Brings the browser back to the front after the play window took it.
    activateWindow();
}

void TMediaBrowseForm::tlbtnUpOneLevelClick() {
    // The root and an empty path have no parent to go up to.
    if (currentPath == "/" || currentPath.empty()) return;
    // The closing '/' is dropped, so the parent is taken of the folder itself; an empty parent
    // means the root.
    std::string folder = currentPath.substr(0, currentPath.size() - 1);
    // A folder that cannot be read leaves the listing in view as it was.
    static_cast<void>(NavigateToPath(ExtractFilePath(folder).empty() ? "/" : ExtractFilePath(folder)));
}

void TMediaBrowseForm::tlbtnBrowseClick() {
    // The dialog opens at the listed folder and picks folders only; cancelling returns an empty
    // string and changes nothing.
    winkit::TFileRequest request(tr("Select Directory"), Q(currentPath), QString(), QString());
    request.chooseFolder = true;
    const QString folder = winkit::RunFileDialog(this, request);
    // A folder that cannot be read leaves the listing in view as it was.
    if (!folder.isEmpty()) static_cast<void>(NavigateToPath(folder.toStdString()));
}

void TMediaBrowseForm::cmbxPathEnter() {
    // Surrounding spaces are trimmed; empty text is ignored.
    const std::string text = cmbxPath->currentText().trimmed().toStdString();
    // A folder that cannot be read leaves the listing in view as it was.
    if (!text.empty()) static_cast<void>(NavigateToPath(text));
}

bool TMediaBrowseForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == lstvwVirtualList || watched == lstvwReport)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Backspace goes up one level and is consumed, so the view never handles the key.
        if (key->key() == Qt::Key_Backspace) {
            tlbtnUpOneLevelClick();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Reads the shared selection model, so Enter opens the current row in either view.
            const QModelIndex current = lstvwVirtualList->selectionModel()->currentIndex();
            if (current.isValid()) ActivateItem(current.row());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
