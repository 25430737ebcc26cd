// Default handling: what a window does with a message its map leaves alone (or hands on with
// Default()): the window messages, the controls' own behaviour (buttons click, edits take
// typed text, list boxes keep their lines), the system menu and the recorded paint.
#include <algorithm>
#include <cstring>

#include "backend.h"
#include "framework_rules.h"
#include "headless_internal.h"
#include "posix/dc_handle.h"

namespace headless {
namespace {

constexpr DWORD kStaticType = 0x1F;

bool IsClickable(const Window* w) {
    return w->kind == WindowKind::PushButton || w->kind == WindowKind::CheckBox ||
           w->kind == WindowKind::RadioButton;
}

// The edit's selection, in order and inside its text.
void ClampSelection(Window* w) {
    const int length = static_cast<int>(w->text.size());
    w->selStart = std::clamp(w->selStart, 0, length);
    w->selEnd = std::clamp(w->selEnd, 0, length);
    if (w->selStart > w->selEnd) std::swap(w->selStart, w->selEnd);
}

// What the user does to an edit's text reaches its dialog as EN_CHANGE.
void ReplaceSelection(HWND hwnd, const std::string& insert) {
    Window* w = Live(hwnd);
    if (w == nullptr || (w->style & ES_READONLY)) return;
    ClampSelection(w);
    if (insert.empty() && w->selStart == w->selEnd) return;
    w->text = w->text.substr(0, static_cast<size_t>(w->selStart)) + insert +
              w->text.substr(static_cast<size_t>(w->selEnd));
    w->selStart = w->selEnd = w->selStart + static_cast<int>(insert.size());
    Invalidate(w);
    if (w->parent != nullptr)
        Send(w->parent->hwnd, WM_COMMAND, MAKEWPARAM(w->id, EN_CHANGE),
             reinterpret_cast<LPARAM>(hwnd));
}

// Typed characters: ES_NUMBER takes digits only; pasting (Ctrl+V) is not filtered.
LRESULT EditChar(HWND hwnd, WPARAM ch) {
    Window* w = Live(hwnd);
    if (w == nullptr) return 0;
    ClampSelection(w);
    switch (ch) {
        case 0x01:  // Ctrl+A
            w->selStart = 0;
            w->selEnd = static_cast<int>(w->text.size());
            return 0;
        case 0x03:  // Ctrl+C
            State().clipboard = w->text.substr(static_cast<size_t>(w->selStart),
                                               static_cast<size_t>(w->selEnd - w->selStart));
            return 0;
        case 0x16: {  // Ctrl+V: the first line of the clipboard
            const std::string& clip = State().clipboard;
            ReplaceSelection(hwnd, clip.substr(0, clip.find_first_of("\r\n")));
            return 0;
        }
        case VK_BACK:
            if (w->selStart == w->selEnd && w->selStart > 0) --w->selStart;
            ReplaceSelection(hwnd, std::string());
            return 0;
        default:
            break;
    }
    if (ch < 0x20 || ch > 0xFF) return 0;
    if ((w->style & ES_NUMBER) && (ch < '0' || ch > '9')) return 0;
    ReplaceSelection(hwnd, std::string(1, static_cast<char>(ch)));
    return 0;
}

LRESULT EditKey(HWND hwnd, WPARAM vk) {
    Window* w = Live(hwnd);
    if (w == nullptr) return 0;
    ClampSelection(w);
    const int length = static_cast<int>(w->text.size());
    switch (vk) {
        case VK_DELETE:
            if (w->selStart == w->selEnd && w->selEnd < length) ++w->selEnd;
            ReplaceSelection(hwnd, std::string());
            break;
        case VK_HOME:
            w->selStart = w->selEnd = 0;
            break;
        case VK_END:
            w->selStart = w->selEnd = length;
            break;
        case VK_LEFT:
            w->selStart = w->selEnd = std::max(0, w->selStart - (w->selStart == w->selEnd));
            break;
        case VK_RIGHT:
            w->selStart = w->selEnd = std::min(length, w->selEnd + (w->selStart == w->selEnd));
            break;
        default:
            break;
    }
    return 0;
}

LRESULT SetSelection(Window* w, WPARAM wParam, LPARAM lParam) {
    const int length = static_cast<int>(w->text.size());
    int start = static_cast<int>(static_cast<std::intptr_t>(wParam));
    int end = static_cast<int>(lParam);
    if (start < 0) {
        w->selStart = w->selEnd;
        return 0;
    }
    if (end < 0 || end > length) end = length;
    start = std::min(start, length);
    if (start > end) std::swap(start, end);
    w->selStart = start;
    w->selEnd = end;
    return 0;
}

LRESULT GetSelection(const Window* w, WPARAM wParam, LPARAM lParam) {
    if (auto* p = reinterpret_cast<DWORD*>(wParam)) *p = static_cast<DWORD>(w->selStart);
    if (auto* p = reinterpret_cast<DWORD*>(lParam)) *p = static_cast<DWORD>(w->selEnd);
    return MAKELONG(w->selStart, w->selEnd);
}

LRESULT AddLine(Window* w, LPARAM lParam) {
    const std::string line = lParam ? reinterpret_cast<const char*>(lParam) : "";
    auto at = w->lines.end();
    if (w->style & LBS_SORT) {
        // After every line that does not sort after the new one.
        at = std::find_if(w->lines.begin(), w->lines.end(), [&line](const std::string& l) {
            return CompareListBoxText(l, line) > 0;
        });
    }
    const auto index = at - w->lines.begin();
    w->lines.insert(at, line);
    Invalidate(w);
    return static_cast<LRESULT>(index);
}

LRESULT Line(const Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
    const size_t index = static_cast<size_t>(wParam);
    if (index >= w->lines.size()) return -1;
    const std::string& text = w->lines[index];
    if (message == LB_GETTEXT && lParam)
        std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
    return static_cast<LRESULT>(text.size());
}

LRESULT SetFontOf(Window* w, WPARAM wParam, LPARAM lParam) {
    auto* font = reinterpret_cast<FontHandle*>(wParam);
    w->font = font ? font->shared_from_this() : nullptr;
    if (lParam) Invalidate(w);
    return 0;
}

LRESULT SetIconOf(Window* w, WPARAM wParam, LPARAM lParam) {
    HICON& slot = wParam == ICON_BIG ? w->iconBig : w->iconSmall;
    const HICON previous = slot;
    slot = reinterpret_cast<HICON>(lParam);
    Invalidate(w);
    return reinterpret_cast<LRESULT>(previous);
}

void OpenSystemMenu(Window* w) {
    if (w != nullptr && w->kind == WindowKind::Dialog && (w->style & WS_SYSMENU)) {
        backend::SystemMenuOf(*w);
        w->menuOpen = true;
    }
}

LRESULT SystemCommand(HWND hwnd, WPARAM wParam) {
    switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            Send(hwnd, WM_CLOSE, 0, 0);
            break;
        case SC_KEYMENU:
            OpenSystemMenu(Live(hwnd));
            break;
        default:
            break;
    }
    return 0;
}

// A static asks its parent for the colours (the parent may hand the request back to the
// control: a reflected WM_CTLCOLORSTATIC); every control's paint records its text.
void Paint(HWND hwnd) {
    Window* w = Live(hwnd);
    if (w == nullptr) return;
    if (w->kind == WindowKind::Dialog || w->kind == WindowKind::ToolTip ||
        (w->kind == WindowKind::Static && (w->style & kStaticType) == SS_ICON)) {
        w->drawn.clear();
        return;
    }
    CDC dc;
    dc.SelectObject(w->font ? &w->font->wrapper : &SystemFont()->wrapper);
    HBRUSH brush = nullptr;
    if (w->kind == WindowKind::Static && w->parent != nullptr) {
        brush = reinterpret_cast<HBRUSH>(Send(w->parent->hwnd, WM_CTLCOLORSTATIC,
                                              reinterpret_cast<WPARAM>(dc.GetSafeHdc()),
                                              reinterpret_cast<LPARAM>(hwnd)));
    }
    w = Live(hwnd);
    if (w == nullptr) return;
    w->drawn = {DrawnText{w->text, dc.GetTextColor(), dc.GetBkMode(),
                          brush != nullptr && brush->hollow, dc.m_hDC->font->logFont, w->enabled}};
}

LRESULT ButtonOrControlInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Live(hwnd);
    switch (message) {
        case WM_LBUTTONDOWN:
            if (w->kind == WindowKind::Edit || w->kind == WindowKind::ListBox) {
                MoveFocus(hwnd);
            } else if (IsClickable(w)) {
                w->pressed = true;
                framework::SetCaptureHolder(hwnd);
                MoveFocus(hwnd);
            }
            return 0;
        case WM_LBUTTONUP: {
            if (!w->pressed) return 0;
            w->pressed = false;
            if (HandleOf(framework::CaptureHolder()) == hwnd) framework::SetCaptureHolder(nullptr);
            const CSize size = ClientSize(w);
            if (CRect(0, 0, size.cx, size.cy).PtInRect(CPoint(lParam)))
                backend::ButtonClicked(hwnd);
            return 0;
        }
        case WM_RBUTTONUP:  // the context menu of a dialog is its system menu
            OpenSystemMenu(TopLevelOf(w));
            return 0;
        case WM_KEYDOWN:
            if (IsClickable(w) && wParam == VK_SPACE) w->pressed = true;
            if (w->kind == WindowKind::Edit) return EditKey(hwnd, wParam);
            return 0;
        case WM_KEYUP:
            if (IsClickable(w) && wParam == VK_SPACE && w->pressed) {
                w->pressed = false;
                backend::ButtonClicked(hwnd);
            }
            return 0;
        case WM_CHAR:
            if (w->kind == WindowKind::Edit) return EditChar(hwnd, wParam);
            return 0;
        default:
            return 0;
    }
}

}  // namespace

// The dialog manager's part that pre-translation leaves: Tab and Shift+Tab go round the
// dialog's tab stops that are shown and enabled.
bool DialogManagerTakes(HWND target, UINT message, WPARAM wParam) {
    if (message != WM_KEYDOWN || wParam != VK_TAB) return false;
    Window* dialog = TopLevelOf(Live(target));
    if (dialog == nullptr || dialog->kind != WindowKind::Dialog) return false;
    std::vector<HWND> stops;
    for (framework::WindowEntry* c : dialog->children) {
        const Window* w = AsWindow(c);
        if ((w->style & WS_TABSTOP) && w->visible && w->enabled) stops.push_back(c->hwnd);
    }
    if (stops.empty()) return true;
    const auto at = std::find(stops.begin(), stops.end(), State().focus);
    const bool back = (State().keyState & kShiftDown) != 0;
    size_t next = 0;
    if (at != stops.end()) {
        const size_t i = static_cast<size_t>(at - stops.begin());
        next = back ? (i + stops.size() - 1) % stops.size() : (i + 1) % stops.size();
    } else if (back) {
        next = stops.size() - 1;
    }
    MoveFocus(stops[next]);
    if (Window* w = Live(stops[next]); w != nullptr && w->kind == WindowKind::Edit) {
        w->selStart = 0;
        w->selEnd = static_cast<int>(w->text.size());
    }
    return true;
}

}  // namespace headless

using namespace headless;

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND hwnd = m_hWnd;
    Window* w = Live(hwnd);
    if (w == nullptr) return 0;
    switch (message) {
        case WM_SYSCOMMAND:
            return SystemCommand(hwnd, wParam);
        case WM_SYSKEYDOWN:
            if (CWnd* top = GetTopLevelParent()) {
                if (wParam == VK_F4) top->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
                if (wParam == VK_SPACE) top->SendMessage(WM_SYSCOMMAND, SC_KEYMENU, VK_SPACE);
            }
            return 0;
        case WM_NCHITTEST:
            // Statics without SS_NOTIFY and group boxes let the pointer through.
            if ((w->kind == WindowKind::Static && !(w->style & SS_NOTIFY)) ||
                w->kind == WindowKind::GroupBox) {
                return HTTRANSPARENT;
            }
            return HTCLIENT;
        case WM_SETCURSOR:
            // A control asks its dialog first; nobody answering gives the arrow.
            if ((w->style & WS_CHILD) && w->parent != nullptr) {
                if (const LRESULT answered = Send(w->parent->hwnd, message, wParam, lParam))
                    return answered;
                w = Live(hwnd);
            }
            if (w != nullptr && reinterpret_cast<HWND>(wParam) == hwnd) w->cursor = nullptr;
            return FALSE;
        case WM_SETTEXT: {
            const char* text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            if (w->text != text) {
                w->text = text;
                w->selStart = w->selEnd = 0;
                headless::Invalidate(w);
            }
            return TRUE;
        }
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(w->font.get());
        case WM_SETFONT:
            return SetFontOf(w, wParam, lParam);
        case WM_SETICON:
            return SetIconOf(w, wParam, lParam);
        case WM_PAINT:
            Paint(hwnd);
            return 0;
        case BM_GETCHECK:
            return IsClickable(w) ? w->check : BST_UNCHECKED;
        case BM_SETCHECK:
            backend::SetCheckState(*w, static_cast<int>(wParam));
            return 0;
        case BM_CLICK:
            backend::ButtonClicked(hwnd);
            return 0;
        case EM_SETSEL:
            return w->kind == WindowKind::Edit ? SetSelection(w, wParam, lParam) : 0;
        case EM_GETSEL:
            return w->kind == WindowKind::Edit ? GetSelection(w, wParam, lParam) : 0;
        case LB_ADDSTRING:
            return w->kind == WindowKind::ListBox ? AddLine(w, lParam) : -1;
        case LB_RESETCONTENT:
            w->lines.clear();
            headless::Invalidate(w);
            return 0;
        case LB_GETCOUNT:
            return static_cast<LRESULT>(w->lines.size());
        case LB_GETTEXTLEN:
        case LB_GETTEXT:
            return w->kind == WindowKind::ListBox ? Line(w, message, wParam, lParam) : -1;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CHAR:
            return ButtonOrControlInput(hwnd, message, wParam, lParam);
        default:
            return 0;
    }
}

// The check state the framework's button rules set (posix/buttons_posix.cpp).
void backend::ShowCheckState(framework::WindowEntry& button, int state) {
    Window* w = AsWindow(&button);
    if (w->check == state) return;
    w->check = state;
    Invalidate(w);
}

int backend::ShownCheckState(const framework::WindowEntry& button) {
    return static_cast<const Window&>(button).check;
}
