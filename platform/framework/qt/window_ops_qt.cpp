// The window operations of CWnd on Qt: style and state, text, focus and
// capture, geometry and the always-on-top band, fonts, painting, display
// contexts, icons and the system menu.
#include <QApplication>
#include <QWindow>
#include <algorithm>

#include "qt_internal.h"

using namespace qtb;

DWORD CWnd::GetStyle() const {
    if (!IsLive(m_hWnd)) return 0;
    DWORD style = m_hWnd->style & ~(WS_VISIBLE | WS_DISABLED);
    QWidget* w = m_hWnd->widget;
    if (w != nullptr && !w->isHidden()) style |= WS_VISIBLE;
    if (!IsWindowEnabled()) style |= WS_DISABLED;
    return style;
}

DWORD CWnd::GetExStyle() const {
    return IsLive(m_hWnd) ? m_hWnd->exStyle : 0;
}

BOOL CWnd::EnableWindow(BOOL bEnable) {
    if (!IsLive(m_hWnd)) return FALSE;
    const BOOL wasDisabled = !IsWindowEnabled();
    if (m_hWnd->kind == WindowKind::Dialog) {
        m_hWnd->topDisabled = !bEnable;
    } else if (QWidget* w = m_hWnd->widget) {
        // A disabled control cannot keep the focus; it stays with the dialog
        // itself rather than moving on to the next control.
        QWidget* focus = w->window()->focusWidget();
        if (!bEnable && focus != nullptr && (focus == w || w->isAncestorOf(focus))) {
            w->window()->setFocus(Qt::OtherFocusReason);
        }
        w->setEnabled(bEnable != FALSE);
    }
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
    if (!IsLive(m_hWnd)) return FALSE;
    if (m_hWnd->kind == WindowKind::Dialog) return !m_hWnd->topDisabled;
    QWidget* w = m_hWnd->widget;
    return w != nullptr && !w->testAttribute(Qt::WA_ForceDisabled);
}

BOOL CWnd::ShowWindow(int nCmdShow) {
    QWidget* w = WidgetOf(this);
    if (w == nullptr) return FALSE;
    const BOOL wasVisible = !w->isHidden();
    switch (nCmdShow) {
        case SW_HIDE:
            w->hide();
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
            w->isWindow() ? w->showMinimized() : w->show();
            break;
        case SW_RESTORE:
        case SW_SHOWNORMAL:
            w->isWindow() ? w->showNormal() : w->show();
            break;
        default:
            w->show();
            break;
    }
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const {
    QWidget* w = WidgetOf(this);
    return w != nullptr && w->isVisible();
}

void CWnd::SetWindowText(LPCTSTR lpszString) {
    if (!IsLive(m_hWnd)) return;
    if (m_hWnd->kind == WindowKind::Dialog) {
        if (QWidget* w = m_hWnd->widget) w->setWindowTitle(ToQt(lpszString));
    } else {
        SetControlText(m_hWnd, ToQt(lpszString));
    }
}

void CWnd::GetWindowText(CString& rString) const {
    if (!IsLive(m_hWnd)) {
        rString.Empty();
        return;
    }
    if (m_hWnd->kind == WindowKind::Dialog) {
        QWidget* w = m_hWnd->widget;
        rString = w ? FromQt(w->windowTitle()).c_str() : "";
    } else {
        rString = FromQt(ControlText(m_hWnd)).c_str();
    }
}

CWnd* CWnd::SetFocus() {
    CWnd* previous = GetFocus();
    if (QWidget* w = WidgetOf(this)) w->setFocus(Qt::OtherFocusReason);
    return previous;
}

CWnd* CWnd::GetFocus() {
    return WndOf(HandleOf(QApplication::focusWidget()));
}

CWnd* CWnd::SetCapture() {
    CWnd* previous = GetCapture();
    if (QWidget* w = WidgetOf(this)) w->grabMouse();
    return previous;
}

CWnd* CWnd::GetCapture() {
    return WndOf(HandleOf(QWidget::mouseGrabber()));
}

BOOL ReleaseCapture() {
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    return TRUE;
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
    QWidget* w = WidgetOf(this);
    if (w == nullptr) return;
    if (w->isWindow()) {
        w->move(x, y);
        w->resize(nWidth, nHeight);
    } else {
        w->setGeometry(x, y, nWidth, nHeight);
    }
    if (bRepaint) w->update();
}

void CWnd::GetWindowRect(LPRECT lpRect) const {
    QWidget* w = WidgetOf(this);
    if (lpRect == nullptr) return;
    if (w == nullptr) {
        *lpRect = RECT{0, 0, 0, 0};
        return;
    }
    const QRect r =
        w->isWindow() ? w->frameGeometry() : QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    *lpRect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void CWnd::GetClientRect(LPRECT lpRect) const {
    QWidget* w = WidgetOf(this);
    if (lpRect == nullptr) return;
    if (w == nullptr) {
        *lpRect = RECT{0, 0, 0, 0};
        return;
    }
    const int border = BorderOf(m_hWnd);
    *lpRect =
        RECT{0, 0, std::max(0, w->width() - 2 * border), std::max(0, w->height() - 2 * border)};
}

void CWnd::ScreenToClient(LPRECT lpRect) const {
    QWidget* w = WidgetOf(this);
    if (w == nullptr || lpRect == nullptr) return;
    const QPoint border(BorderOf(m_hWnd), BorderOf(m_hWnd));
    const QPoint topLeft = w->mapFromGlobal(QPoint(lpRect->left, lpRect->top)) - border;
    const QPoint bottomRight = w->mapFromGlobal(QPoint(lpRect->right, lpRect->bottom)) - border;
    *lpRect = RECT{topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y()};
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    QWidget* w = WidgetOf(this);
    if (w == nullptr) return FALSE;
    if (!(nFlags & SWP_NOZORDER) && w->isWindow() &&
        (pWndInsertAfter == &wndTopMost || pWndInsertAfter == &wndNoTopMost)) {
        const bool top = pWndInsertAfter == &wndTopMost;
        Qt::WindowFlags flags = w->windowFlags();
        flags.setFlag(Qt::WindowStaysOnTopHint, top);
        // Tell the window system without re-creating (and so re-placing) the window.
        w->overrideWindowFlags(flags);
        if (QWindow* native = w->windowHandle()) native->setFlags(flags);
        if (top) {
            m_hWnd->exStyle |= WS_EX_TOPMOST;
        } else {
            m_hWnd->exStyle &= ~WS_EX_TOPMOST;
        }
    }
    if (!(nFlags & SWP_NOMOVE)) w->move(x, y);
    if (!(nFlags & SWP_NOSIZE)) w->resize(cx, cy);
    return TRUE;
}

CFont* CWnd::GetFont() const {
    if (!IsLive(m_hWnd) || !m_hWnd->font) return nullptr;
    return &m_hWnd->font->wrapper;
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? static_cast<HFONT>(*pFont) : nullptr),
                bRedraw);
}

void CWnd::Invalidate(BOOL bErase) {
    InvalidateRect(nullptr, bErase);
}

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) {
    QWidget* w = WidgetOf(this);
    if (w == nullptr) return;
    ++m_hWnd->invalidations;
    m_hWnd->lastErase = bErase != FALSE;
    const int border = BorderOf(m_hWnd);
    if (lpRect == nullptr) {
        w->update();
    } else {
        w->update(QRect(lpRect->left + border, lpRect->top + border, lpRect->right - lpRect->left,
                        lpRect->bottom - lpRect->top));
    }
}

void CWnd::UpdateWindow() {
    if (QWidget* w = WidgetOf(this)) w->repaint();
}

namespace {
std::vector<std::unique_ptr<CDC>>& WindowDcs() {
    static std::vector<std::unique_ptr<CDC>> dcs;
    return dcs;
}
}  // namespace

CDC* CWnd::GetDC() {
    QWidget* w = WidgetOf(this);
    if (w == nullptr) return nullptr;
    auto dc = std::make_unique<CDC>();
    BindDc(*dc, w, nullptr);
    WindowDcs().push_back(std::move(dc));
    return WindowDcs().back().get();
}

int CWnd::ReleaseDC(CDC* pDC) {
    auto& dcs = WindowDcs();
    auto it = std::find_if(dcs.begin(), dcs.end(),
                           [pDC](const std::unique_ptr<CDC>& d) { return d.get() == pDC; });
    if (it == dcs.end()) return 0;
    dcs.erase(it);
    return 1;
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) {
    if (!IsLive(m_hWnd) || m_hWnd->kind != WindowKind::Dialog || !(m_hWnd->style & WS_SYSMENU)) {
        return nullptr;
    }
    if (bRevert) {
        m_hWnd->systemMenu.reset();
        EnsureSystemMenu(m_hWnd);
        return nullptr;
    }
    return EnsureSystemMenu(m_hWnd);
}
