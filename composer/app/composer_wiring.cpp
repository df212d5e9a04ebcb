#include "composer/app/composer_wiring.h"

#include "composer/frames/frame_commands.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include "base/file_util.h"
#include "base/text.h"
#include "composer/frames/bframe_logo_select_form.h"
#include "composer/frames/bframe_property_form.h"
#include "composer/frames/edit_tools.h"
#include "composer/app/format_commands.h"
#include "composer/frames/frame_control.h"
#include "composer/frames/frame_pickers.h"
#include "composer/frames/fun_box.h"
#include "composer/frames/logo_select_form.h"
#include "composer/app/main_form.h"
#include "composer/app/media_menu.h"
#include "composer/text/tool_panel.h"
#include "base/report.h"
#include "model/bitmap.h"
#include "model/frame.h"
#include "model/jbitmap.h"
#include "model/message_document.h"
#include "model/program_data.h"
#include "model/video_source.h"
#include "preview/video_encode_form.h"

std::string ConvertForBackLogo(TVideoEncodeForm& encoder, const std::string& file, int width, int height) {
    const std::string ext = UpperCase(ExtractFileExt(file));
    if (ext == ".BMP" || ext == ".JPG" || ext == ".JPEG")
        return encoder.ConvertToCxt(file, width, height) == 0 ? encoder.OutputPath() : std::string();
    return encoder.Execute(file, width, height) ? encoder.OutputPath() : std::string();
}

bool DropBackLogo(TVideoEncodeForm& encoder, EFrame& frame, const std::string& file) {
    const TProgramData& data = ProgramData();
    const int signWidth = data.SignWidth;
    const int signHeight = data.SignLines * data.RowHeight;
    const std::string ext = UpperCase(ExtractFileExt(file));
    std::string used = file;
    if (ext == ".BMP" || ext == ".JPEG" || ext == ".JPG") {
        TBitmap picture;
        if (LoadPictureFile(picture, file) != 0) {
            ReportMessage(TBFrameLogoSelectForm::UnknownPictureText(file), "ERROR", TReportIcon::Error);
            return false;
        }
        const bool larger = picture.Width() > signWidth || picture.Height() > signHeight;
        const int width = larger ? signWidth : picture.Width();
        const int height = larger ? signHeight : picture.Height();
        if (encoder.ConvertToCxt(file, width, height) != 0) return false;
        used = encoder.OutputPath();
    } else if (ext.find(".CX") == std::string::npos && ext != ".CRGB") {
        std::unique_ptr<TVideoPlayer> video = NewVideoPlayer();
        if (video->Open(file) != 0) {
            ReportMessage(TBFrameLogoSelectForm::UnknownVideoText(file), "ERROR", TReportIcon::Error);
            return false;
        }
        const bool fits = video->codecId == 28 && video->width > 48 && video->width % 8 == 0;
        video->Close();
        if (!fits) {
            if (!encoder.Execute(file, signWidth, signHeight)) return false;
            used = encoder.OutputPath();
        }
    }
    TBackLogoList& list = MessageDocument().backLogos;
    frame.backLogo = ReloadBackLogo(used);
    const int count = list.FrameCount(frame.backLogo);
    frame.firstPicture = 0;
    frame.lastPicture = static_cast<uint16_t>(count > 0 ? count - 1 : 0);
    return true;
}

void WireComposerParts(TMainForm1& main) {
    TToolPanel& panel = main.FormatCommands().ToolPanel();
    TTokenSelectForm& tokens = main.EditTools().TokenSelectForm();
    panel.onTokenPicker = [&tokens, &main](bool show) {
        if (show) {
            // At its first showing the picker goes beside the editing area's
            // right edge, inside the screen and clear of the menu bar.
            if (!tokens.testAttribute(Qt::WA_Moved)) {
                const QWidget* area = main.centralWidget();
                const QPoint corner = area ? area->mapToGlobal(QPoint(area->width(), 0)) : main.geometry().topRight();
                tokens.move(corner.x() - tokens.width() - 8, corner.y() + 8);
            }
            PlaceToolWindow(tokens, main);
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
    SetBackLogoProgressForm(&main.MediaMenu().ProgressForm());
    TBFrameLogoSelectForm::SetVideoEncoder([encoder](const std::string& file, int width, int height) {
        return encoder ? ConvertForBackLogo(*encoder, file, width, height) : std::string();
    });

    // Every frame's BK button runs the background-logo chooser for its frame;
    // a background frame's text then takes the keys again.
    QPointer<TBFrameLogoSelectForm> chooser(&main.FormatCommands().BFrameLogoSelectForm());
    QPointer<TBFramePropertyForm> property(&main.FormatCommands().BFramePropertyForm());
    // After the function box, the shown property window takes the keys.
    EFunBox::SetAfterClick([property] {
        if (!property || !property->isVisible()) return;
        property->activateWindow();
        property->TextEdit()->setFocus();
    });
    EFrameControl::SetBackLogoChooser([chooser, property](EFrame* frame) {
        if (!chooser || !chooser->Execute(frame)) return false;
        if (frame->type == kFrameBackground && property && property->isVisible()) property->TextEdit()->setFocus();
        return true;
    });

    // The P button and a click on a background frame bring its property
    // window back.
    EFrameControl::SetPropertyShower([property](EFrame* frame) {
        if (!property) return;
        if (property->Frame() != frame) property->SetFrame(frame);
        property->show();
        property->raise();
        property->activateWindow();
    });

    // Every frame's Preview button plays its frame in the main window's
    // frame simulator.
    QPointer<TMainForm1> window(&main);
    EFrameControl::SetFramePreviewer([window](EFrameControl* control) {
        if (window) window->FrameCommands().PreviewFrame(control);
    });

    // A frame's position list holds the back-logo animation while it is
    // dropped down.
    EFrameControl::SetBackLogoTimerSwitch([window](bool running) {
        QTimer* timer = window ? window->findChild<QTimer*>("BackLogoTimer") : nullptr;
        if (timer == nullptr) return;
        if (running)
            timer->start();
        else
            timer->stop();
    });

    // A file dragged from the media browser onto a frame becomes its back
    // logo.
    EFrameControl::SetLogoDropHandler([encoder](EFrame* frame, const std::string& file) {
        return encoder && frame != nullptr && DropBackLogo(*encoder, *frame, file);
    });
}
