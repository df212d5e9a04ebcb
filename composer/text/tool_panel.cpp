/*
 * Builds the text toolbar, which edits the current text attributes kept in ProgramData and writes
 * them into the selected cells of the current frame. A control updates ProgramData, refreshes the
 * boxes or the preview, and then ApplySelection runs the cell change inside the host's Change as
 * one undo step, repainting only when something was applied. The other way round, FollowCaret
 * copies the attributes of the character before the caret into ProgramData and
 * ShowCurrentAttributes displays them. While it does, building_ keeps the combo's change signal
 * from writing back. The font combo lists the built-in items and then the external .PTN fonts of
 * fontNameList_, offset by builtInFontCount_.
 */
#include "composer/text/tool_panel.h"

#include <QComboBox>
#include <QMainWindow>
#include <QDir>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <algorithm>

#include "composer/frames/color256_select_form.h"
#include "composer/frames/colour_box.h"
#include "composer/settings/editor_state.h"
#include "composer/text/european_input_form.h"
#include "composer/frames/frame_editor.h"
#include "composer/frames/composer_host.h"
#include "composer/settings/program_setup.h"
#include "composer/text/text_attributes.h"
#include "model/ext_fonts.h"
#include "model/frame.h"
#include "model/program_data.h"
#include "model/sign_font.h"
#include "signlink/file_helpers.h"
#include "winkit/guarded_connect.h"

namespace {
// The sign colour mode in which PickColourFor opens the RGB colour chooser instead of the
// 256-colour picker.
constexpr int kRgbTrueMode = 253;
}  // namespace

TToolPanel::TToolPanel(TComposerHost& main) : QToolBar(&main.HostWindow()), main_(main) {
    setObjectName("ToolPanel");
    setMovable(false);
    fontComboBox_ = new QComboBox(this);
    fontComboBox_->setObjectName("FontComboBox");
    fontComboBox_->setFont(QFont("Fixedsys"));
    fontComboBox_->setMinimumContentsLength(12);
    // The filter blocks keyboard use of the list and restores a saved selection when the list
    // gains focus; see eventFilter.
    fontComboBox_->installEventFilter(this);
    addWidget(fontComboBox_);
    winkit::Connect(fontComboBox_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        // building_ is set whenever the panel changes the list itself, so only a user's choice
        // reaches FontComboBoxChange.
        if (!building_) FontComboBoxChange(index);
    });
    addSeparator();

    auto box = [this](const char* name) {
        auto* b = new TColourBox(name, this);
        addWidget(b);
        return b;
    };
    // Each T button passes kKeyColor through the same setter the picker uses, so its box,
    // ProgramData and the selection all change together.
    auto tButton = [this](const char* name, const std::function<void()>& run) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText("T");
        b->setFocusPolicy(Qt::NoFocus);
        winkit::Connect(b, &QToolButton::clicked, this, run);
        addWidget(b);
        buttons_.push_back(b);
    };
    foreBox_ = box("ForeComboBox");
    winkit::Connect(foreBox_, &QToolButton::clicked, this, [this] { ForeComboBoxClick(); });
    tButton("SpeedButton17", [this] { ForeComboBoxForeColor(kKeyColor); });
    backBox_ = box("BackComboBox");
    winkit::Connect(backBox_, &TColourBox::MouseUp, this, [this] { BackComboBoxMouseUp(); });
    tButton("SpeedButton18", [this] { BackComboBoxForeColor(kKeyColor); });
    shadowBox_ = box("ShadowColorCombo");
    winkit::Connect(shadowBox_, &TColourBox::MouseUp, this, [this] { ShadowColorComboMouseUp(); });
    tButton("SpeedButton19", [this] { ShadowColorComboForeColor(kKeyColor); });
    image1_ = new QLabel(this);
    image1_->setObjectName("Image1");
    image1_->setFixedSize(24, 24);
    addWidget(image1_);
    addSeparator();

    QToolButton* bold = Toggle("BoldBtn", "B");
    QFont f = bold->font();
    f.setBold(true);
    bold->setFont(f);
    winkit::Connect(bold, &QToolButton::clicked, this, [this] { BoldBtnClick(); });
    QToolButton* flash = Toggle("FlashBtn", "F");
    winkit::Connect(flash, &QToolButton::clicked, this, [this] { FlashBtnClick(); });
    QToolButton* shadow = Toggle("ShadowBtn", "S");
    winkit::Connect(shadow, &QToolButton::clicked, this, [this] { ShadowBtnClick(); });
    QToolButton* outline = Toggle("OutlineBtn", "O");
    winkit::Connect(outline, &QToolButton::clicked, this, [this] { OutlineBtnClick(); });
    QToolButton* random = Toggle("RandomBtn", "R");
    winkit::Connect(random, &QToolButton::clicked, this, [this] { RandomBtnClick(); });
    addSeparator();
    QToolButton* token = Toggle("TokenBtn", "D");
    winkit::Connect(token, &QToolButton::clicked, this, [this] { TokenBtnClick(); });
    QToolButton* gvar = Toggle("GVARBtn", "V");
    winkit::Connect(gvar, &QToolButton::clicked, this, [this] { GVARBtnClick(); });
    QToolButton* eu = Toggle("EUBtn", QString::fromUtf8("\xc3\x84"));
    winkit::Connect(eu, &QToolButton::clicked, this, [this] { EUBtnClick(); });
    // The groups of the window design; the flash button's partner is the
    // main window's global button.
    groups_ = {{bold, token}, {flash}, {eu, shadow, outline, random}, {gvar}};
    // Without a GlobalBtn in the host window, the flash group holds the flash button alone.
    if (auto* global = main.HostWindow().findChild<QToolButton*>("GlobalBtn")) groups_[1].push_back(global);

    // What the boxes show is what the next typed character gets: they
    // follow the caret; the main window shows on them what else changes
    // the current attributes (New, a change of sign).
    QPointer<TToolPanel> panel(this);
    // The follower is installed through a static call and can outlive the panel; the QPointer
    // makes it do nothing once the panel is gone.
    EFrameControl::SetCaretFollower([panel] {
        if (panel) panel->FollowCaret();
    });

    europeanForm_ = new TEuropeanInputForm(main, this);
    // Closing the European window with its close box unchecks EUBtn, so the button never shows a
    // hidden window as open.
    winkit::Connect(europeanForm_, &TEuropeanInputForm::Closed, this, [this] { Button("EUBtn")->setChecked(false); });
    // RetranslateUi finds the buttons by object name, so it has to run after all of them exist.
    RetranslateUi();
}

// Checkable and without focus, so clicking a toggle leaves keyboard focus where it was; every
// toggle is also kept in buttons_.
QToolButton* TToolPanel::Toggle(const char* name, const QString& text) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(text);
    b->setCheckable(true);
    b->setFocusPolicy(Qt::NoFocus);
    addWidget(b);
    buttons_.push_back(b);
    return b;
}

QToolButton* TToolPanel::Button(const char* name) const { return findChild<QToolButton*>(name); }

void TToolPanel::RetranslateUi() {
    fontComboBox_->setToolTip(tr("Fonts"));
    foreBox_->setToolTip(tr("Forground Color"));
    backBox_->setToolTip(tr("Background Color"));
    shadowBox_->setToolTip(tr("Shadow Color"));
    Button("BoldBtn")->setToolTip(tr("Bold"));
    Button("FlashBtn")->setToolTip(tr("Flash "));
    Button("ShadowBtn")->setToolTip(tr("Shadow Text"));
    Button("OutlineBtn")->setToolTip(tr("Outline Text"));
    Button("RandomBtn")->setToolTip(tr("Random Color Text"));
    Button("TokenBtn")->setToolTip(tr("Date, Time and Temp"));
    Button("GVARBtn")->setToolTip(tr("Variables"));
    Button("EUBtn")->setToolTip(tr("European characters"));
    // The three T buttons keep the untranslated tip "T".
    for (const char* name : {"SpeedButton17", "SpeedButton18", "SpeedButton19"}) Button(name)->setToolTip("T");
}

void TToolPanel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) RetranslateUi();
    QToolBar::changeEvent(event);
}

bool TToolPanel::eventFilter(QObject* watched, QEvent* event) {
    // The font list is chosen with the mouse only.
    if (watched == fontComboBox_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) return true;
    // Focus coming back from the combo's own popup is not treated as entering the list.
    if (watched == fontComboBox_ && event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        FontComboBoxEnter();
    return QToolBar::eventFilter(watched, event);
}

void TToolPanel::FontComboBoxEnter() {
    EWorkBuffer& grid = EditorState().grid;
    const EWorkBuffer::TSelection saved = grid.savedSelection;
    // Nothing is restored when no selection was saved (endLine -1) or when a selection is already
    // active.
    if (saved.endLine == -1 || grid.HasSelection()) return;
    // Only a selection that still lies in the grid's text.
    auto inside = [&grid](int line, int cell) {
        // A cell position may equal the line's count, which is the spot just after its last
        // character.
        return line >= 0 && line < grid.LineCount() && cell >= 0 && cell <= grid.count[static_cast<size_t>(line)];
    };
    // Both ends must still lie in the text, because edits made since the save may have shortened
    // lines.
    if (inside(saved.startLine, saved.startCell) && inside(saved.endLine, saved.endCell)) grid.selection = saved;
}

void TToolPanel::FollowCaret() {
    TEditorState& state = EditorState();
    // Only while the editor takes text; in other frames the attributes stay as they are.
    if (!main_.Editor().TakesText()) return;
    const EWorkBuffer& grid = state.grid;
    const size_t line = static_cast<size_t>(grid.currentLine);
    const int count = grid.count[line];
    // An empty line leaves the attributes unchanged.
    if (count == 0) return;
    // The character left of the caret, clamped into the line: cursor 3 gives cell 2, cursor 0
    // gives the first cell, and a cursor past the end gives the last.
    const int at = std::clamp(grid.cursor[line] - 1, 0, count - 1);
    const ETextCell& cell = grid.cells[line][static_cast<size_t>(at)];
    // Characters only: pictures, spaces, calls and animations carry no font.
    if (cell.code < 28 || cell.code == kCellAnimation) return;
    TProgramData& data = ProgramData();
    data.CurrentFontNumber = cell.FontNumber();
    // The external index only counts for font 0; any other font resets it to 0.
    data.CurrentExtFontIndex = cell.FontNumber() == 0 ? cell.extFont : 0;
    // kFlagSpecialFont1 gives mode 1 and kFlagSpecialFont5 gives mode 2; when both are set, 1
    // wins.
    data.CurrentSpecialFontMode = (cell.flags & kFlagSpecialFont1) ? 1 : (cell.flags & kFlagSpecialFont5) ? 2 : 0;
    // Random colours stay random; the chosen foreground stays behind them.
    if (!data.CurrentRandomColor) data.CurrentCharColors = cell.charColors;
    // The shadow pair is copied even while random colour keeps the character colours.
    data.CurrentShadowColors = cell.shadowColors;
    ShowCurrentAttributes();
}

int TToolPanel::CurrentFontItem() const {
    const TProgramData& data = ProgramData();
    const std::vector<TFontListItem> items = BuiltInFontItems(data.SevenRowSign);
    const bool sevenRow = data.SevenRowSign;
    for (size_t i = 0; i < items.size(); ++i)
        if (!sevenRow && data.CurrentSpecialFontMode != 0 && items[i].autoSize == data.CurrentSpecialFontMode)
            return static_cast<int>(i);
    // A size mode without a matching AUTO item selects nothing.
    if (!sevenRow && data.CurrentSpecialFontMode != 0) return -1;
    if (!sevenRow && data.CurrentFontNumber == 0) {
        EFont* font = SignFont();
        const int index = data.CurrentExtFontIndex;
        // External index 0 means none, and an index past the loaded list has no name to look up.
        if (font == nullptr || index <= 0 || index >= font->ExtFonts().Count()) return -1;
        const auto it = std::find(fontNameList_.begin(), fontNameList_.end(), font->ExtFonts().Item(index).name);
        // The name's position in fontNameList_, offset past the built-in items: the third external
        // name on a normal sign is item 12 + 2 = 14.
        return it == fontNameList_.end() ? -1 : builtInFontCount_ + static_cast<int>(it - fontNameList_.begin());
    }
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].autoSize == 0 && items[i].code == data.CurrentFontNumber) return static_cast<int>(i);
    return -1;
}

void TToolPanel::ShowCurrentAttributes() {
    const int item = CurrentFontItem();
    // Only a valid item that differs from the shown one is set, and building_ keeps that from
    // applying the font back to the selection.
    if (item >= 0 && item < fontComboBox_->count() && item != fontComboBox_->currentIndex()) {
        building_ = true;
        fontComboBox_->setCurrentIndex(item);
        building_ = false;
    }
    const TProgramData& data = ProgramData();
    // CurrentCharColors carries the foreground in its high 32 bits and the background in its low
    // 32; the shadow colour is the high half of CurrentShadowColors.
    const uint32_t fore = static_cast<uint32_t>(data.CurrentCharColors >> 32);
    const uint32_t back = static_cast<uint32_t>(data.CurrentCharColors);
    const uint32_t shadow = static_cast<uint32_t>(data.CurrentShadowColors >> 32);
    // When all three boxes already show the stored colours, the box update and the preview redraw
    // are skipped.
    if (foreBox_->Colour() == fore && backBox_->Colour() == back && shadowBox_->Colour() == shadow) return;
    UpdateColourBoxes();
    DrawColourPreview();
}

void TToolPanel::ReleaseGroup(QToolButton* pressed) {
    // Unchecking a button releases nothing.
    if (!pressed->isChecked()) return;
    for (auto& group : groups_) {
        if (std::find(group.begin(), group.end(), pressed) == group.end()) continue;
        for (QToolButton* other : group)
            if (other != pressed) other->setChecked(false);
    }
}

void TToolPanel::FocusFrame() {
    // Hands focus back to the current frame, unless that frame is disabled or hidden.
    if (EFrameControl* control = main_.FrameControl(EditorState().CurrentIndex()))
        if (control->isEnabled() && control->isVisible()) control->setFocus();
}

void TToolPanel::ApplySelection(const std::function<void(ETextCell&)>& change, bool widthMayChange) {
    // The selected cells and the offsets they give the frames after a fixed
    // frame are one step.
    bool applied = false;
    // applied is read after Change returns, so that frames are repainted only when a selection was
    // actually changed.
    main_.Change([&] {
        applied = ApplyToSelection(EditorState(), main_.Undo(), change);
        // When a change may alter character widths, the following frames' offsets are recomputed
        // inside the same Change.
        if (applied && widthMayChange) main_.Editor().PropagateLineWidth();
    });
    if (applied) main_.RepaintAllFrames();
}

// ---------------------------------------------------------------- fonts

void TToolPanel::BuildFontList() {
    // building_ stops the change signal while the list is cleared and refilled, so refilling never
    // applies a font.
    building_ = true;
    fontComboBox_->clear();
    const bool sevenRow = ProgramData().SevenRowSign;
    for (const TFontListItem& item : BuiltInFontItems(sevenRow)) fontComboBox_->addItem(QString::fromStdString(item.name));
    fontComboBox_->setCurrentIndex(0);
    // Counted before any external font is added; CurrentFontItem and RemoveExtFontName use it as
    // the offset of fontNameList_.
    builtInFontCount_ = fontComboBox_->count();
    building_ = false;
    // A seven-row sign lists only the built-in items.
    if (sevenRow) return;
    fontNameList_.clear();
    QDir folder(QString::fromStdString(main_.Data().extFontFolder));
    // Files matching *.PTN in the external-font folder, in name order; AddExtFontName skips names
    // that are already listed.
    for (const QString& name : folder.entryList({"*.PTN"}, QDir::Files, QDir::Name)) AddExtFontName(name.toStdString());
}

void TToolPanel::AddExtFontName(const std::string& name) {
    // A name that is already listed is not added a second time.
    if (std::find(fontNameList_.begin(), fontNameList_.end(), name) != fontNameList_.end()) return;
    if (EFont* font = SignFont()) {
        // Read once, so that a missing or damaged file is reported now.
        ExtFontManager check(main_.Data().extFontFolder, font->BuiltInFontItem(1), font->Folder());
        try {
            // AddFont reports a missing or damaged file itself.
            static_cast<void>(check.AddFont(name));
        } catch (const std::exception&) {
        }
    }
    // The name is listed even when loading it failed or threw, and without a sign font no check is
    // made at all.
    fontNameList_.push_back(name);
    building_ = true;
    fontComboBox_->addItem(QString::fromStdString(name));
    building_ = false;
}

void TToolPanel::RemoveExtFontName(const std::string& name) {
    const auto it = std::find(fontNameList_.begin(), fontNameList_.end(), name);
    if (it == fontNameList_.end()) return;
    // The combo position is computed before the erase, while the iterator is still valid.
    const int item = builtInFontCount_ + static_cast<int>(it - fontNameList_.begin());
    fontNameList_.erase(it);
    building_ = true;
    fontComboBox_->removeItem(item);
    building_ = false;
}

void TToolPanel::FontComboBoxChange(int index) {
    // -1 arrives while the combo is being cleared.
    if (index < 0) return;
    EFont* font = SignFont();
    // Without a sign font, a chosen external font falls back to external index 0.
    ChooseFontItem(index, ProgramData().SevenRowSign, fontNameList_, font ? &font->ExtFonts() : nullptr);
    FocusFrame();
    // true because a font change can change the width of the line.
    ApplySelection([](ETextCell& cell) { ApplyCurrentFont(cell); }, true);
}

// ---------------------------------------------------------------- colours

void TToolPanel::PickColourFor(TColourBox* box, const std::function<void(int64_t)>& set, uint32_t current) {
    const int mode = ProgramData().SignColorMode;
    if (mode == kRgbTrueMode) {
        // set runs only when ChooseColour returns true.
        if (ChooseColour(this, current)) set(current);
    } else if (mode == cmYellow256 || mode == cmRed256) {
        const QPoint at = box->mapToGlobal(QPoint(0, box->height()));
        // The 256-colour picker opens just below the box's lower-left corner, and set runs only
        // when it returns 0; other colour modes open no picker.
        if (main_.Color256SelectForm().PickColor(at.x(), at.y(), current) == 0) set(current);
    }
}

void TToolPanel::ForeComboBoxClick() {
    // The picker starts from the stored foreground, the high half of the pair.
    PickColourFor(foreBox_, [this](int64_t c) { ForeComboBoxForeColor(c); },
                  static_cast<uint32_t>(ProgramData().CurrentCharColors >> 32));
}

void TToolPanel::BackComboBoxMouseUp() {
    // The picker starts from the stored background, the low half of the pair.
    PickColourFor(backBox_, [this](int64_t c) { BackComboBoxForeColor(c); },
                  static_cast<uint32_t>(ProgramData().CurrentCharColors));
}

void TToolPanel::ShadowColorComboMouseUp() {
    // The picker starts from the stored shadow colour, the high half of the shadow pair.
    PickColourFor(shadowBox_, [this](int64_t c) { ShadowColorComboForeColor(c); },
                  static_cast<uint32_t>(ProgramData().CurrentShadowColors >> 32));
}

void TToolPanel::ForeComboBoxForeColor(int64_t value) {
    TProgramData& data = ProgramData();
    const uint32_t colour = PickedColour(value);
    foreBox_->SetColour(colour);
    // Replaces the foreground half of the pair and keeps the background half.
    data.CurrentCharColors = MakeColorPair(colour, static_cast<uint32_t>(data.CurrentCharColors));
    DrawColourPreview();
    FocusFrame();
    ApplySelection([&data](ETextCell& cell) {
            // Besides the pair, each selected cell also takes the current colour index.
            cell.color = data.CurrentColorIndex;
            cell.charColors = data.CurrentCharColors;
        }, false);
}

void TToolPanel::BackComboBoxForeColor(int64_t value) {
    TProgramData& data = ProgramData();
    const uint32_t colour = PickedColour(value);
    backBox_->SetColour(colour);
    // Replaces the background half of the pair and keeps the foreground half.
    data.CurrentCharColors = MakeColorPair(static_cast<uint32_t>(data.CurrentCharColors >> 32), colour);
    DrawColourPreview();
    FocusFrame();
    ApplySelection([&data](ETextCell& cell) {
            cell.color = data.CurrentColorIndex;
            cell.charColors = data.CurrentCharColors;
        }, false);
}

void TToolPanel::ShadowColorComboForeColor(int64_t value) {
    TProgramData& data = ProgramData();
    const uint32_t colour = PickedColour(value);
    shadowBox_->SetColour(colour);
    // The shadow pair holds the colour in its high half and 0 in its low half.
    data.CurrentShadowColors = MakeColorPair(colour, 0);
    FocusFrame();
    // false because a shadow colour does not change widths.
    ApplySelection([&data](ETextCell& cell) { cell.shadowColors = data.CurrentShadowColors; }, false);
}

void TToolPanel::UpdateColourBoxes() {
    const TProgramData& data = ProgramData();
    foreBox_->SetColour(static_cast<uint32_t>(data.CurrentCharColors >> 32));
    backBox_->SetColour(static_cast<uint32_t>(data.CurrentCharColors));
    shadowBox_->SetColour(static_cast<uint32_t>(data.CurrentShadowColors >> 32));
}

void TToolPanel::DrawColourPreview() {
    EFont* font = SignFont();
    if (font == nullptr) return;
    const TProgramData& data = ProgramData();
    ETextCell cell;
    // A fixed sample code in font 1, drawn with the current colour index and colour pair.
    cell.code = 65;
    cell.font = 1;
    cell.color = data.CurrentColorIndex;
    cell.charColors = data.CurrentCharColors;
    font->SetCell(cell);
    const TBitmap* picture = font->DrawCell();
    if (picture == nullptr) return;
    // Stretched over (-2, 0) .. the image's size.
    const QImage image = BitmapImage(*picture);
    // The preview is drawn at the label's fixed 24 x 24 size.
    QPixmap pixmap(image1_->size());
    pixmap.fill(Qt::black);
    {
        // The painter is scoped so that it ends before the pixmap is handed to the label.
        QPainter painter(&pixmap);
        painter.drawImage(QRect(-2, 0, pixmap.width() + 2, pixmap.height()), image);
    }
    image1_->setPixmap(pixmap);
}

// ---------------------------------------------------------------- toggles

void TToolPanel::BoldBtnClick() {
    QToolButton* b = Button("BoldBtn");
    // ReleaseGroup runs first: checking Bold unchecks Token, which shares its group.
    ReleaseGroup(b);
    const bool on = b->isChecked();
    ProgramData().CurrentBold = on;
    ApplySelection([on](ETextCell& cell) {
            cell.flags = on ? (cell.flags | kFlagBold) : (cell.flags & ~kFlagBold);
        }, true);
}

void TToolPanel::FlashBtnClick() {
    QToolButton* b = Button("FlashBtn");
    ReleaseGroup(b);
    const bool on = b->isChecked();
    // Checking Flash also releases the host's GlobalBtn when that button is in the group.
    ProgramData().CurrentFlash = on;
    ApplySelection([on](ETextCell& cell) {
            cell.flags = on ? (cell.flags | kFlagFlash) : (cell.flags & ~kFlagFlash);
        }, false);
}

// Shared by Shadow and Outline: turning one on clears the other's stored flag, and every selected
// cell also takes the current shadow colours.
void TToolPanel::StyleToggle(const char* name, uint8_t flag, bool& attribute, bool& other) {
    QToolButton* b = Button(name);
    ReleaseGroup(b);
    TProgramData& data = ProgramData();
    const bool on = b->isChecked();
    attribute = on;
    // Turning a style off leaves its partner's stored flag untouched.
    if (on) other = false;
    ApplySelection([on, flag, &data](ETextCell& cell) {
            cell.flags = static_cast<uint8_t>(on ? (cell.flags | flag) : (cell.flags & ~flag));
            cell.shadowColors = data.CurrentShadowColors;
        }, false);
}

void TToolPanel::ShadowBtnClick() {
    StyleToggle("ShadowBtn", kFlagShadow, ProgramData().CurrentShadow, ProgramData().CurrentOutline);
}

void TToolPanel::OutlineBtnClick() {
    StyleToggle("OutlineBtn", kFlagOutline, ProgramData().CurrentOutline, ProgramData().CurrentShadow);
}

void TToolPanel::RandomBtnClick() {
    QToolButton* b = Button("RandomBtn");
    ReleaseGroup(b);
    TProgramData& data = ProgramData();
    const bool on = b->isChecked();
    data.CurrentRandomColor = on;
    ApplySelection([on, &data](ETextCell& cell) {
            // When on, each selected cell gets its own random light foreground; when off, all of
            // them get the stored foreground back. The background half of each cell is kept either
            // way.
            const uint32_t fore = on ? RandomLightColor() : static_cast<uint32_t>(data.CurrentCharColors >> 32);
            cell.charColors = MakeColorPair(fore, static_cast<uint32_t>(cell.charColors));
        }, true);
}

void TToolPanel::EUBtnClick() {
    QToolButton* b = Button("EUBtn");
    ReleaseGroup(b);
    // Shows or hides the window to match the button; raise lifts it above other windows when it is
    // shown.
    europeanForm_->setVisible(b->isChecked());
    if (b->isChecked()) europeanForm_->raise();
}

void TToolPanel::TokenBtnClick() {
    QToolButton* b = Button("TokenBtn");
    ReleaseGroup(b);
    // The handler is optional; without one the button only toggles.
    if (onTokenPicker) onTokenPicker(b->isChecked());
}

void TToolPanel::GVARBtnClick() {
    QToolButton* b = Button("GVARBtn");
    ReleaseGroup(b);
    if (onVariablePicker) onVariablePicker(b->isChecked());
}

void TToolPanel::EnableToolPanel(bool enabled) {
    // Every direct child widget, the European window included.
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) w->setEnabled(enabled);
}

void TToolPanel::ResetForSign() {
    TProgramData& data = ProgramData();
    data.CurrentFontNumber = 1;
    data.CurrentExtFontIndex = 0;
    // A normal sign starts in Draft AUTO mode (1), a seven-row sign in fixed font 1.
    data.CurrentSpecialFontMode = data.SevenRowSign ? 0 : 1;
    // The list is rebuilt for this sign before ShowCurrentAttributes looks up the matching item in
    // it.
    BuildFontList();
    UpdateColourBoxes();
    DrawColourPreview();
    ShowCurrentAttributes();
}
