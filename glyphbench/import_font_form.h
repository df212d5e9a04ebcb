#pragma once
// The Import Font dialog: a glyph width, a glyph height and a font of the
// system; Import draws the 144 glyphs of the font order with it
// (glyph_import.h) and puts them in place of the document's glyphs
// (font_document.h).
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

class TImportFontForm : public QDialog {
    Q_OBJECT
public:
    explicit TImportFontForm(QWidget* parent = nullptr);

    // Centres the dialog on the screen and shows it modally; true when
    // Import replaced the glyphs, false when the dialog was closed without.
    // The caller has committed the current drawing tool.
    bool Execute();
    bool Imported() const { return imported_; }

    QSpinBox* WidthEdit() const { return widthEdit_; }
    QSpinBox* HeightEdit() const { return heightEdit_; }
    QComboBox* FontCombo() const { return fontCombo_; }
    QPushButton* ImportBtn() const { return importBtn_; }

private:
    void ImportBtnClick();

    QLabel* widthLabel_;
    QLabel* heightLabel_;
    QLabel* fontLabel_;
    QSpinBox* widthEdit_;
    QSpinBox* heightEdit_;
    QComboBox* fontCombo_;
    QPushButton* importBtn_;
    bool imported_ = false;
};
