// The window handles on Qt: the registry of live windows, the widgets they
// stand for, destruction, and the CWnd members that find windows.
#include <QWidget>
#include <algorithm>
#include <unordered_set>

#include "qt_internal.h"

namespace qtb {
namespace {

struct Registry {
    std::vector<std::unique_ptr<WindowHandle>> owned;
    std::vector<WindowHandle*> order;
    std::unordered_set<const WindowHandle*> live;
};

Registry& Handles() {
    static Registry registry;
    return registry;
}

constexpr char kHandleProperty[] = "vantrel_handle";

// Owned windows and controls go before their owner.
void DestroyDependents(WindowHandle* h) {
    std::vector<WindowHandle*> dependents;
    for (WindowHandle* other : Handles().order) {
        if (other->parent == h) dependents.push_back(other);
    }
    for (WindowHandle* d : dependents) DestroyHandle(d);
}

void ReleaseWidget(WindowHandle* h) {
    if (h->openMenu) h->openMenu->deleteLater();
    if (!h->widget) return;
    h->widget->setProperty(kHandleProperty, QVariant());
    // A control goes with its dialog's widget; a top-level or lone control goes now.
    const bool parentGoing = h->parent != nullptr && h->kind != WindowKind::Dialog &&
                             h->kind != WindowKind::ToolTip && h->parent->dying;
    if (!parentGoing) {
        h->widget->hide();
        h->widget->deleteLater();
    }
}

void Unlink(WindowHandle* h) {
    Registry& r = Handles();
    if (h->parent != nullptr && IsLive(h->parent)) {
        auto& siblings = h->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), h), siblings.end());
    }
    r.order.erase(std::remove(r.order.begin(), r.order.end(), h), r.order.end());
    auto it = std::find_if(r.owned.begin(), r.owned.end(),
                           [h](const std::unique_ptr<WindowHandle>& p) { return p.get() == h; });
    if (it != r.owned.end()) {
        std::unique_ptr<WindowHandle> dying = std::move(*it);
        r.owned.erase(it);
        dying.reset();  // deletes the framework's own object too
    }
}

}  // namespace

WindowHandle* NewHandle(WindowKind kind) {
    auto handle = std::make_unique<WindowHandle>();
    handle->kind = kind;
    WindowHandle* h = handle.get();
    Registry& r = Handles();
    r.owned.push_back(std::move(handle));
    r.order.push_back(h);
    r.live.insert(h);
    return h;
}

bool IsLive(const WindowHandle* h) {
    return h != nullptr && Handles().live.count(h) != 0;
}

const std::vector<WindowHandle*>& AllHandles() {
    return Handles().order;
}

WindowHandle* OwnHandle(const QWidget* widget) {
    if (widget == nullptr) return nullptr;
    const QVariant v = widget->property(kHandleProperty);
    auto* h = v.isValid() ? static_cast<WindowHandle*>(v.value<void*>()) : nullptr;
    return IsLive(h) ? h : nullptr;
}

WindowHandle* HandleOf(const QWidget* widget) {
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        const QVariant v = w->property(kHandleProperty);
        if (v.isValid()) {
            auto* h = static_cast<WindowHandle*>(v.value<void*>());
            return IsLive(h) ? h : nullptr;
        }
        if (w->isWindow()) break;
    }
    return nullptr;
}

void TagWidget(QWidget* widget, WindowHandle* h) {
    widget->setProperty(kHandleProperty, QVariant::fromValue(static_cast<void*>(h)));
}

int BorderOf(const WindowHandle* h) {
    if (!(h->style & WS_BORDER) || h->kind == WindowKind::Dialog) return 0;
    return (h->kind == WindowKind::Edit || h->kind == WindowKind::ListBox) ? 2 : 1;
}

void DestroyHandle(WindowHandle* h) {
    if (!IsLive(h)) return;
    h->dying = true;
    DestroyDependents(h);
    KillTimersOf(h);
    if (h->widget && QWidget::mouseGrabber() == h->widget) h->widget->releaseMouse();
    Handles().live.erase(h);
    if (h->wnd != nullptr) h->wnd->m_hWnd = nullptr;
    if (h->own) h->own->m_hWnd = nullptr;
    ReleaseWidget(h);
    Unlink(h);
}

QWidget* WidgetOf(const CWnd* wnd) {
    return (wnd != nullptr && IsLive(wnd->m_hWnd)) ? wnd->m_hWnd->widget.data() : nullptr;
}

CWnd* WndOf(WindowHandle* h) {
    return IsLive(h) ? h->wnd : nullptr;
}

}  // namespace qtb

using namespace qtb;

namespace {

bool TitleEquals(const QString& a, const char* b) {
    return a.compare(ToQt(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

const CWnd CWnd::wndTopMost;
const CWnd CWnd::wndNoTopMost;

CWnd::CWnd() = default;

CWnd::~CWnd() {
    if (IsLive(m_hWnd) && m_hWnd->wnd == this && m_hWnd->permanent) {
        DestroyWindow();
    } else if (IsLive(m_hWnd) && m_hWnd->wnd == this) {
        m_hWnd->wnd = nullptr;
    }
    m_hWnd = nullptr;
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    return WndOf(hWnd);
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    if (m_hWnd != nullptr || !IsLive(hWnd) || hWnd->permanent) return FALSE;
    m_hWnd = hWnd;
    hWnd->permanent = true;
    PreSubclassWindow();
    if (IsLive(hWnd)) hWnd->wnd = this;
    return TRUE;
}

BOOL CWnd::DestroyWindow() {
    HWND h = m_hWnd;
    if (!IsLive(h)) {
        m_hWnd = nullptr;
        return FALSE;
    }
    DestroyHandle(h);
    m_hWnd = nullptr;
    return TRUE;
}

BOOL IsWindow(HWND hWnd) {
    return IsLive(hWnd) ? TRUE : FALSE;
}

CWnd* CWnd::GetDlgItem(int nID) const {
    if (!IsLive(m_hWnd)) return nullptr;
    for (WindowHandle* c : m_hWnd->children) {
        if (c->id == nID) return WndOf(c);
    }
    return nullptr;
}

int CWnd::GetDlgCtrlID() const {
    return IsLive(m_hWnd) ? m_hWnd->id : 0;
}

CWnd* CWnd::GetParent() const {
    return IsLive(m_hWnd) ? WndOf(m_hWnd->parent) : nullptr;
}

CWnd* CWnd::GetTopLevelParent() const {
    if (!IsLive(m_hWnd)) return nullptr;
    WindowHandle* h = m_hWnd;
    while (h->kind != WindowKind::Dialog && IsLive(h->parent)) h = h->parent;
    return WndOf(h);
}

CWnd* CWnd::FindWindow(LPCTSTR, LPCTSTR lpszWindowName) {
    if (lpszWindowName == nullptr) return nullptr;
    for (WindowHandle* h : AllHandles()) {
        if (h->kind == WindowKind::Dialog && h->widget &&
            TitleEquals(h->widget->windowTitle(), lpszWindowName)) {
            return h->wnd;
        }
    }
    return nullptr;
}

std::uintptr_t CWnd::GetNativeWindowId() const {
    QWidget* w = WidgetOf(this);
    if (w == nullptr) return 0;
    return static_cast<std::uintptr_t>(w->isWindow() ? w->winId() : w->effectiveWinId());
}

CWnd* CWnd::FromNativeWindowId(std::uintptr_t nativeId) {
    if (nativeId == 0) return nullptr;
    for (WindowHandle* h : AllHandles()) {
        if (h->kind == WindowKind::Dialog && h->widget &&
            static_cast<std::uintptr_t>(h->widget->internalWinId()) == nativeId) {
            return h->wnd;
        }
    }
    return nullptr;
}
