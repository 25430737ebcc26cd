/*
 * Routes boxes, file dialogs, beeps, the clock and modal actions through one shared set of hooks,
 * made on first use. A filled hook answers alone; otherwise the backend shows the real box or
 * dialog, and the other calls do nothing or return empty.
 */
#include "seam_state.h"

#include "backend.h"

namespace seams {

Hooks& Installed() {
    static Hooks hooks;
    return hooks;
}

int ShowBox(CWnd* owner, const std::string& text, const std::string& caption, UINT type) {
    if (const auto& hook = Installed().messageBox) return hook(owner, text, caption, type);
    return backend::ShowMessageBox(owner, text, caption, type);
}

int ShowFileDialog(CFileDialog& dialog, CWnd* owner, std::string* path) {
    if (const auto& hook = Installed().fileDialog) return hook(dialog, owner, path);
    // The backend's yes or no becomes the code a hook returns itself.
    return backend::ShowFileDialog(dialog, owner, path) ? IDOK : IDCANCEL;
}

void RecordBeep(UINT type) {
    if (const auto& hook = Installed().beep) hook(type);
}

std::optional<std::int64_t> Clock() {
    if (const auto& hook = Installed().clock) return hook();
    return std::nullopt;
}

std::function<void(CDialog&)> TakeModalAction() {
    if (const auto& hook = Installed().takeModalAction) return hook();
    return {};
}

}  // namespace seams
