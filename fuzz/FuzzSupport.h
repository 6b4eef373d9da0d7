// What every fuzz target shares: the process starts as the front ends start, and messages the
// core would show go nowhere.
#pragma once

#include "Gl1/Startup.h"
#include "Globals/Messages.h"

namespace qv::fuzz {

class SilentPresenter : public MessagePresenter {
public:
    void ShowMessage(const MessageContent&) override {}
    bool AskQuestion(const MessageContent&) override { return false; }
};

/// Creates the process-wide state on the first call and installs presenter.
inline void StartOnce(MessagePresenter& presenter) {
    static const bool started = [&presenter] {
        StartUp();
        SetMessagePresenter(&presenter);
        return true;
    }();
    (void)started;
}

}  // namespace qv::fuzz
