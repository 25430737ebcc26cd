// Dialogs from the registered templates (an extended dialog template built in
// memory), centring, and the modal loop: queued messages pass the framework's
// pre-translation before the dialog manager sees them, and the run timer's
// ticks arrive through the same path.
#include <optional>
#include <vector>

#include "backend.h"
#include "dialog_template.h"
#include "framework_rules.h"
#include "seam_state.h"
#include "timers.h"
#include "win32_internal.h"

namespace {

// The in-memory image of a DLGTEMPLATEEX and its DLGITEMTEMPLATEEX items.
class TemplateImage {
public:
    void Word(WORD w) { m_words.push_back(w); }
    void Dword(DWORD d) {
        Word(LOWORD(d));
        Word(HIWORD(d));
    }
    void Text(const std::string& utf8) {
        for (const wchar_t c : WideText(utf8)) Word(static_cast<WORD>(c));
        Word(0);
    }
    void Ordinal(WORD id) {
        Word(0xFFFF);
        Word(id);
    }
    void AlignDword() {
        if (m_words.size() % 2 != 0) Word(0);
    }
    const DLGTEMPLATE* Data() const { return reinterpret_cast<const DLGTEMPLATE*>(m_words.data()); }

private:
    std::vector<WORD> m_words;  // starts DWORD-aligned, as the system requires
};

WORD ClassOrdinal(ControlClass cls) {
    switch (cls) {
        case ControlClass::Button:
            return 0x0080;
        case ControlClass::Edit:
            return 0x0081;
        case ControlClass::ListBox:
            return 0x0083;
        case ControlClass::Static:
        default:
            return 0x0082;
    }
}

void AddItem(TemplateImage& image, const ControlTemplate& c) {
    image.AlignDword();
    image.Dword(0);  // help id
    image.Dword(0);  // extended style
    image.Dword(WS_CHILD | WS_VISIBLE | c.style);
    image.Word(static_cast<WORD>(c.x));
    image.Word(static_cast<WORD>(c.y));
    image.Word(static_cast<WORD>(c.cx));
    image.Word(static_cast<WORD>(c.cy));
    image.Dword(static_cast<DWORD>(c.id));
    image.Ordinal(ClassOrdinal(c.cls));
    // An icon static names its icon resource by number.
    if (const std::optional<unsigned> icon = IconOfControl(c)) {
        image.Ordinal(static_cast<WORD>(*icon));
    } else {
        image.Text(c.text);
    }
    image.Word(0);  // no creation data
}

TemplateImage BuildImage(const DialogTemplate& t) {
    TemplateImage image;
    image.Word(1);       // version
    image.Word(0xFFFF);  // extended template
    image.Dword(0);      // help id
    image.Dword(t.exStyle);
    // Shown by the modal loop, once initialised and centred.
    image.Dword((t.style & ~WS_VISIBLE) | DS_SETFONT);
    image.Word(static_cast<WORD>(t.controls.size()));
    image.Word(static_cast<WORD>(t.x));
    image.Word(static_cast<WORD>(t.y));
    image.Word(static_cast<WORD>(t.cx));
    image.Word(static_cast<WORD>(t.cy));
    image.Word(0);  // no menu
    image.Word(0);  // the dialog class
    image.Text(t.caption);
    const TemplateFont font = FontOfTemplate(t);
    image.Word(static_cast<WORD>(font.points));
    image.Word(0);                             // weight
    image.Word(MAKEWORD(0, DEFAULT_CHARSET));  // not italic; character set
    image.Text(font.face);
    for (const ControlTemplate& c : t.controls) AddItem(image, c);
    return image;
}

// The dialog manager's procedure: everything is default handling; the
// framework sets the first focus itself.
INT_PTR CALLBACK DialogProcedure(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

void Deliver(MSG& msg) {
    if (w32::PreTranslate(msg)) return;
    const HWND dialog = w32::DialogOf(msg.hwnd);
    if (dialog != nullptr && IsDialogMessageW(dialog, &msg)) return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

}  // namespace

namespace w32 {

bool PumpUntil(const std::function<bool()>& done) {
    while (!done()) {
        FreeRetired();
        MSG msg;
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                return false;
            }
            Deliver(msg);
            ServeTimersIfDue();  // a flood of input holds no tick back
            continue;
        }
        HANDLE timer = State().timerEvent;
        const DWORD count = timer != nullptr ? 1 : 0;
        // A deadline at most this near is waited for on the timer alone, and the queue is
        // served right after it: under Wine a wait that also watches the queue costs three
        // requests of its server more, every period of a run. What comes meanwhile (the
        // keyboard hook's calls included) waits for the tick, 20 ms at the most.
        constexpr std::int64_t kTimerOnlyWaitNs = 20000000;
        constexpr DWORD kTimerOnlyWaitMs = 21;
        const DWORD woke =
            count == 1 && TimerDueWithin(kTimerOnlyWaitNs)
                ? WaitForSingleObject(timer, kTimerOnlyWaitMs)
                : MsgWaitForMultipleObjectsEx(count, &timer, INFINITE, QS_ALLINPUT,
                                              MWMO_INPUTAVAILABLE);
        if (count == 1 && woke == WAIT_OBJECT_0) framework::ServeDueTimers();
    }
    return true;
}

}  // namespace w32

namespace backend {

bool CreateDialogWindow(CDialog& dialog, const DialogTemplate& t, CWnd* owner) {
    const TemplateImage image = BuildImage(t);
    const HWND hwnd = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), image.Data(),
                                                 w32::RootOf(owner), &DialogProcedure, 0);
    if (hwnd == nullptr) return false;
    CWnd* ownerTop = owner != nullptr ? owner->GetTopLevelParent() : nullptr;
    auto& r = static_cast<w32::WindowRecord&>(
        framework::AddWindow(std::make_unique<w32::WindowRecord>(), framework::WindowKind::Dialog,
                             dialog, framework::WindowOf(ownerTop), t.style, t.exStyle, hwnd));
    r.dialog = true;
    w32::Route(r);
    // The dialog manager made the controls in template order, each below the one before.
    size_t i = 0;
    for (HWND c = GetWindow(hwnd, GW_CHILD); c != nullptr && i < t.controls.size();
         c = GetWindow(c, GW_HWNDNEXT), ++i) {
        w32::Route(static_cast<w32::WindowRecord&>(
            framework::AddControl(std::make_unique<w32::WindowRecord>(), r, t.controls[i], c)));
    }
    return true;
}

void DeliverQueued(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg{};
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    // The time and pointer position of the thread's last retrieved message,
    // which the thread keeps: asking the clock and the cursor afresh would
    // cost a trip to the system on every timer tick.
    msg.time = static_cast<DWORD>(GetMessageTime());
    const DWORD pos = GetMessagePos();
    msg.pt.x = static_cast<short>(LOWORD(pos));
    msg.pt.y = static_cast<short>(HIWORD(pos));
    if (!w32::PreTranslate(msg)) DispatchMessageW(&msg);
}

void CentreDialog(CDialog& dialog, CWnd* owner) {
    const HWND hwnd = dialog.m_hWnd;
    if (hwnd == nullptr) return;
    const HWND ownerHwnd = w32::RootOf(owner);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(ownerHwnd ? ownerHwnd : hwnd, MONITOR_DEFAULTTOPRIMARY),
                         &monitor)) {
        return;
    }
    const CRect work = monitor.rcWork;
    CRect around = work;
    if (ownerHwnd != nullptr && IsWindowVisible(ownerHwnd) && !IsIconic(ownerHwnd))
        GetWindowRect(ownerHwnd, &around);
    CRect frame;
    GetWindowRect(hwnd, &frame);
    const CPoint origin = CentredOrigin(frame.Size(), around, work);
    SetWindowPos(hwnd, nullptr, origin.x, origin.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void RunModalLoop(CDialog& dialog) {
    const HWND hwnd = dialog.m_hWnd;
    if (hwnd == nullptr) return;
    ShowWindow(hwnd, SW_SHOW);
    if (std::function<void(CDialog&)> action = seams::TakeModalAction()) {
        CDialog* target = &dialog;
        PostTask([action, target, hwnd] {
            const framework::WindowEntry* r = framework::LiveWindow(hwnd);
            if (r != nullptr && r->wnd == target && target->IsModalRunning()) action(*target);
        });
    }
    w32::PumpUntil([&dialog, hwnd] { return !dialog.IsModalRunning() || !IsWindow(hwnd); });
}

void EndModalLoop(CDialog& dialog) {
    // Wakes the loop, which then sees the dialog ended.
    if (dialog.m_hWnd != nullptr) PostMessageW(dialog.m_hWnd, WM_NULL, 0, 0);
}

}  // namespace backend
