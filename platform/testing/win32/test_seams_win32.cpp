// The Win32 half of the test seams: real messages to our real windows. Keys go
// to the focus window and mouse messages are posted, so both pass the message
// loop, pre-translation and the dialog manager as real input does (the real
// pointer follows them, and what the system makes of its moves is dropped); the close
// box and the system menu send what the system sends; pixels are read back
// from the window. Timers fired by hand and the hand-set timer clock are the
// framework's own (timers.h).
#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "beep_recorder.h"
#include "dialog.h"
#include "framework_rules.h"
#include "seam_state.h"
#include "test_seams.h"
#include "testing_internal.h"
#include "timers.h"
#include "wide_text.h"
#include "win32/testing_access_win32.h"
#include "window_registry.h"

// After <windows.h>:
#include <commctrl.h>
#include <dlgs.h>

namespace {

// Marks the mouse messages of the seams (a key-state bit no button uses), which the message
// hook takes off again: mouse messages without it are the real pointer's, and go.
constexpr WPARAM kSeamMouse = 0x8000;

struct Win32SeamState {
    WPARAM buttons = 0;             // MK_ buttons pressed through Mouse and not released
    std::map<HWND, int> paints;     // WM_PAINT delivered, by window
    HWND openSystemMenu = nullptr;  // opened and nothing picked since
    bool endingMenu = false;
    std::optional<std::pair<HWND, UINT>> pendingPick;  // WM_SYSCOMMAND not delivered yet
    HHOOK getMessage = nullptr;
    HHOOK callWindow = nullptr;
    HHOOK messageFilter = nullptr;
    HHOOK callWindowReturn = nullptr;
    int paintDepth = 0;  // WM_PAINT sent to a window and not answered yet
    std::map<UINT_PTR, std::function<bool()>> every;  // Every, by system timer
};

Win32SeamState& Seams() {
    static Win32SeamState state;
    return state;
}

void EndSystemMenu() {
    Win32SeamState& s = Seams();
    if (s.openSystemMenu == nullptr || !s.endingMenu) return;
    s.endingMenu = false;
    EndMenu();
}

LRESULT CALLBACK GetMessageHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && wParam == PM_REMOVE) {
        Win32SeamState& s = Seams();
        MSG* msg = reinterpret_cast<MSG*>(lParam);
        if (msg->message == WM_PAINT) ++s.paints[msg->hwnd];
        if (msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST) {
            if (msg->wParam & kSeamMouse) {
                msg->wParam &= ~kSeamMouse;
            } else {
                msg->message = WM_NULL;  // the real pointer, moved by SetCursorPos or X
            }
        }
        if (msg->message == WM_SYSCOMMAND && s.pendingPick &&
            s.pendingPick->first == msg->hwnd && s.pendingPick->second == (msg->wParam & 0xFFF0)) {
            s.pendingPick.reset();
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK CallWindowHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        Win32SeamState& s = Seams();
        const CWPSTRUCT* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (call->message == WM_PAINT) {
            ++s.paints[call->hwnd];
            ++s.paintDepth;
        }
        // The system menu, as the system opens it or as a right-click in the window does.
        if (call->message == WM_INITMENUPOPUP &&
            (HIWORD(call->lParam) != 0 ||
             reinterpret_cast<HMENU>(call->wParam) ==
                 GetSystemMenu(GetAncestor(call->hwnd, GA_ROOT), FALSE))) {
            s.openSystemMenu = GetAncestor(call->hwnd, GA_ROOT);
            s.endingMenu = true;
        }
        if (call->message == WM_ENTERIDLE && call->wParam == MSGF_MENU) EndSystemMenu();
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK CallWindowReturnHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        const CWPRETSTRUCT* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        Win32SeamState& s = Seams();
        if (call->message == WM_PAINT && s.paintDepth > 0) --s.paintDepth;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK MessageFilterHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == MSGF_MENU) EndSystemMenu();
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void InstallWindowHooks() {
    Win32SeamState& s = Seams();
    const DWORD thread = GetCurrentThreadId();
    if (s.getMessage == nullptr)
        s.getMessage = SetWindowsHookExW(WH_GETMESSAGE, &GetMessageHook, nullptr, thread);
    if (s.callWindow == nullptr)
        s.callWindow = SetWindowsHookExW(WH_CALLWNDPROC, &CallWindowHook, nullptr, thread);
    if (s.messageFilter == nullptr)
        s.messageFilter = SetWindowsHookExW(WH_MSGFILTER, &MessageFilterHook, nullptr, thread);
    if (s.callWindowReturn == nullptr) {
        s.callWindowReturn =
            SetWindowsHookExW(WH_CALLWNDPROCRET, &CallWindowReturnHook, nullptr, thread);
    }
}

// The top-level window of a framework window; null for none or a destroyed one.
HWND RootOf(const CWnd* wnd) {
    return (wnd != nullptr && IsWindow(wnd->m_hWnd)) ? GetAncestor(wnd->m_hWnd, GA_ROOT) : nullptr;
}

bool QueueEmpty() {
    MSG msg;
    return !PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
}

// Serves the loop until only timer messages wait: the input just posted has been delivered,
// with what it was translated into and what its handling queued, but timers and polls that
// come due meanwhile wait for the loop, as they would after a real key or click.
void DeliverInput() {
    win32_testing::PumpUntil([] {
        MSG msg;
        return !PeekMessageW(&msg, nullptr, 0, WM_TIMER - 1, PM_NOREMOVE) &&
               !PeekMessageW(&msg, nullptr, WM_TIMER + 1, 0xFFFFFFFFu, PM_NOREMOVE);
    });
}

// The window keys go to: the focus; while no window has it, the window in front.
HWND KeyTarget() {
    if (HWND focus = GetFocus()) return focus;
    if (HWND active = GetActiveWindow()) return active;
    CDialog* front = ActiveModalDialog();
    return front != nullptr ? front->m_hWnd : nullptr;
}

bool ExtendedKey(UINT vk) {
    switch (vk) {
        case VK_INSERT: case VK_DELETE: case VK_HOME: case VK_END: case VK_PRIOR:
        case VK_NEXT: case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN:
            return true;
        default:
            return false;
    }
}

void SendKey(bool down, UINT vk, unsigned modifiers, bool autoRepeat) {
    HWND target = KeyTarget();
    if (target == nullptr) return;
    BYTE keys[256];
    GetKeyboardState(keys);
    auto set = [&keys](UINT key, bool on) {
        keys[key] = on ? 0x80 : 0;
    };
    set(VK_SHIFT, modifiers & FrameworkTest::ModShift);
    set(VK_LSHIFT, modifiers & FrameworkTest::ModShift);
    set(VK_CONTROL, modifiers & FrameworkTest::ModControl);
    set(VK_LCONTROL, modifiers & FrameworkTest::ModControl);
    set(VK_MENU, modifiers & FrameworkTest::ModAlt);
    set(VK_LMENU, modifiers & FrameworkTest::ModAlt);
    set(vk, down);
    SetKeyboardState(keys);
    const bool alt = (modifiers & FrameworkTest::ModAlt) != 0;
    const bool system = alt || vk == VK_F10 || vk == VK_MENU;
    const UINT message =
        down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    LPARAM lParam = 1 | static_cast<LPARAM>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC) & 0xFF) << 16;
    if (ExtendedKey(vk)) lParam |= LPARAM(1) << 24;
    if (alt) lParam |= LPARAM(1) << 29;
    if (!down || autoRepeat) lParam |= LPARAM(1) << 30;
    if (!down) lParam |= static_cast<LPARAM>(0x80000000u);
    PostMessageW(target, message, vk, lParam);
    DeliverInput();
    // Modifiers are held for their event only.
    GetKeyboardState(keys);
    for (UINT key : {VK_SHIFT, VK_LSHIFT, VK_CONTROL, VK_LCONTROL, VK_MENU, VK_LMENU}) {
        if (key != vk) keys[key] = 0;
    }
    SetKeyboardState(keys);
}

void CALLBACK EveryProcedure(HWND, UINT, UINT_PTR id, DWORD) {
    auto& every = Seams().every;
    auto it = every.find(id);
    if (it == every.end() || !it->second) return;
    std::function<bool()> step = std::move(it->second);  // not again while it runs
    const bool again = step();
    it = every.find(id);
    if (it == every.end()) return;
    if (again) {
        it->second = std::move(step);
    } else {
        ::KillTimer(nullptr, id);
        every.erase(it);
    }
}

bool OurWindow(HWND hwnd) {
    return framework::AnyWindow(hwnd) != nullptr;
}

BOOL CALLBACK NoteSystemDialog(HWND hwnd, LPARAM found) {
    wchar_t name[16] = {};
    GetClassNameW(hwnd, name, 16);
    if (IsWindowVisible(hwnd) && std::wstring(name) == L"#32770" && !OurWindow(hwnd))
        reinterpret_cast<std::vector<HWND>*>(found)->push_back(hwnd);
    return TRUE;
}

// The system's dialogs of this thread shown now (boxes, file dialogs), not ours.
std::vector<HWND> SystemDialogs() {
    std::vector<HWND> found;
    EnumThreadWindows(GetCurrentThreadId(), &NoteSystemDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

HWND ShownBoxWindow() {
    for (HWND hwnd : SystemDialogs()) {
        if (GetDlgItem(hwnd, 0xFFFF) != nullptr) return hwnd;  // the box's text
    }
    return nullptr;
}

HWND FileNameControl(HWND dialog) {
    if (HWND name = GetDlgItem(dialog, cmb13)) return name;
    return GetDlgItem(dialog, edt1);
}

HWND ShownFilesWindow() {
    for (HWND hwnd : SystemDialogs()) {
        if (FileNameControl(hwnd) != nullptr) return hwnd;
    }
    return nullptr;
}

std::string TextOf(HWND hwnd) {
    const int length = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(hwnd, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    return Utf8Text(text);
}

}  // namespace

namespace testing_internal {

std::function<void(CDialog&)> WhenShown(std::function<void(CDialog&)> action) {
    return [action = std::move(action)](CDialog& dialog) {
        const HWND hwnd = dialog.m_hWnd;
        // Active for the system too: the display's focus reaches the window a little later,
        // and a window that got it late would see its activation (and the dialog manager's
        // focus) come back in the middle of the action.
        FrameworkTest::PumpUntil(
            [hwnd] {
                return !IsWindow(hwnd) ||
                       (GetActiveWindow() == hwnd && GetForegroundWindow() == hwnd);
            },
            5000);
        if (IsWindow(hwnd)) action(dialog);
    };
}

}  // namespace testing_internal

namespace FrameworkTest {

// The system draws the windows and shows its own dialogs: every seam can be answered.
bool Has(Capability) {
    return true;
}

int WithApplication(int, char**, const std::function<int()>& run) {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);
    return run();
}

void Reset() {
    testing_internal::ResetPortableSeams();
    InstallWindowHooks();
    testing_internal::RecordBeeps();
    UseRealTimerClock();
    UseManualTimers(false);
    Win32SeamState& s = Seams();
    s.buttons = 0;
    s.paints.clear();
    s.openSystemMenu = nullptr;
    s.endingMenu = false;
    s.pendingPick.reset();
    s.paintDepth = 0;
    for (const auto& [id, step] : s.every) ::KillTimer(nullptr, id);
    s.every.clear();
    BYTE keys[256] = {};
    SetKeyboardState(keys);
    // The thread's cursor is one for all its windows: the arrow, as before any window set one.
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
}

bool PumpUntil(const std::function<bool()>& condition, int timeoutMs) {
    const auto start = std::chrono::steady_clock::now();
    auto late = [&] {
        return std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(timeoutMs);
    };
    // A system timer wakes the loop to look at the condition and the time.
    const UINT_PTR waker = ::SetTimer(nullptr, 0, 5, nullptr);
    bool holds = condition();
    while (!holds && !late()) {
        if (!win32_testing::PumpUntil([&] { return (holds = condition()) || late(); })) break;
    }
    if (waker != 0) ::KillTimer(nullptr, waker);
    return holds || condition();
}

void PumpPending() {
    // Every message queued by now and those they queue, then the timers due.
    for (int round = 0; round < 1000 && !QueueEmpty(); ++round) {
        if (!win32_testing::PumpUntil(&QueueEmpty)) break;
    }
    win32_testing::ServeTimersIfDue();
}

void KeyDown(UINT vk, unsigned modifiers, bool autoRepeat) {
    SendKey(true, vk, modifiers, autoRepeat);
}

void KeyUp(UINT vk, unsigned modifiers) {
    SendKey(false, vk, modifiers, false);
}

void Mouse(CWnd* pWnd, UINT message, CPoint clientPoint) {
    if (pWnd == nullptr || !IsWindow(pWnd->m_hWnd)) return;
    InstallWindowHooks();
    Win32SeamState& s = Seams();
    POINT screen{clientPoint.x, clientPoint.y};
    ClientToScreen(pWnd->m_hWnd, &screen);
    SetCursorPos(screen.x, screen.y);  // where the program asks for the pointer, it is there
    switch (message) {
        case WM_LBUTTONDOWN: s.buttons |= MK_LBUTTON; break;
        case WM_LBUTTONUP: s.buttons &= ~static_cast<WPARAM>(MK_LBUTTON); break;
        case WM_RBUTTONDOWN: s.buttons |= MK_RBUTTON; break;
        case WM_RBUTTONUP: s.buttons &= ~static_cast<WPARAM>(MK_RBUTTON); break;
        default: break;
    }
    HWND target = GetCapture();
    if (target == nullptr) {
        // The window that answers the hit test for itself gets it, as the system asks.
        target = pWnd->m_hWnd;
        LRESULT hit = SendMessageW(target, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
        while (hit == HTTRANSPARENT && (GetWindowLongW(target, GWL_STYLE) & WS_CHILD)) {
            target = GetParent(target);
            hit = SendMessageW(target, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
        }
        SendMessageW(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                     MAKELPARAM(hit, message));
    }
    POINT client = screen;
    ScreenToClient(target, &client);
    PostMessageW(target, message, s.buttons | kSeamMouse, MAKELPARAM(client.x, client.y));
    DeliverInput();
}

void CloseBox(CWnd* pWnd) {
    const HWND root = RootOf(pWnd);
    if (root == nullptr) return;
    // What the system sends for a click on the close box.
    SendMessageW(root, WM_SYSCOMMAND, SC_CLOSE, 0);
}

bool PickSystemMenuItem(CWnd* pWnd, UINT id) {
    const HWND root = RootOf(pWnd);
    if (root == nullptr) return false;
    const UINT state = GetMenuState(GetSystemMenu(root, FALSE), id, MF_BYCOMMAND);
    if (state == static_cast<UINT>(-1) || (state & (MF_GRAYED | MF_DISABLED)) != 0) return false;
    Win32SeamState& s = Seams();
    s.openSystemMenu = nullptr;
    // The menu posts the command it was picked for once it is gone.
    s.pendingPick = std::make_pair(root, id & 0xFFF0u);
    PostMessageW(root, WM_SYSCOMMAND, id, 0);
    const bool delivered = PumpUntil([&s] { return !s.pendingPick.has_value(); });
    PumpPending();
    return delivered;
}

bool IsSystemMenuOpen(CWnd* pWnd) {
    const HWND root = RootOf(pWnd);
    return root != nullptr && Seams().openSystemMenu == root;
}

int PaintCount(const CWnd* pWnd) {
    if (pWnd == nullptr) return 0;
    const auto& paints = Seams().paints;
    const auto it = paints.find(pWnd->m_hWnd);
    return it != paints.end() ? it->second : 0;
}

std::vector<CWnd*> Children(const CWnd* pWnd) {
    std::vector<CWnd*> children;
    if (pWnd == nullptr || !IsWindow(pWnd->m_hWnd)) return children;
    for (HWND c = GetWindow(pWnd->m_hWnd, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
        if (CWnd* child = CWnd::FromHandle(c)) children.push_back(child);
    }
    return children;
}

bool ShowsHandCursor(const CWnd* pWnd) {
    return pWnd != nullptr && GetCursor() == LoadCursorA(nullptr, IDC_HAND);
}

std::string ShownToolTipText() {
    const win32_testing::ShownToolTip shown = win32_testing::ShownToolTipWindows();
    if (shown.tip == nullptr) return std::string();
    // The tracked tool is the one the tooltip was made for.
    wchar_t text[1024] = {};
    TOOLINFOW info{};
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    info.hwnd = shown.owner;
    info.uId = 0;
    info.lpszText = text;
    SendMessageW(shown.tip, TTM_GETTEXTW, sizeof text / sizeof text[0],
                 reinterpret_cast<LPARAM>(&info));
    return Utf8Text(text);
}

bool InTopBand(CWnd* pWnd) {
    const HWND root = RootOf(pWnd);
    return root != nullptr && (GetWindowLongW(root, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

CRect PrimaryWorkArea() {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return CRect(work.left, work.top, work.right, work.bottom);
}

bool InsidePaint() {
    return Seams().paintDepth > 0;
}

void Every(int periodMs, std::function<bool()> step) {
    const UINT_PTR id = ::SetTimer(nullptr, 0, static_cast<UINT>(periodMs), &EveryProcedure);
    if (id != 0) Seams().every[id] = std::move(step);
}

std::optional<ShownBox> ShownMessageBox() {
    const HWND box = ShownBoxWindow();
    if (box == nullptr) return std::nullopt;
    return ShownBox{TextOf(GetDlgItem(box, 0xFFFF)),
                    (GetWindowLongW(box, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0};
}

bool AnswerShownMessageBox(int answer) {
    const HWND box = ShownBoxWindow();
    if (box == nullptr) return false;
    const HWND button = GetDlgItem(box, answer);
    if (button == nullptr) return false;
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    return true;
}

std::optional<ShownFiles> ShownFileDialog() {
    const HWND files = ShownFilesWindow();
    if (files == nullptr) return std::nullopt;
    ShownFiles shown{TextOf(files), {}};
    const HWND types = GetDlgItem(files, cmb1);
    const LRESULT count = types != nullptr ? SendMessageW(types, CB_GETCOUNT, 0, 0) : 0;
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendMessageW(types, CB_GETLBTEXTLEN, i, 0);
        if (length < 0) continue;
        std::wstring text(static_cast<size_t>(length) + 1, L'\0');
        SendMessageW(types, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<size_t>(length));
        shown.filters.push_back(Utf8Text(text));
    }
    return shown;
}

bool AcceptShownFileDialog(const std::string& path) {
    const HWND files = ShownFilesWindow();
    if (files == nullptr) return false;
    SetWindowTextW(FileNameControl(files), WideText(path).c_str());
    PostMessageW(files, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(files, IDOK)));
    return true;
}

void SetClipboardText(const std::string& text) {
    const std::wstring wide = WideText(text);
    if (!OpenClipboard(nullptr)) return;
    EmptyClipboard();
    const size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* at = GlobalLock(memory)) {
            std::memcpy(at, wide.c_str(), bytes);
            GlobalUnlock(memory);
            if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) GlobalFree(memory);
        } else {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
}

Picture Snapshot(CWnd* pWnd) {
    Picture picture;
    if (pWnd == nullptr || !IsWindow(pWnd->m_hWnd)) return picture;
    const HWND hwnd = pWnd->m_hWnd;
    UpdateWindow(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    picture.width = client.right;
    picture.height = client.bottom;
    HDC screen = GetDC(hwnd);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap != nullptr && bits != nullptr) {
        HGDIOBJ previous = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, picture.width, picture.height, screen, 0, 0, SRCCOPY);
        GdiFlush();
        const auto* pixels = static_cast<const DWORD*>(bits);
        picture.pixels.reserve(static_cast<size_t>(picture.width * picture.height));
        for (int i = 0; i < picture.width * picture.height; ++i) {
            const DWORD p = pixels[i];  // 0x00RRGGBB
            picture.pixels.push_back(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
        }
        SelectObject(memory, previous);
    }
    if (bitmap != nullptr) DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(hwnd, screen);
    if (picture.pixels.empty()) picture.width = picture.height = 0;
    return picture;
}

}  // namespace FrameworkTest
