#pragma once
// The composer's media windows, each created once with the main window:
// the progress window, the video converter, the media browser and the play
// window; and the View menu's "Media Browser" item, which shows the browser
// in front or closes it and carries a tick while it is shown. The browser
// is shown at start unless the program runs as the preview program.
#include <QObject>

class QAction;
class QMainWindow;
class QMenu;
class QWidget;
class TMediaBrowseForm;
class TProgressForm;
class TVideoEncodeForm;
class TVideoPlayForm;

// Places a tool window of the main window inside the available area of the
// screen and below the main window's menu bar when it would cover it.
void PlaceToolWindow(QWidget& tool, const QMainWindow& main);

class TMediaMenu : public QObject {
    Q_OBJECT
public:
    TMediaMenu(QMainWindow& window, QMenu& viewMenu);
    ~TMediaMenu() override;

    void MenuItemMediaBrowserClick();

    QAction* MenuItemMediaBrowser() const { return menuItemMediaBrowser_; }
    TMediaBrowseForm& MediaBrowseForm() { return *browser_; }
    TVideoEncodeForm& VideoEncodeForm() { return *encoder_; }
    TProgressForm& ProgressForm() { return *progress_; }
    TVideoPlayForm& VideoPlayForm() { return *player_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RetranslateUi();

    QMainWindow* window_;
    TProgressForm* progress_;
    TVideoEncodeForm* encoder_;
    TMediaBrowseForm* browser_;
    bool showBrowserAtStart_ = false;
    TVideoPlayForm* player_;
    QAction* menuItemMediaBrowser_;
};
