#include "composer/composer_wiring.h"

#include "composer/frame_commands.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>

#include "base/file_util.h"
#include "base/text.h"
#include "composer/bframe_logo_select_form.h"
#include "composer/bframe_property_form.h"
#include "composer/edit_tools.h"
#include "composer/format_commands.h"
#include "composer/frame_control.h"
#include "composer/frame_pickers.h"
#include "composer/logo_select_form.h"
#include "composer/main_form.h"
#include "composer/media_menu.h"
#include "composer/tool_panel.h"
#include "model/frame.h"
#include "preview/video_encode_form.h"

std::string ConvertForBackLogo(TVideoEncodeForm& encoder, const std::string& file, int width, int height) {
    const std::string ext = UpperCase(ExtractFileExt(file));
    if (ext == ".BMP" || ext == ".JPG" || ext == ".JPEG")
        return encoder.ConvertToCxt(file, width, height) == 0 ? encoder.OutputPath() : std::string();
    return encoder.Execute(file, width, height) ? encoder.OutputPath() : std::string();
}

void WireComposerParts(TMainForm1& main) {
    TToolPanel& panel = main.FormatCommands().ToolPanel();
    TTokenSelectForm& tokens = main.EditTools().TokenSelectForm();
    panel.onTokenPicker = [&tokens](bool show) {
        if (show) {
            tokens.show();
            tokens.raise();
        } else {
            tokens.hide();
        }
    };
    // Closing the picker releases the panel's button.
    tokens.onClose = [&panel] {
        if (auto* button = panel.findChild<QToolButton*>("TokenBtn")) button->setChecked(false);
    };

    main.FormatCommands().onLogoBrowse = [&main] { main.EditTools().LogoSelectForm().ShowLogos(); };

    // The chooser is shared by every frame; the converter goes with the
    // window that made it.
    QPointer<TVideoEncodeForm> encoder(&main.MediaMenu().VideoEncodeForm());
    TBFrameLogoSelectForm::SetVideoEncoder([encoder](const std::string& file, int width, int height) {
        return encoder ? ConvertForBackLogo(*encoder, file, width, height) : std::string();
    });

    // Every frame's BK button runs the background-logo chooser for its frame;
    // a background frame's text then takes the keys again.
    QPointer<TBFrameLogoSelectForm> chooser(&main.FormatCommands().BFrameLogoSelectForm());
    QPointer<TBFramePropertyForm> property(&main.FormatCommands().BFramePropertyForm());
    EFrameControl::SetBackLogoChooser([chooser, property](EFrame* frame) {
        if (!chooser || !chooser->Execute(frame)) return false;
        if (frame->type == kFrameBackground && property && property->isVisible()) property->TextEdit()->setFocus();
        return true;
    });

    // Every frame's Preview button plays its frame in the main window's
    // frame simulator.
    QPointer<TMainForm1> window(&main);
    EFrameControl::SetFramePreviewer([window](EFrameControl* control) {
        if (window) window->FrameCommands().PreviewFrame(control);
    });
}
