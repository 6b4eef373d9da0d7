// How every front end starts: the process-wide state, the way messages reach the user, and the
// settings.
#pragma once

namespace qv {

class MessagePresenter;

struct StartOptions {
    /// Shows every message and question from now on (not owned); nullptr keeps the default,
    /// which writes to stderr and answers "No".
    MessagePresenter* Presenter = nullptr;
    /// Reads the settings file, creating it when missing. The terminal program keeps no
    /// settings and leaves it off.
    bool ReadSettings = true;
};

/// StartUp (regional formats, value pool, unit catalogue), then the presenter, then the
/// settings. A settings file that cannot be written is shown once; the defaults then stay in
/// force and the program goes on.
void StartApplication(const StartOptions& options);

}  // namespace qv
