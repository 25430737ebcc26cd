// Dialogs from their templates, the modal loop and the event loop: posted messages and
// tasks in the order they were posted, the timers' wake-up on the monotonic clock, and
// paints of what was made invalid. Queued messages pass pre-translation before dispatch.
#include <chrono>
#include <thread>

#include "backend.h"
#include "framework_events.h"
#include "framework_rules.h"
#include "headless_internal.h"
#include "seam_state.h"
#include "timers.h"

namespace headless {
namespace {

// The frame the backend gives a dialog with a caption.
constexpr int kFrameBorder = 3;
constexpr int kCaptionHeight = 20;

std::int64_t SteadyNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void AddControl(Window& dialog, const ControlTemplate& c, DialogBaseUnits base, int groupStart) {
    auto& w = static_cast<Window&>(framework::AddControl(std::make_unique<Window>(), dialog, c));
    w.style &= ~(WS_VISIBLE | WS_DISABLED);  // kept as `visible` and `enabled`
    w.visible = true;
    w.enabled = (c.style & WS_DISABLED) == 0;
    w.radioGroup = groupStart;
    w.font = dialog.font;
    w.rect = ControlRectInPixels(c, base);
    w.border = (c.style & WS_BORDER) ? 1 : 0;
    if (const std::optional<unsigned> icon = IconOfControl(c)) {
        w.iconBig = AfxLoadIcon(*icon);
    } else {
        w.text = c.text;
    }
    w.invalid = true;
}

// Paints the first shown window that is invalid, in the order they were made.
bool PaintOne() {
    for (framework::WindowEntry* entry : framework::AllWindows()) {
        Window* w = AsWindow(entry);
        if (!w->dying && w->invalid && w->kind != WindowKind::ToolTip && Shown(w)) {
            PaintNow(w->hwnd);
            return true;
        }
    }
    return false;
}

}  // namespace

LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Live(hwnd);
    if (w == nullptr || w->wnd == nullptr) return 0;
    return w->wnd->WindowProc(message, wParam, lParam);
}

bool PreTranslate(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (Live(hwnd) == nullptr) return true;
    Backend& b = State();
    MSG msg{hwnd,
            message,
            wParam,
            lParam,
            static_cast<DWORD>(SteadyNow() / 1000000),
            POINT{b.pointer.x, b.pointer.y}};
    // An object whose PreTranslateMessage runs stays, whatever window it destroys.
    framework::EnterWindowProcedure();
    bool consumed = false;
    // From the target up to its dialog. A live window's parents are live.
    for (HWND x = hwnd; x != nullptr;) {
        Window* xw = Live(x);
        if (xw == nullptr || (xw->wnd != nullptr && xw->wnd->PreTranslateMessage(&msg)) ||
            Live(hwnd) == nullptr) {
            consumed = true;
            break;
        }
        xw = Live(x);
        x = (xw != nullptr && (xw->style & WS_CHILD) != 0) ? HandleOf(xw->parent) : nullptr;
    }
    framework::LeaveWindowProcedure();
    return consumed;
}

bool DeliverQueued(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (PreTranslate(hwnd, message, wParam, lParam)) return true;
    Send(hwnd, message, wParam, lParam);
    return false;
}

void PaintNow(HWND hwnd) {
    Window* w = Live(hwnd);
    if (w == nullptr) return;
    w->invalid = false;
    ++w->paints;
    Backend& b = State();
    ++b.paintDepth;
    DeliverQueued(hwnd, WM_PAINT, 0, 0);
    --b.paintDepth;
}

bool PaintInvalid() {
    bool painted = false;
    while (PaintOne()) painted = true;
    return painted;
}

bool ServeOnce() {
    Backend& b = State();
    framework::FreeRetiredObjects();
    bool ran = false;
    // What is queued now; what these post waits for the next round.
    for (size_t n = b.queue.size(); n > 0 && !b.queue.empty(); --n) {
        const Posted next = b.queue.front();
        b.queue.pop_front();
        ran = true;
        if (next.hwnd == nullptr) {
            framework::RunPostedTask();
        } else {
            DeliverQueued(next.hwnd, next.message, next.wParam, next.lParam);
        }
    }
    if (ServeWatches(0)) ran = true;
    if (b.wakeAt && SteadyNow() >= *b.wakeAt) {
        b.wakeAt.reset();
        framework::ServeDueTimers();
        ran = true;
    }
    if (PaintInvalid()) ran = true;
    framework::FreeRetiredObjects();
    return ran;
}

void ServeUntil(const std::function<bool()>& done) {
    Backend& b = State();
    while (!done()) {
        if (ServeOnce()) continue;
        // Nothing due: sleep towards the next deadline, a millisecond at most, so that a
        // condition another part of the test waits for is looked at again soon.
        std::int64_t wait = 1000000;
        if (b.wakeAt) wait = std::max<std::int64_t>(0, std::min(wait, *b.wakeAt - SteadyNow()));
        if (!b.watches.empty()) {
            ServeWatches(wait > 0 ? 1 : 0);  // a watched descriptor wakes the loop
        } else if (wait > 0) {
            std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
        }
    }
}

}  // namespace headless

using namespace headless;

namespace backend {

bool CreateDialogWindow(CDialog& dialog, const DialogTemplate& t, CWnd* owner) {
    // Above an always-on-top owner, so in its band too.
    const DWORD exStyle = t.exStyle | (framework::InTopmostBand(owner) ? WS_EX_TOPMOST : 0);
    auto& h = static_cast<Window&>(framework::AddWindow(
        std::make_unique<Window>(), WindowKind::Dialog, dialog, framework::WindowOf(owner),
        t.style & ~(WS_VISIBLE | WS_DISABLED), exStyle));
    h.text = t.caption;
    h.font = MakeFont(TemplateLogFont(t));
    const LOGFONT& lf = h.font->logFont;
    const DialogBaseUnits base = BaseUnitsFromFont(52 * CharWidth(lf), LineHeight(lf));
    const CRect client = DialogUnitsToPixels(CRect(0, 0, t.cx, t.cy), base);
    if (t.style & WS_CAPTION) {
        h.border = kFrameBorder;
        h.caption = kCaptionHeight;
    }
    h.rect = CRect(0, 0, client.Width() + 2 * h.border, client.Height() + 2 * h.border + h.caption);
    if (t.style & WS_SYSMENU) backend::SystemMenuOf(h);
    for (size_t i = 0; i < t.controls.size(); ++i)
        AddControl(h, t.controls[i], base, GroupStartOf(t.controls, i));
    return true;
}

void CentreDialog(CDialog& dialog, CWnd* owner) {
    Window* w = Of(&dialog);
    if (w == nullptr) return;
    const CRect work = WorkArea();
    const Window* o = Of(owner);
    const CRect around = (o != nullptr && Shown(o) && !o->minimized) ? o->rect : work;
    const CPoint origin = CentredOrigin(w->rect.Size(), around, work);
    w->rect.OffsetRect(origin.x - w->rect.left, origin.y - w->rect.top);
}

void RunModalLoop(CDialog& dialog) {
    const HWND hwnd = dialog.m_hWnd;
    Window* w = Live(hwnd);
    if (w == nullptr) return;
    w->visible = true;
    Invalidate(w);
    // Shown means active: the focus comes into the dialog if it is elsewhere.
    Window* focus = Live(State().focus);
    if (focus == nullptr || TopLevelOf(focus) != w) MoveFocus(hwnd);
    if (std::function<void(CDialog&)> action = seams::TakeModalAction()) {
        CDialog* target = &dialog;
        PostTask([action, target, hwnd] {
            if (WndOf(hwnd) == target && target->IsModalRunning()) action(*target);
        });
    }
    ServeUntil([&dialog, hwnd] { return !dialog.IsModalRunning() || Live(hwnd) == nullptr; });
}

// The loop looks at the dialog after every event it serves.
void EndModalLoop(CDialog&) {}

void DeliverQueued(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    headless::DeliverQueued(hwnd, message, wParam, lParam);
}

bool IsPainting() {
    return State().paintDepth > 0;
}

bool WakeAt(std::optional<std::int64_t> deadlineNs) {
    State().wakeAt = deadlineNs;
    return true;
}

bool WakeForTask() {
    State().queue.push_back(Posted{nullptr, 0, 0, 0});
    return true;
}

}  // namespace backend
