#include "composer/app/media_menu.h"

#include <QAction>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>

#include "model/program_data.h"
#include "preview/media_browse_form.h"
#include "preview/progress_form.h"
#include "preview/video_encode_form.h"
#include "preview/video_play_form.h"
#include "preview/video_player.h"

TMediaMenu::TMediaMenu(QMainWindow& window, QMenu& viewMenu) : QObject(&window) {
    // The model's back-logo videos decode through the composer's player.
    InstallVideoPlayer();
    progress_ = new TProgressForm(&window);
    encoder_ = new TVideoEncodeForm(&window);
    browser_ = new TMediaBrowseForm(&window);
    // A tool window of the main window: above it, but not above dialogs
    // and other programs.
    browser_->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    player_ = new TVideoPlayForm(&window);
    browser_->SetPlayForm(player_);
    browser_->installEventFilter(this);

    menuItemMediaBrowser_ = new QAction(this);
    menuItemMediaBrowser_->setObjectName("MenuItemMediaBrowser");
    menuItemMediaBrowser_->setCheckable(true);
    connect(menuItemMediaBrowser_, &QAction::triggered, this, [this] { MenuItemMediaBrowserClick(); });
    viewMenu.addAction(menuItemMediaBrowser_);
    window.installEventFilter(this);
    window_ = &window;
    RetranslateUi();

    if (!ProgramData().PreviewMode) browser_->show();
}

TMediaMenu::~TMediaMenu() {
    browser_->removeEventFilter(this);
    window_->removeEventFilter(this);
}

void TMediaMenu::RetranslateUi() {
    menuItemMediaBrowser_->setText(tr("Media Browser"));
    browser_->setWindowTitle(tr("Media Browser"));
}

void TMediaMenu::MenuItemMediaBrowserClick() {
    if (browser_->isVisible()) {
        browser_->close();
    } else {
        browser_->show();
        browser_->raise();
    }
    menuItemMediaBrowser_->setChecked(browser_->isVisible());
}

void PlaceToolWindow(QWidget& tool, const QMainWindow& main) {
    KeepInsideScreen(tool);
    const QWidget* bar = main.menuWidget();
    if (!bar || !bar->isVisible()) return;
    const QRect barArea(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    const QMargins frame = WindowFrameMargins(tool);
    if (!tool.geometry().marginsAdded(frame).intersects(barArea)) return;
    tool.move(tool.x(), barArea.bottom() + 1 + frame.top());
    KeepInsideScreen(tool);
}

bool TMediaMenu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::LanguageChange) RetranslateUi();
    // The browser, shown with the main window, keeps clear of its menu bar.
    if (watched == window_ && event->type() == QEvent::Show && browser_->isVisible()) PlaceToolWindow(*browser_, *window_);
    if (watched == browser_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        menuItemMediaBrowser_->setChecked(event->type() == QEvent::Show);
    return QObject::eventFilter(watched, event);
}
