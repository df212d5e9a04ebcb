#pragma once
// Notes what a progress window showed: "shown <its text>" when it shows,
// "hidden at <its bar>" when it hides, and whether it was painted while
// on screen.
#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QProgressBar>
#include <QWindow>
#include <string>
#include <vector>

#include "preview/progress_form.h"

struct TProgressWatch : QObject {
    explicit TProgressWatch(TProgressForm& watched) : form(&watched) { form->installEventFilter(this); }
    ~TProgressWatch() override { form->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show) seen.push_back("shown " + form->Label1->text().toStdString());
        if (e->type() == QEvent::Hide) seen.push_back("hidden at " + std::to_string(form->ProgressBar->value()));
        // Painted where it can be seen: the window is on screen.
        if (e->type() == QEvent::Paint && form->windowHandle() != nullptr && form->windowHandle()->isExposed())
            paintedOnScreen = true;
        return false;
    }
    TProgressForm* form;
    std::vector<std::string> seen;
    bool paintedOnScreen = false;
};
