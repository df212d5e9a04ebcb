#pragma once
// Messages for the operator. The core libraries stay free of any GUI: they
// hand each message box to a handler that the program installs (the
// composer shows a message box; tests record the calls). Without a handler
// the text goes to standard error.
#include <functional>
#include <string>
#include <vector>

enum class TReportIcon { Information, Warning, Error, Question };

using TReportHandler =
    std::function<void(const std::string& text, const std::string& caption, TReportIcon icon)>;

// Installs the handler; an empty function restores the default.
void SetReportHandler(TReportHandler handler);
// Shows one message through the installed handler.
void ReportMessage(const std::string& text, const std::string& caption, TReportIcon icon);

// While one lives, the messages of this thread are kept in it instead of
// being shown: a pass over many files marks the ones it cannot read itself
// rather than stopping at a box for each.
class TQuietReports {
public:
    TQuietReports();
    ~TQuietReports();
    TQuietReports(const TQuietReports&) = delete;
    TQuietReports& operator=(const TQuietReports&) = delete;
    // The texts kept, in order.
    const std::vector<std::string>& Texts() const { return texts_; }

private:
    friend void ReportMessage(const std::string&, const std::string&, TReportIcon);
    TQuietReports* outer_;
    std::vector<std::string> texts_;
};

// Questions: a box with Yes/No (or Yes/No/Cancel, or OK/Cancel) buttons.
// The first button is the default one, but in YesNoDefaultNo (Yes/No with
// No as the default, for a question whose Yes loses data).
enum class TReportButtons { YesNo, YesNoCancel, OkCancel, YesNoDefaultNo };
enum class TReportAnswer { Yes, No, Cancel, Ok };

using TQuestionHandler = std::function<TReportAnswer(const std::string& text, const std::string& caption,
                                                     TReportButtons buttons)>;

// Installs the handler that answers questions; an empty function restores
// the default, which writes the question to standard error and answers No
// (Cancel for OK/Cancel), so that nothing is changed without an operator.
void SetQuestionHandler(TQuestionHandler handler);
[[nodiscard]] TReportAnswer AskQuestion(const std::string& text, const std::string& caption, TReportButtons buttons);

// Whether the operator is being asked or told something now: a message or
// a question of the handlers above, or a dialog or file chooser that the
// programs run through TModalScope. Work that a timer or another process
// brings waits until none is open, so that nothing changes under a box.
bool ModalRunning();
// Counts one modal run for its lifetime (runs nest).
class TModalScope {
public:
    TModalScope();
    ~TModalScope();
    TModalScope(const TModalScope&) = delete;
    TModalScope& operator=(const TModalScope&) = delete;
};

// A message with a name in it (a file's, a sign's): the pattern with its
// "%1" replaced by the name. The programs' boxes show such a message in the
// program's language by its pattern (NamedMessagePatterns), which their
// French files hold in the context of the core's messages.
std::string NamedMessage(const char* pattern, const std::string& name);
// The patterns NamedMessage has filled in so far in this process.
std::vector<std::string> NamedMessagePatterns();
