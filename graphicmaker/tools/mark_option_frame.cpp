/*
 * Builds the stamp tool's options panel: a file button, an opacity check box, three scale buttons
 * and a size line. Each handler finds the current tool through CurrentMarkTool and does nothing
 * when that is not a stamp tool. Otherwise it writes the setting into the tool and emits Changed,
 * or StampFileLoaded after a load, so the view and the stamp strip can follow. ScaleKey sends "*",
 * "+" and "-" to the same handlers as the buttons.
 */
#include "graphicmaker/tools/mark_option_frame.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "graphicmaker/graphic_data.h"
#include "graphicmaker/image_files.h"
#include "graphicmaker/tools/mark_tool.h"
#include "graphicmaker/tools/tool_hooks.h"
#include "winkit/guarded_connect.h"

using namespace gm;

namespace {

// dynamic_cast gives nullptr when the current tool is of another kind or is null.
MarkTool* CurrentMarkTool() { return dynamic_cast<MarkTool*>(CurrentTool); }

}  // namespace

TMarkOptionFrame::TMarkOptionFrame(QWidget* parent) : QFrame(parent) {
    setObjectName("MarkOptionFrame");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    fileTitle_ = new QLabel(this);
    layout->addWidget(fileTitle_);
    loadBtn_ = new QPushButton(tr("DEFAULT"), this);
    loadBtn_->setObjectName("LoadMarkFileBtn");
    layout->addWidget(loadBtn_);
    opaqueCheck_ = new QCheckBox(this);
    opaqueCheck_->setObjectName("OpaqueCheck");
    // Checked by default, which matches the tool's default StampDrawMode of 0 (opaque).
    opaqueCheck_->setChecked(true);
    layout->addWidget(opaqueCheck_);
    sizeTitle_ = new QLabel(this);
    layout->addWidget(sizeTitle_);
    auto* buttons = new QGridLayout;
    auto button = [this, buttons](const char* name, const char* caption, int column) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        // Small buttons side by side: a skin's least width and padding for
        // push buttons would make each wider than its column.
        b->setStyleSheet("QPushButton { min-width: 0px; padding-left: 0px; padding-right: 0px; }");
        // Each of the three buttons is 28 pixels wide, in columns 0, 1 and 2 of one row.
        b->setFixedWidth(28);
        buttons->addWidget(b, 0, column);
        return b;
    };
    increaseBtn_ = button("IncreaseBtn", "+", 0);
    decreaseBtn_ = button("DecreaseBtn", "-", 1);
    originalBtn_ = button("OriginalBtn", "*", 2);
    layout->addLayout(buttons);
    // This text stays until Scale writes the current stamp's size and scale.
    bottomLine_ = new QLabel("64X64    100%", this);
    bottomLine_->setObjectName("BottomLineLabel");
    layout->addWidget(bottomLine_);
    layout->addStretch(1);
    for (QWidget* w : std::initializer_list<QWidget*>{loadBtn_, opaqueCheck_, increaseBtn_, decreaseBtn_, originalBtn_})
        w->setFocusPolicy(Qt::NoFocus);  // keys belong to the drawing tools
    winkit::Connect(loadBtn_, &QPushButton::clicked, this, &TMarkOptionFrame::LoadMarkFileBtnClick);
    winkit::Connect(opaqueCheck_, &QCheckBox::clicked, this, &TMarkOptionFrame::OpaqueCheckMouseUp);
    winkit::Connect(increaseBtn_, &QPushButton::clicked, this, &TMarkOptionFrame::IncreaseBtnClick);
    winkit::Connect(decreaseBtn_, &QPushButton::clicked, this, &TMarkOptionFrame::DecreaseBtnClick);
    winkit::Connect(originalBtn_, &QPushButton::clicked, this, &TMarkOptionFrame::OriginalBtnClick);
    RetranslateUi();
}

void TMarkOptionFrame::RetranslateUi() {
    fileTitle_->setText(tr("Stamp File"));
    opaqueCheck_->setText(tr("Opaque"));
    sizeTitle_->setText(tr("Size"));
    increaseBtn_->setToolTip(tr("Increase"));
    decreaseBtn_->setToolTip(tr("Decrease"));
    originalBtn_->setToolTip(tr("Original"));
}

void TMarkOptionFrame::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) RetranslateUi();
    QFrame::changeEvent(event);
}

void TMarkOptionFrame::LoadMarkFileBtnClick() {
    const std::string ext = ImageFileExtension(GraphicData().ColorMode);
    const QString path = ToolChooseOpenFile(this, tr("Stamp File"), QString::fromStdString(GraphicData().WorkingFolder),
                                            fileFilter_.isEmpty() ? QString::fromStdString(OpenDialogFilter()) : fileFilter_,
                                            QString::fromStdString(ext));
    MarkTool* tool = CurrentMarkTool();
    // The dialog opens even when no stamp tool is current, and the chosen path is then dropped. A
    // cancelled dialog also changes nothing.
    if (path.isEmpty() || !tool) return;
    tool->LoadMarkFile(path.toStdString());
    // The button's caption becomes the loaded file's name.
    loadBtn_->setText(QFileInfo(path).fileName());
    Q_EMIT StampFileLoaded();
}

void TMarkOptionFrame::OpaqueCheckMouseUp() {
    MarkTool* tool = CurrentMarkTool();
    if (!tool) return;
    // Checked maps to 0 (every pixel copied) and unchecked maps to 1 (transparent pixels skipped).
    tool->StampDrawMode = opaqueCheck_->isChecked() ? 0 : 1;
    Q_EMIT Changed();
}

void TMarkOptionFrame::Scale(int percent, bool relative) {
    MarkTool* tool = CurrentMarkTool();
    if (!tool) return;
    // A relative step adds to the current scale: at 100%, "+" asks for 110. SetScale then caps the
    // scale at MaxScale and rounds it to whole pixels at least 4 wide, so the stored value may
    // differ from the request.
    tool->SetScale(relative ? tool->StampScale + percent : percent);
    // The label is rewritten only when a stamp exists, since SetScale changes nothing without one.
    if (tool->CurrentStamp())
        bottomLine_->setText(QString::asprintf("%dX%d   %d%%", tool->ScaledHeight(), tool->ScaledWidth(), tool->StampScale));
    Q_EMIT Changed();
}

void TMarkOptionFrame::OriginalBtnClick() { Scale(100, false); }

void TMarkOptionFrame::IncreaseBtnClick() { Scale(10, true); }

void TMarkOptionFrame::DecreaseBtnClick() { Scale(-10, true); }

bool TMarkOptionFrame::ScaleKey(char key) {
    switch (key) {
    case '*': OriginalBtnClick(); return true;
    case '+': IncreaseBtnClick(); return true;
    case '-': DecreaseBtnClick(); return true;
    default: return false;
    }
}
