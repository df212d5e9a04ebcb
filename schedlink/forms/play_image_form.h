#pragma once
// "SIGN VIEWER": what the sign's display shows, drawn at twice its size,
// for 30 seconds.
#include <QDialog>
#include <QImage>
#include <QTimer>

#include "transfer/sign_dialogs/live_view_picture.h"
#include "transfer/send_files.h"

class TPlayImageForm : public QDialog {
public:
    explicit TPlayImageForm(QWidget* parent = nullptr);
    // Connects, switches the sign's live view on and shows the window until
    // the countdown or the user closes it. False when it could not connect
    // or the link was lost while the window was open.
    bool Execute(TSendFilesContext& context);
    // Reads the settings and builds the colour tables.
    void ApplySettings(const TLiveViewSettings& settings);
    // Draws a received picture (the engine's live-view handler).
    void DrawPicture(const TPlayImage& image);
    // One tick of the countdown.
    void TimerTimer();
    const QImage& Picture() const { return image_; }
    // The transfer library's viewer shows 32-bit pictures in the sign's
    // colour mode (SignColor of the settings); the scheduler's copies them.
    bool ApplySignColour = false;
    TViewerCountdown& Countdown() { return countdown_; }

    QTimer* Timer;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The width the whole caption needs beside the title bar's buttons.
    int CaptionWidth() const;
    TLiveViewSettings settings_;
    TLiveViewPalette palette_{false};
    TLiveViewFrame frame_;
    QImage image_;
    TViewerCountdown countdown_;
    TDataTransfer* transfer_ = nullptr;
    bool linkLost_ = false;
    // True when nothing came from the sign since the keep-alive sent at
    // keepAliveAt_ for longer than its answer takes.
    bool SilentPastKeepAlive();
    bool keepAlivePending_ = false;
    uint64_t keepAliveAt_ = 0;
    uint64_t bytesAtKeepAlive_ = 0;
};
