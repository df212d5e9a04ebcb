#pragma once
// The text tool's options: font, size and position. The controls change
// only with the mouse (they take no keys), so that typed keys reach the
// text tool. Each change redraws the tool's line and emits Changed (the
// main window then redraws the view).
#include <QFrame>
#include <functional>

class QFontComboBox;
class QLabel;
class QSpinBox;

namespace gm {
class TextTool;
}

class TTextOptionFrame : public QFrame {
    Q_OBJECT
public:
    explicit TTextOptionFrame(QWidget* parent = nullptr);
    void RetranslateUi();

    void FontsComboChange();
    void SizeEditChange();
    void XEditChange();
    void YEditChange();
    // Shows the current text tool's font, size and position.
    void ShowToolSettings();

    QFontComboBox* FontsCombo() const { return fontsCombo_; }
    QSpinBox* SizeEdit() const { return sizeEdit_; }
    QSpinBox* XEdit() const { return xEdit_; }
    QSpinBox* YEdit() const { return yEdit_; }

Q_SIGNALS:
    void Changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Changes the current text tool, redraws its line and emits Changed.
    void Apply(const std::function<void(gm::TextTool&)>& change);

    QLabel* sizeLabel_ = nullptr;
    QLabel* xLabel_ = nullptr;
    QLabel* yLabel_ = nullptr;
    QFontComboBox* fontsCombo_ = nullptr;
    QSpinBox* sizeEdit_ = nullptr;
    QSpinBox* xEdit_ = nullptr;
    QSpinBox* yEdit_ = nullptr;
};
