// Commands on the command thread, and asking them to stop.

#include "MainUnit.h"

#include "StopSignals.h"

#include <string>

namespace glyphtrace {

bool TMainForm::StartCommand(const TButtonState* button, std::function<void()> handler) {
    if (running_.load())
        return false;
    selectionBeforeCommand_ = FunctionSelectionRadioGroup.ItemIndex();
    stopRequested_.store(false);
    runningButton_.store(button);
    running_.store(true);
    // The thread has let go of the last command before running_ went false.
    commandThread_.Run([this, command = std::move(handler)] { HandleEvent(command); },
                       [this] {
                           runningButton_.store(nullptr);
                           running_.store(false);
                           toolkit_.CommandEnded();
                       });
    return true;
}

bool TMainForm::StopRequested() const { return stopRequested_.load() || CaughtStopSignal() != 0; }

void TMainForm::RestoreSelectionOfBeforeCommand() { FunctionSelectionRadioGroup.SetItemIndex(selectionBeforeCommand_); }

void TMainForm::ShowStopped(const char* command, int done, int total) {
    StatusBar1.SimpleText =
        std::string(command) + " stopped after " + std::to_string(done) + " of " + std::to_string(total);
}

} // namespace glyphtrace
