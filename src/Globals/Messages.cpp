// The message routines and the presenter they talk to. The content of a message (the "Error!"
// heading, the label text, the number of lines the box is sized for) is decided here, so every
// presenter shows the same thing.
#include "Globals/Messages.h"

#include <cstdio>

#include "Globals/PlainText.h"
#include "Globals/Win1251.h"

namespace qv {

namespace {

constexpr std::string_view kErrorHeading = "Error!\r\n";
constexpr std::string_view kSystemErrorHeading = "System Error: Something wrong.\r\n";

/// Prints to stderr and answers every question "No": the terminal has nobody to ask.
class StderrPresenter : public MessagePresenter {
public:
    void ShowMessage(const MessageContent& content) override { Print(content.LabelText); }
    bool AskQuestion(const MessageContent& content) override {
        Print(content.LabelText);
        Print("No\r\n");
        return false;
    }

private:
    static void Print(const std::string& text) {
        std::string utf8 = Win1251ToUtf8(text);
        // The terminal ends a line with LF alone.
        std::string out;
        out.reserve(utf8.size());
        for (std::size_t i = 0; i < utf8.size(); ++i) {
            if (utf8[i] == '\r') {
                if (i + 1 < utf8.size() && utf8[i + 1] == '\n') {
                    continue;
                }
                out.push_back('\n');
            } else {
                out.push_back(utf8[i]);
            }
        }
        if (!out.empty() && out.back() != '\n') {
            out.push_back('\n');
        }
        std::fwrite(out.data(), 1, out.size(), stderr);
        std::fflush(stderr);
    }
};

StderrPresenter& DefaultPresenter() {
    static StderrPresenter presenter;
    return presenter;
}

MessagePresenter* g_presenter = nullptr;

}  // namespace

void SetMessagePresenter(MessagePresenter* presenter) {
    g_presenter = presenter;
}

MessagePresenter& CurrentMessagePresenter() {
    if (g_presenter != nullptr) {
        return *g_presenter;
    }
    return DefaultPresenter();
}

MessageContent ErrorContent(const std::string& message) {
    MessageContent content;
    std::string text = message;
    if (std::string_view(text).substr(0, kErrorMarker.size()) == kErrorMarker) {
        // Only the marker goes; a blank after it stays at the start of the message.
        text.erase(0, kErrorMarker.size());
        content.IsError = true;
    }
    std::vector<std::string> entries = SplitTextLines(text);
    if (content.IsError) {
        // The heading is one entry that ends in its own line break, so it shows as "Error!"
        // and an empty line, yet counts as one line.
        entries.insert(entries.begin(), std::string(kErrorHeading));
    }
    for (const std::string& entry : entries) {
        content.LabelText += entry;
        content.LabelText += kCrLf;
    }
    content.LineCount = static_cast<int>(entries.size());
    return content;
}

MessageContent QuestionContent(const std::string& message, bool yesDefault) {
    MessageContent content;
    content.IsQuestion = true;
    content.LabelText = message;
    content.LineCount = static_cast<int>(SplitTextLines(message).size());
    content.YesDefault = yesDefault;
    return content;
}

void ShowError(const std::string& message) {
    CurrentMessagePresenter().ShowMessage(ErrorContent(message));
}

bool AskYesNo(const std::string& message, bool yesDefault) {
    return CurrentMessagePresenter().AskQuestion(QuestionContent(message, yesDefault));
}

void ShowErrorAndRaise(const std::string& message) {
    ShowError(message);
    throw ErrorException(message);
}

void SystemError(const std::string& message) {
    ShowError(std::string(kSystemErrorHeading) + message);
    throw ErrorException(message);
}

}  // namespace qv
