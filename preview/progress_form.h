#pragma once
// TProgressForm: a small tool window with a text line and a bar from 0 to
// 100 that long work shows while it runs. The caller hides it when its
// work ends; the window is reused for each piece of work.
#include <QWidget>
#include <string>

class QLabel;
class QProgressBar;

class TProgressForm : public QWidget {
    Q_OBJECT
public:
    explicit TProgressForm(QWidget* parent = nullptr);

    // Sets the text and the bar to 0, centres the window on the screen and
    // shows it in front.
    void Start(const std::string& text);
    // The bar's position (0 to 100).
    void SetPosition(int value);

    QLabel* Label1;
    QProgressBar* ProgressBar;
};
