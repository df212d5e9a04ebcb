// Exports a message file as the composer's Export Files does, into a
// folder, the operator agreeing to every question. Prints every message the
// export shows ("message <caption>|<text>"), then "result 1" when the export
// succeeded.
//
//   composer_export_driver <message file> <folder>
#include <QApplication>
#include <cstdio>
#include <string>

#include "base/exceptions.h"
#include "base/report.h"
#include "composer/app/message_export.h"
#include "model/file_source.h"
#include "model/link_settings.h"
#include "model/message_document.h"
#include "model/message_file.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: composer_export_driver <message file> <folder>\n");
        return 2;
    }
    SetReportHandler([](const std::string& text, const std::string& caption, TReportIcon) {
        std::printf("message %s|%s\n", caption.c_str(), text.c_str());
    });
    SetQuestionHandler([](const std::string&, const std::string&, TReportButtons) { return TReportAnswer::Yes; });
    // As in the composer, pictures are read through the message's file
    // container: a picture the message carries needs no file on disk.
    SetFileSource(&MessageDocument().container);
    TLinkSettings link;
    bool done = LoadMessageFile(argv[1], link);
    if (!done) std::printf("message ERROR|%s does not read\n", argv[1]);
    if (done) {
        TMessageExport exporter(argv[1], link);
        try {
            done = exporter.Run(argv[2]);
        } catch (const Exception& e) {
            std::printf("message ERROR|%s\n", e.Message().c_str());
            done = false;
        }
    }
    std::printf("result %d\n", done ? 1 : 0);
    return 0;
}
