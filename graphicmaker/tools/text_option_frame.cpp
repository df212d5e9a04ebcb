/*
 * Builds the text tool's option panel: a font list and spin boxes for size, X and Y under
 * translated labels. Every control change goes through Apply, which edits the current tool only
 * when it is a TextTool, redraws it through OptionsChanged and emits Changed. ShowToolSettings
 * copies the tool's values into the controls with their signals blocked, so filling the panel
 * writes nothing back. An event filter drops key events on the controls, so that typing goes to
 * the tool.
 */
#include "graphicmaker/tools/text_option_frame.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>

#include "graphicmaker/tools/text_tool.h"
#include "winkit/guarded_connect.h"

using namespace gm;

namespace {

// Null when no tool is current or when the current tool is of another kind.
TextTool* CurrentTextTool() { return dynamic_cast<TextTool*>(CurrentTool); }

}  // namespace

TTextOptionFrame::TTextOptionFrame(QWidget* parent) : QFrame(parent) {
    setObjectName("TextOptionFrame");
    auto* layout = new QFormLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    fontsCombo_ = new QFontComboBox(this);
    fontsCombo_->setObjectName("FontsCombo");
    // The list of names in the text charset (the Latin one while text input
    // is held at English).
    fontsCombo_->setWritingSystem(QFontDatabase::Latin);
    fontsCombo_->view()->setMinimumWidth(220);  // the dropped-down list
    layout->addRow(fontsCombo_);
    // Sizes range over 1..500 and positions over -9999..9999; QSpinBox keeps values within these
    // ranges.
    auto spin = [this](const char* name, int lo, int hi) {
        auto* s = new QSpinBox(this);
        s->setObjectName(name);
        s->setRange(lo, hi);
        return s;
    };
    sizeEdit_ = spin("SizeEdit", 1, 500);
    xEdit_ = spin("XEdit", -9999, 9999);
    yEdit_ = spin("YEdit", -9999, 9999);
    sizeLabel_ = new QLabel(this);
    xLabel_ = new QLabel(this);
    yLabel_ = new QLabel(this);
    layout->addRow(sizeLabel_, sizeEdit_);
    layout->addRow(xLabel_, xEdit_);
    layout->addRow(yLabel_, yEdit_);
    // NoFocus keeps a click from taking keyboard focus, and the filter also catches key events
    // sent straight to a control.
    for (QWidget* w : std::initializer_list<QWidget*>{fontsCombo_, sizeEdit_, xEdit_, yEdit_}) {
        w->setFocusPolicy(Qt::NoFocus);
        w->installEventFilter(this);
    }
    winkit::Connect(fontsCombo_, &QFontComboBox::currentFontChanged, this, &TTextOptionFrame::FontsComboChange);
    winkit::Connect(sizeEdit_, qOverload<int>(&QSpinBox::valueChanged), this, &TTextOptionFrame::SizeEditChange);
    winkit::Connect(xEdit_, qOverload<int>(&QSpinBox::valueChanged), this, &TTextOptionFrame::XEditChange);
    winkit::Connect(yEdit_, qOverload<int>(&QSpinBox::valueChanged), this, &TTextOptionFrame::YEditChange);
    // The labels are set here once and again on each LanguageChange.
    RetranslateUi();
}

void TTextOptionFrame::RetranslateUi() {
    sizeLabel_->setText(tr("Size:"));
    xLabel_->setText(tr("X:"));
    yLabel_->setText(tr("Y:"));
}

void TTextOptionFrame::changeEvent(QEvent* event) {
    // Qt sends LanguageChange when a translator is installed or removed.
    if (event->type() == QEvent::LanguageChange) RetranslateUi();
    QFrame::changeEvent(event);
}

bool TTextOptionFrame::eventFilter(QObject* watched, QEvent* event) {
    // Returning true stops both presses and releases before the control sees them.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) return true;  // keys are the tool's
    return QFrame::eventFilter(watched, event);
}

// The change is made before OptionsChanged so that the redraw uses the new values; without a text
// tool nothing changes and nothing is emitted.
void TTextOptionFrame::Apply(const std::function<void(TextTool&)>& change) {
    TextTool* tool = CurrentTextTool();
    if (!tool) return;
    change(*tool);
    tool->OptionsChanged();
    Q_EMIT Changed();
}

void TTextOptionFrame::FontsComboChange() {
    // The early return also leaves the tooltip unchanged when no text tool is current.
    if (!CurrentTextTool()) return;
    const QString name = fontsCombo_->currentFont().family();
    fontsCombo_->setToolTip(name);
    Apply([&](TextTool& tool) { tool.SetFontName(name.toStdString()); });
}

void TTextOptionFrame::SizeEditChange() {
    Apply([this](TextTool& tool) { tool.SetFontSize(sizeEdit_->value()); });
}

void TTextOptionFrame::XEditChange() {
    Apply([this](TextTool& tool) { tool.TextX = xEdit_->value(); });
}

void TTextOptionFrame::YEditChange() {
    Apply([this](TextTool& tool) { tool.TextY = yEdit_->value(); });
}

void TTextOptionFrame::ShowToolSettings() {
    TextTool* tool = CurrentTextTool();
    if (!tool) return;
    // The blockers release the signals when they go out of scope at the end of the method.
    const QSignalBlocker b1(fontsCombo_), b2(sizeEdit_), b3(xEdit_), b4(yEdit_);
    // An empty FontName makes the canvas use the application font (see QtFont), so the combo shows
    // that family.
    const QString family = tool->FontName().empty() ? QGuiApplication::font().family()
                                                    : QString::fromStdString(tool->FontName());
    fontsCombo_->setCurrentFont(QFont(family));
    sizeEdit_->setValue(tool->FontSize());
    xEdit_->setValue(tool->TextX);
    yEdit_->setValue(tool->TextY);
}
