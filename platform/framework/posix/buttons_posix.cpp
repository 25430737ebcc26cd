// What the Win32 system's buttons decide themselves, for every other backend: an automatic
// check box turns over on a click, an automatic radio button clicked or set checked unchecks
// the other automatic ones of its group, and a radio button's tab stop follows its check
// state (checked: a tab stop; unchecked: none, changed or not), so Tab reaches a group at its
// checked button. The backend shows the state it is given.
#include "backend.h"
#include "styles.h"
#include "window_registry.h"
#include "wnd.h"

namespace {

constexpr DWORD kButtonType = 0x0F;

bool IsAuto(const framework::WindowEntry& button) {
    const DWORD type = button.style & kButtonType;
    return (button.kind == framework::WindowKind::CheckBox && type == BS_AUTOCHECKBOX) ||
           (button.kind == framework::WindowKind::RadioButton && type == BS_AUTORADIOBUTTON);
}

void Show(framework::WindowEntry& button, int state) {
    if (button.kind == framework::WindowKind::RadioButton) {
        button.style =
            state == BST_CHECKED ? (button.style | WS_TABSTOP) : (button.style & ~WS_TABSTOP);
    }
    backend::ShowCheckState(button, state);
}

}  // namespace

void backend::SetCheckState(framework::WindowEntry& button, int state) {
    if (button.kind != framework::WindowKind::CheckBox &&
        button.kind != framework::WindowKind::RadioButton) {
        return;
    }
    Show(button, state);
    if (button.kind != framework::WindowKind::RadioButton || state != BST_CHECKED ||
        !IsAuto(button) || button.parent == nullptr) {
        return;
    }
    for (framework::WindowEntry* other : button.parent->children) {
        if (other != &button && other->kind == framework::WindowKind::RadioButton &&
            other->radioGroup == button.radioGroup && IsAuto(*other)) {
            Show(*other, BST_UNCHECKED);
        }
    }
}

void backend::ButtonClicked(HWND hwnd) {
    framework::WindowEntry* button = framework::LiveWindow(hwnd);
    if (button == nullptr || !button->wnd->IsWindowEnabled()) return;
    if (IsAuto(*button)) {
        const bool turnOver = button->kind == framework::WindowKind::CheckBox &&
                              backend::ShownCheckState(*button) == BST_CHECKED;
        SetCheckState(*button, turnOver ? BST_UNCHECKED : BST_CHECKED);
    }
    button = framework::LiveWindow(hwnd);
    if (button != nullptr && button->parent != nullptr && button->parent->wnd != nullptr) {
        button->parent->wnd->SendMessage(WM_COMMAND, MAKEWPARAM(button->id, BN_CLICKED),
                                         reinterpret_cast<LPARAM>(hwnd));
    }
}
