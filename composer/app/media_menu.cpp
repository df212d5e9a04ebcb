#include "composer/app/media_menu.h"

#include <QAction>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QGuiApplication>

#include "model/program_data.h"
#include "preview/media_browse_form.h"
#include "preview/progress_form.h"
#include "preview/video_encode_form.h"
#include "preview/video_play_form.h"
#include "preview/video_player.h"
#include "winkit/guarded_connect.h"

TMediaMenu::TMediaMenu(QMainWindow& window, QMenu& viewMenu) : QObject(&window) {
    // The model's back-logo videos decode through the composer's player.
    InstallVideoPlayer();
    progress_ = new TProgressForm(&window);
    encoder_ = new TVideoEncodeForm(&window);
    browser_ = new TMediaBrowseForm(&window);
    // A tool window of the main window: above it, but not above dialogs
    // and other programs.
    browser_->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    // A change of window flags makes the place set before it count the
    // frame in: the stored place is set again, as the window's inside.
    browser_->RestoreBounds();
    player_ = new TVideoPlayForm(&window);
    browser_->SetPlayForm(player_);
    browser_->installEventFilter(this);

    menuItemMediaBrowser_ = new QAction(this);
    menuItemMediaBrowser_->setObjectName("MenuItemMediaBrowser");
    menuItemMediaBrowser_->setCheckable(true);
    winkit::Connect(menuItemMediaBrowser_, &QAction::triggered, this, [this] { MenuItemMediaBrowserClick(); });
    viewMenu.addAction(menuItemMediaBrowser_);
    window.installEventFilter(this);
    window_ = &window;
    RetranslateUi();
    // The browser comes up with the main window (in the preview program it
    // stays hidden).
    showBrowserAtStart_ = !ProgramData().PreviewMode;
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
    const QScreen* screen = tool.screen() ? tool.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = WindowFrameMargins(tool);
    // The window's inside is placed by the measure it is read with, and
    // only when it has to move: a window placed again where it stands
    // would wander by its frame under some window managers.
    QRect place = FitIntoArea(tool.geometry(), area, frame);
    if (const QWidget* bar = main.menuWidget(); bar && bar->isVisible()) {
        const QRect barArea(bar->mapToGlobal(QPoint(0, 0)), bar->size());
        if (place.marginsAdded(frame).intersects(barArea)) {
            place.moveTop(barArea.bottom() + 1 + frame.top());
            place = FitIntoArea(place, area, frame);
        }
    }
    if (place != tool.geometry()) tool.setGeometry(place);
}

bool TMediaMenu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::LanguageChange) RetranslateUi();
    // The browser, shown with the main window, keeps clear of its menu bar.
    if (watched == window_ && event->type() == QEvent::Show && browser_->isVisible()) PlaceToolWindow(*browser_, *window_);
    // At the first showing the browser comes up once the main window is on
    // the screen, so that it stands in front of it.
    if (watched == window_ && event->type() == QEvent::Show && showBrowserAtStart_) {
        showBrowserAtStart_ = false;
        QTimer::singleShot(0, browser_, winkit::Guarded([this] {
            if (ProgramData().PreviewMode || !window_->isVisible()) return;
            browser_->show();
            browser_->raise();
            PlaceToolWindow(*browser_, *window_);
        }));
    }
    if (watched == browser_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        menuItemMediaBrowser_->setChecked(event->type() == QEvent::Show);
    return QObject::eventFilter(watched, event);
}
