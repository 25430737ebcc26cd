// The window registry and the CWnd members over it: finding windows,
// attaching objects, and destroying a window with what depends on it.
#include "window_registry.h"

#include <algorithm>
#include <unordered_map>

#include "backend.h"
#include "controls.h"
#include "dialog_template.h"
#include "styles.h"
#include "timers.h"
#include "wnd.h"

namespace framework {
namespace {

// The button type is a number in the low four bits of the style, not a set of flags, so it is
// masked out and compared whole.
constexpr DWORD kButtonTypeMask = 0x0F;
constexpr DWORD kCheckBox = 0x02;  // the button types the templates name by number
constexpr DWORD kRadioButton = 0x04;

// The framework's window state, all of it in this one object.
struct WindowState {
    WindowState() = default;
    WindowState(const WindowState&) = delete;
    WindowState& operator=(const WindowState&) = delete;
    ~WindowState() {
        // The program's end: the framework's objects go without reaching back here.
        for (WindowEntry* w : order) {
            // With its handle null, an object's destructor returns at its first test. Otherwise it
            // would look itself up in this state while the state is being torn down.
            if (w->own) w->own->m_hWnd = nullptr;
        }
    }

    // Owns the entries. Each one sits on the heap behind its pointer, so the raw pointers in
    // `order`, `parent` and `children` survive a rehash.
    std::unordered_map<HWND, std::unique_ptr<WindowEntry>> windows;
    std::vector<WindowEntry*> order;  // as made
    std::uintptr_t lastSerial = 0;    // handles minted here (backends without system handles)
    HWND capture = nullptr;
    // Objects of destroyed windows, freed outside every window procedure.
    std::vector<std::unique_ptr<CWnd>> retired;
    // Window procedures now running, nested ones counted; above zero, `retired` must not be
    // emptied.
    int procedureDepth = 0;
    std::uint64_t contentSerial = 0;
};

WindowState& State() {
    static WindowState state;
    return state;
}

WindowEntry& Register(std::unique_ptr<WindowEntry> entry, WindowKind kind, HWND hwnd) {
    WindowState& s = State();
    // The serial is raised before use, so the first minted handle is 1 and none is null.
    entry->hwnd = hwnd != nullptr ? hwnd : reinterpret_cast<HWND>(++s.lastSerial);
    entry->kind = kind;
    WindowEntry& w = *entry;
    s.windows[w.hwnd] = std::move(entry);
    s.order.push_back(&w);
    return w;
}

std::unique_ptr<CWnd> OwnObjectFor(WindowKind kind) {
    switch (kind) {
        case WindowKind::PushButton:
        case WindowKind::CheckBox:
        case WindowKind::RadioButton:
        case WindowKind::GroupBox:
            return std::make_unique<CButton>();
        case WindowKind::Edit:
            return std::make_unique<CEdit>();
        case WindowKind::ListBox:
            return std::make_unique<CListBox>();
        default:
            return std::make_unique<CStatic>();
    }
}

// The objects let go of the window; the framework's own object is freed later.
void Detach(WindowEntry& w) {
    if (w.wnd != nullptr) w.wnd->m_hWnd = nullptr;
    w.wnd = nullptr;
    if (w.own) {
        w.own->m_hWnd = nullptr;
        // The handle was cleared above, so freeing the object later cannot destroy a window.
        State().retired.push_back(std::move(w.own));
    }
}

// Out of its parent's controls and the registry; the entry goes.
void Drop(WindowEntry& w) {
    WindowState& s = State();
    if (w.parent != nullptr) {
        auto& siblings = w.parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &w), siblings.end());
    }
    for (WindowEntry* c : w.children) c->parent = nullptr;
    s.order.erase(std::remove(s.order.begin(), s.order.end(), &w), s.order.end());
    const auto it = s.windows.find(w.hwnd);
    if (it == s.windows.end()) return;
    // The entry is moved out first and dies when the function returns, after the map has let go of
    // it. A lookup made from its destructor finds nothing.
    const std::unique_ptr<WindowEntry> going = std::move(it->second);
    s.windows.erase(it);
}

// The bookkeeping of a window's end: timers, capture and objects.
void Release(WindowEntry& w) {
    framework::KillTimersOf(w.hwnd);
    if (State().capture == w.hwnd) State().capture = nullptr;
    Detach(w);
}

// `native`: the native window is still to be destroyed.
void Destroy(HWND hwnd, bool native) {
    // A dying window is not live, so a second call for the same handle ends here, such as a
    // WindowDestroyed raised by the native destroy below.
    WindowEntry* w = LiveWindow(hwnd);
    if (w == nullptr) return;
    w->dying = true;
    // Owned windows and controls go before their owner.
    std::vector<HWND> dependents;
    // Dependents are found by `parent`, because `children` holds controls only: AddWindow records
    // an owner without joining its list. Handles are collected first, since each nested Destroy
    // removes entries from `order`.
    for (const WindowEntry* other : State().order) {
        if (other->parent == w) dependents.push_back(other->hwnd);
    }
    for (HWND d : dependents) Destroy(d, true);
    Release(*w);
    if (native) backend::DestroyNativeWindow(*w);
    // Looked up afresh by handle, and with AnyWindow, because LiveWindow no longer answers for a
    // dying entry.
    if (WindowEntry* still = AnyWindow(hwnd)) Drop(*still);
    // Frees nothing when the destroy came from inside a message handler; the objects then wait for
    // a later call.
    FreeRetiredObjects();
}

}  // namespace

// Defined here, where CWnd and CMenu are complete types, as the entry's unique_ptr members need to
// delete them.
WindowEntry::~WindowEntry() = default;

WindowKind KindOfControl(const ControlTemplate& c) {
    switch (c.cls) {
        case ControlClass::Button: {
            // For example, style 0x50000007 gives type 7, BS_GROUPBOX. A type not tested below,
            // such as a default push button's, counts as PushButton.
            const DWORD type = c.style & kButtonTypeMask;
            if (type == BS_GROUPBOX) return WindowKind::GroupBox;
            if (type == kCheckBox || type == BS_AUTOCHECKBOX) return WindowKind::CheckBox;
            if (type == kRadioButton || type == BS_AUTORADIOBUTTON) return WindowKind::RadioButton;
            return WindowKind::PushButton;
        }
        case ControlClass::Edit:
            return WindowKind::Edit;
        case ControlClass::ListBox:
            return WindowKind::ListBox;
        case ControlClass::Static:
        default:
            return WindowKind::Static;
    }
}

WindowEntry& AddWindow(std::unique_ptr<WindowEntry> entry, WindowKind kind, CWnd& attached,
                       WindowEntry* owner, DWORD style, DWORD exStyle, HWND hwnd) {
    WindowEntry& w = Register(std::move(entry), kind, hwnd);
    w.wnd = &attached;
    // `own` stays null for such a window: once the attached object goes, there is no other to take
    // its messages.
    w.permanent = true;
    w.parent = owner;
    w.style = style;
    w.exStyle = exStyle;
    attached.m_hWnd = w.hwnd;
    return w;
}

WindowEntry& AddControl(std::unique_ptr<WindowEntry> entry, WindowEntry& dialog,
                        const ControlTemplate& control, HWND hwnd) {
    WindowEntry& w = Register(std::move(entry), KindOfControl(control), hwnd);
    w.parent = &dialog;
    w.id = control.id;
    // WS_CHILD is added whatever the template says; GetTopLevelParent relies on it to climb from a
    // control to its dialog.
    w.style = control.style | WS_CHILD | WS_VISIBLE;
    w.own = OwnObjectFor(w.kind);
    w.own->m_hWnd = w.hwnd;
    w.wnd = w.own.get();
    dialog.children.push_back(&w);
    return w;
}

WindowEntry* AnyWindow(HWND hwnd) {
    if (hwnd == nullptr) return nullptr;
    const auto& windows = State().windows;
    const auto it = windows.find(hwnd);
    return it != windows.end() ? it->second.get() : nullptr;
}

WindowEntry* LiveWindow(HWND hwnd) {
    WindowEntry* w = AnyWindow(hwnd);
    return (w != nullptr && !w->dying) ? w : nullptr;
}

WindowEntry* WindowOf(const CWnd* wnd) {
    return wnd != nullptr ? LiveWindow(wnd->m_hWnd) : nullptr;
}

// This is the registry's own list, not a copy: making or destroying a window while looping over it
// invalidates the iterators.
const std::vector<WindowEntry*>& AllWindows() {
    return State().order;
}

void WindowDestroyed(HWND hwnd) {
    Destroy(hwnd, false);
}

bool FreeRetiredObjects() {
    WindowState& s = State();
    // Sent messages nest: with a handler inside a handler the depth is 2, and leaving the inner
    // one still gives 1, so nothing is freed until the outer one returns too.
    if (s.procedureDepth > 0) return false;
    s.retired.clear();
    return true;
}

WindowEntry* CaptureHolder() {
    return LiveWindow(State().capture);
}

void SetCaptureHolder(HWND hwnd) {
    State().capture = hwnd;
}

void EnterWindowProcedure() {
    ++State().procedureDepth;
}

void LeaveWindowProcedure() {
    --State().procedureDepth;
}

void NoteContentChange() {
    ++State().contentSerial;
}

std::uint64_t ContentSerial() {
    // Two equal readings mean that no change was noted between them.
    return State().contentSerial;
}

}  // namespace framework

using namespace framework;

namespace {

bool TitleEquals(const CWnd& wnd, const char* title) {
    CString text;
    wnd.GetWindowText(text);
    return text.CompareNoCase(title) == 0;
}

}  // namespace

const CWnd CWnd::wndTopMost;
const CWnd CWnd::wndNoTopMost;

CWnd::CWnd() = default;

CWnd::~CWnd() {
    if (m_hWnd == nullptr) return;
    WindowEntry* w = LiveWindow(m_hWnd);
    // After a control is subclassed, the framework's object still holds the handle but is no
    // longer `wnd`. Such an object only forgets its handle and leaves the window alone.
    if (w != nullptr && w->wnd == this) {
        // Messages of the window's last moments go to the framework's object.
        w->wnd = w->own.get();
        if (w->permanent) {
            // Cleared before DestroyWindow, which also sets m_hWnd to null.
            w->permanent = false;
            DestroyWindow();
        }
    }
    m_hWnd = nullptr;
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    WindowEntry* w = LiveWindow(hWnd);
    return w != nullptr ? w->wnd : nullptr;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    WindowEntry* w = LiveWindow(hWnd);
    // Refused when this object already has a window, or when the window is gone or has a permanent
    // object. A second member subclassing the same control gets FALSE.
    if (m_hWnd != nullptr || w == nullptr || w->permanent) return FALSE;
    m_hWnd = hWnd;
    // Set before the hook runs, so a nested attempt to subclass this window fails.
    w->permanent = true;
    PreSubclassWindow();
    // PreSubclassWindow may destroy the window, so `w` is not used again. Until this line,
    // messages still go to the previous object.
    if (WindowEntry* still = LiveWindow(hWnd)) still->wnd = this;
    return TRUE;
}

BOOL CWnd::DestroyWindow() {
    // The handle is kept aside because the object counts as windowless from here on, even while
    // its window is being destroyed.
    const HWND h = m_hWnd;
    m_hWnd = nullptr;
    if (LiveWindow(h) == nullptr) return FALSE;
    Destroy(h, true);
    return TRUE;
}

#ifndef _WIN32
BOOL IsWindow(HWND hWnd) {
    return LiveWindow(hWnd) != nullptr ? TRUE : FALSE;
}
#endif

CWnd* CWnd::GetDlgItem(int nID) const {
    const WindowEntry* w = WindowOf(this);
    if (w == nullptr) return nullptr;
    for (const WindowEntry* c : w->children) {
        if (c->id == nID) return c->wnd;
    }
    return nullptr;
}

int CWnd::GetDlgCtrlID() const {
    const WindowEntry* w = WindowOf(this);
    return w != nullptr ? w->id : 0;
}

CWnd* CWnd::GetParent() const {
    const WindowEntry* w = WindowOf(this);
    return (w != nullptr && w->parent != nullptr) ? w->parent->wnd : nullptr;
}

CWnd* CWnd::GetTopLevelParent() const {
    const WindowEntry* w = WindowOf(this);
    // The climb stops at the first window without WS_CHILD, so an owned dialog answers itself, not
    // its owner.
    if (w == nullptr) return nullptr;
    while ((w->style & WS_CHILD) != 0 && w->parent != nullptr) w = w->parent;
    return w->wnd;
}

CWnd* CWnd::FindWindow(LPCTSTR, LPCTSTR lpszWindowName) {
    if (lpszWindowName == nullptr) return nullptr;
    for (const WindowEntry* w : AllWindows()) {
        // `wnd` can be null on a window not yet dying: ~CWnd takes a dialog's object away just
        // before destroying it. Of several dialogs with the same title, the one made first is
        // returned.
        if (w->kind == WindowKind::Dialog && !w->dying && w->wnd != nullptr &&
            TitleEquals(*w->wnd, lpszWindowName)) {
            return w->wnd;
        }
    }
    return nullptr;
}
