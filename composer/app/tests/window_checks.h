#pragma once
// What a person can read of a window: all of it, frame included, on the
// work area of its screen; a title bar wide enough for its title; no push
// button cut short of its text or by the window's edge.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <string>

#include "composer/frames/window_fit.h"

inline void ExpectReadable(QWidget& window, const std::string& name, bool onScreen = true) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(window.isVisible());
    // A part of another window (a docked panel) has neither frame nor title.
    if (!window.isWindow()) return;
    if (onScreen && window.screen() != nullptr) {
        const QRect area = window.screen()->availableGeometry();
        const QRect frame = window.frameGeometry();
        EXPECT_TRUE(area.contains(frame)) << "window " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                          << frame.height() << " on a work area of " << area.width() << "x"
                                          << area.height();
    }
    const bool titleBar = !window.windowFlags().testFlag(Qt::FramelessWindowHint) &&
                          window.windowType() != Qt::Popup && window.windowType() != Qt::ToolTip;
    if (titleBar) {
        EXPECT_GE(window.width(), TitleBarWidth(window)) << "title \"" << window.windowTitle().toStdString() << "\"";
    }
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (!button->isVisibleTo(&window) || button->window() != &window) continue;
        const std::string text = button->text().toStdString();
        EXPECT_GE(button->width(), button->sizeHint().width()) << "button \"" << text << "\"";
        const QRect inWindow(button->mapTo(&window, QPoint(0, 0)), button->size());
        EXPECT_TRUE(window.rect().contains(inWindow)) << "button \"" << text << "\" beyond the window's edge";
    }
}
