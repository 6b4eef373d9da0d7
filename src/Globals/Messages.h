// The message routines: every message and yes/no question reaches the user through a presenter.
// The window installs its message box; the terminal program prints to stderr and answers "No";
// tests install a recorder.
#pragma once

#include <stdexcept>
#include <string>

namespace qv {

/// Ends an operation after an internal failure whose message was already shown.
class ErrorException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// What the message box shows; texts are Windows-1251.
struct MessageContent {
    bool IsQuestion = false;
    bool IsError = false;     ///< the text began with "#Error#": shown under an "Error!" heading
    std::string LabelText;    ///< the label's text, every line followed by CR LF
    int LineCount = 0;        ///< lines the box is sized for (the heading counts as one)
    bool YesDefault = false;  ///< questions only
};

class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    virtual void ShowMessage(const MessageContent& content) = 0;
    /// True for "Yes".
    virtual bool AskQuestion(const MessageContent& content) = 0;
};

/// Installs a presenter (not owned); nullptr restores the default (stderr, answers "No").
void SetMessagePresenter(MessagePresenter* presenter);
MessagePresenter& CurrentMessagePresenter();

void ShowError(const std::string& message);
bool AskYesNo(const std::string& message, bool yesDefault);
[[noreturn]] void ShowErrorAndRaise(const std::string& message);
[[noreturn]] void SystemError(const std::string& message);

/// The content ShowError and AskYesNo hand to the presenter (exposed for tests).
MessageContent ErrorContent(const std::string& message);
MessageContent QuestionContent(const std::string& message, bool yesDefault);

}  // namespace qv
