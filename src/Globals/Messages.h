// The message routines: every message and yes/no question reaches the user through a presenter.
// The window installs its message box; the terminal program prints to stderr and answers "No";
// tests install a recorder.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

/// How an error text begins: an error value is this, a blank and the message (TValue::SetError),
/// and a message beginning with it is shown under an "Error!" heading.
inline constexpr std::string_view kErrorMarker = "#Error#";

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

/// Keeps everything shown and asked, and answers questions with `Answer`.
class RecordingMessagePresenter : public MessagePresenter {
public:
    void ShowMessage(const MessageContent& content) override { Shown.push_back(content); }
    bool AskQuestion(const MessageContent& content) override {
        Shown.push_back(content);
        return Answer;
    }

    std::vector<MessageContent> Shown;
    bool Answer = false;
};

/// Installs a presenter for the lifetime of the guard and then puts the previous one back.
class ScopedMessagePresenter {
public:
    explicit ScopedMessagePresenter(MessagePresenter& presenter)
        : m_previous(&CurrentMessagePresenter()) {
        SetMessagePresenter(&presenter);
    }
    ~ScopedMessagePresenter() { SetMessagePresenter(m_previous); }
    ScopedMessagePresenter(const ScopedMessagePresenter&) = delete;
    ScopedMessagePresenter& operator=(const ScopedMessagePresenter&) = delete;

private:
    MessagePresenter* m_previous;
};

}  // namespace qv
