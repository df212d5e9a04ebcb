#pragma once
// The font editor's main window: the graphic creator's window in a reduced
// form. Colour mode 2 is fixed (black and red), every glyph frame keeps its
// own undo history, the image-file commands give way to Open Font, Import
// Windows Font, Save Font and Save Font As, and the graphic creator's
// animation, text animation, video, language and help commands are hidden.
// A font path given on the command line is opened on the first timer tick.
#include <QStringList>
#include <memory>
#include <string>

#include "graphicmaker/app/main_form.h"

class TImportFontForm;

namespace gb {

class TMainForm : public ::TMainForm {
    Q_OBJECT
public:
    // parameters: the command line after the program name; the first one,
    // when present, is the font opened on the first timer tick.
    TMainForm(const TOptions& options, const QStringList& parameters, QWidget* parent = nullptr);
    ~TMainForm() override;

    // File menu.
    void OpenFont1Click();
    void ImportWindowsFont1Click();
    void SaveFontClick();
    void SaveFontAsClick();

    // The variations of the graphic creator's window.
    void Save1Click() override;
    void MenuItemUndoClick() override;
    void UpdateUndoMenu() override;
    // A font keeps its 144 places: Remove and the strip's Delete clear the
    // current glyph, as one step of its undo history.
    void RemoveFrame() override;
    // As the graphic creator's, then on the first tick of a start with
    // parameters the font is opened.
    void Timer1Timer() override;
    std::string DefaultExtension() const override;
    QString FileFilter(bool open) const override;
    QSize StripCellSize() const override;
    // Glyphs are shown as the font file holds them: from the cell's top
    // left, at the cell's scale.
    int StripPictureScale() const override;


    TImportFontForm& ImportFontForm() const { return *importFont_; }
    // True until the first timer tick of a start with parameters.
    bool CommandLinePending() const { return commandLine_; }

protected:
    // Only the glyph changes size; the font's glyph size grows to hold the
    // largest glyph.
    void FrameResized(int width, int height) override;
    // A step of the current glyph's own history, or one step over every
    // glyph, which one Undo takes back from all of them.
    std::function<void()> TakeUndoStep(TChangeScope scope) override;
    // A font keeps its 144 places: the picture goes into the current glyph
    // at its top left, as one step of the glyph's undo history.
    void PlaceInternationalText(const TBitmap32& picture) override;

protected:
    // The font's own commands take the language's texts with the rest.
    void changeEvent(QEvent* event) override;

private:
    void ReduceMenus();
    void ApplyTexts();
    void OpenFont(bool commandLine);
    void ShowFontError(const std::exception& error);
    // True when the document may be written to path: always, except over
    // the file it was read from when that holds more glyphs than the 144
    // read, where the operator is asked first.
    [[nodiscard]] bool ConfirmSaveOver(const std::string& path);

    QStringList parameters_;
    bool commandLine_ = false;
    std::unique_ptr<TImportFontForm> importFont_;
};

}  // namespace gb
