/*
 * Builds the Import Font dialog in code and runs it. The constructor fills the spin boxes with the
 * import's ranges and defaults and fills the editable combo with the installed families. Execute
 * centres the dialog and shows it modally. The Import button renders the glyphs, hands them to the
 * document and closes the dialog with accept. imported_ is reset by each Execute and set only once
 * TakeImportedFont has returned.
 */
#include "glyphbench/import_font_form.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>

#include "glyphbench/font_document.h"
#include "glyphbench/glyph_import.h"
#include "graphicmaker/app/ui_hooks.h"
#include "winkit/guarded_connect.h"

TImportFontForm::TImportFontForm(QWidget* parent) : QDialog(parent) {
    setObjectName("ImportFontForm");
    setWindowTitle(tr("Import Font"));
    widthLabel_ = new QLabel(tr("WIDTH"), this);
    heightLabel_ = new QLabel(tr("HEIGHT"), this);
    fontLabel_ = new QLabel(tr("FONT"), this);
    widthEdit_ = new QSpinBox(this);
    widthEdit_->setObjectName("WidthEdit");
    // A glyph of no width or height has nothing to scale into.
    widthEdit_->setRange(1, gb::kImportMaxWidth);
    // The spin ranges match ImportFontGlyphs' own check, so the EConvertError it can raise is not
    // reached through this dialog.
    widthEdit_->setValue(gb::kImportDefaultWidth);
    heightEdit_ = new QSpinBox(this);
    heightEdit_->setObjectName("HeightEdit");
    heightEdit_->setRange(1, gb::kImportMaxHeight);
    heightEdit_->setValue(gb::kImportDefaultHeight);
    fontCombo_ = new QComboBox(this);
    fontCombo_->setObjectName("FontCombo");
    // A name the system lacks may stand; it is drawn with the nearest font.
    fontCombo_->setEditable(true);
    // Typed names are not added to the list, but currentText still returns them.
    fontCombo_->setInsertPolicy(QComboBox::NoInsert);
    const std::vector<std::string> families = gb::InstalledFontFamilies();
    for (const std::string& family : families) fontCombo_->addItem(QString::fromStdString(family));
    // "Arial" where it is installed, else a font of the list.
    fontCombo_->setCurrentText(QString::fromStdString(gb::PreferredImportFamily(families)));
    fontCombo_->setMinimumContentsLength(24);
    widthLabel_->setBuddy(widthEdit_);
    heightLabel_->setBuddy(heightEdit_);
    fontLabel_->setBuddy(fontCombo_);
    importBtn_ = new QPushButton(tr("Import"), this);
    importBtn_->setObjectName("ImportBtn");
    importBtn_->setDefault(true);
    winkit::Connect(importBtn_, &QPushButton::clicked, this, &TImportFontForm::ImportBtnClick);

    auto* grid = new QGridLayout;
    grid->addWidget(widthLabel_, 0, 0);
    grid->addWidget(widthEdit_, 0, 1);
    grid->addWidget(heightLabel_, 1, 0);
    grid->addWidget(heightEdit_, 1, 1);
    grid->addWidget(fontLabel_, 2, 0);
    grid->addWidget(fontCombo_, 2, 1);
    grid->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(importBtn_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);
}

bool TImportFontForm::Execute() {
    // Laying out first makes width() and height() the dialog's real size for centring.
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Centres on the whole screen geometry, not the available area.
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
    // The reset makes a dialog closed without Import report false even after an earlier import.
    imported_ = false;
    gm::ExecModal(*this);
    return imported_;
}

void TImportFontForm::ImportBtnClick() {
    {
        // Drawing 144 glyphs takes a moment.
        struct WaitCursor {
            WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
            ~WaitCursor() { QApplication::restoreOverrideCursor(); }
        } wait;
        // The WaitCursor destructor restores the cursor when the block ends, also when the import
        // raises.
        gb::TakeImportedFont(gb::ImportFontGlyphs(fontCombo_->currentText().toStdString(), widthEdit_->value(),
                                                  heightEdit_->value()));
    }
    // Set after the block, so the cursor is restored before the dialog closes.
    imported_ = true;
    accept();
}
