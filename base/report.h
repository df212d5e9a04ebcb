#pragma once
// Messages for the operator. The core libraries stay free of any GUI: they
// hand each message box to a handler that the program installs (the
// composer shows a message box; tests record the calls). Without a handler
// the text goes to standard error.
#include <functional>
#include <string>

enum class TReportIcon { Information, Warning, Error, Question };

using TReportHandler =
    std::function<void(const std::string& text, const std::string& caption, TReportIcon icon)>;

// Installs the handler; an empty function restores the default.
void SetReportHandler(TReportHandler handler);
// Shows one message through the installed handler.
void ReportMessage(const std::string& text, const std::string& caption, TReportIcon icon);
