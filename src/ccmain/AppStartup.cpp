/*
 * Starts a front end in a fixed order: process-wide startup, then the optional message presenter,
 * then the settings, whose failure is shown but not fatal.
 */
#include "ccmain/AppStartup.h"

#include "Gl1/Startup.h"
#include "Globals/Messages.h"
#include "Globals/TSettings.h"

namespace qv {

void StartApplication(const StartOptions& options) {
    StartUp();
    if (options.Presenter != nullptr) {
        SetMessagePresenter(options.Presenter);
    }
    if (options.ReadSettings) {
        try {
            LoadSettings();
        } catch (const SettingsIoError& failure) {
            // The presenter is set before this, so the failure reaches the user through it; the
            // program then goes on with the defaults.
            ShowError(failure.what());
        }
    }
}

}  // namespace qv
