// The window operations of CWnd on Qt: style and state, text, focus and
// capture, geometry and the always-on-top band, fonts, painting, display
// contexts, icons and the system menu.
#include <QApplication>
#include <QWindow>
#include <algorithm>

#include "backend.h"
#include "qt_internal.h"

using namespace qtb;

// The stored visible and disabled bits are dropped and worked out afresh, so they may go stale in
// h->style without harm. isHidden() is the widget's own state: a shown child of a hidden parent
// still reports WS_VISIBLE.
DWORD CWnd::GetStyle() const {
    const QtWindow* h = WindowOf(this);
    if (h == nullptr) return 0;
    DWORD style = h->style & ~(WS_VISIBLE | WS_DISABLED);
    QWidget* w = h->widget;
    if (w != nullptr && !w->isHidden()) style |= WS_VISIBLE;
    if (!IsWindowEnabled()) style |= WS_DISABLED;
    return style;
}

DWORD CWnd::GetExStyle() const {
    const QtWindow* h = WindowOf(this);
    return h != nullptr ? h->exStyle : 0;
}

void backend::SetWindowEnabled(CWnd& wnd, bool enabled) {
    QtWindow* h = WindowOf(&wnd);
    if (h == nullptr) return;
    if (h->kind == WindowKind::Dialog) {
        // A dialog only gets a flag, because disabling its widget would disable all the child
        // widgets with it.
        h->topDisabled = !enabled;
    } else if (QWidget* w = h->widget) {
        w->setEnabled(enabled);
    }
}

BOOL CWnd::IsWindowEnabled() const {
    const QtWindow* h = WindowOf(this);
    if (h == nullptr) return FALSE;
    if (h->kind == WindowKind::Dialog) return !h->topDisabled;
    QWidget* w = h->widget;
    // WA_ForceDisabled marks a widget disabled by its own setEnabled(false). A control that is off
    // only because its parent is still answers enabled here, where isEnabled() would say no.
    return w != nullptr && !w->testAttribute(Qt::WA_ForceDisabled);
}

BOOL CWnd::ShowWindow(int nCmdShow) {
    QWidget* w = WidgetOf(this);
    if (w == nullptr) return FALSE;
    // Read before the switch changes it, since the caller is told the earlier state.
    const BOOL wasVisible = !w->isHidden();
    switch (nCmdShow) {
        case SW_HIDE:
            w->hide();
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
            // Only a top-level widget can be minimized or restored; a child is just shown.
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
    // Unlike WS_VISIBLE in GetStyle, this also needs the ancestors to be shown.
    return w != nullptr && w->isVisible();
}

void qtb::SetWindowTextOf(QtWindow* h, const char* text) {
    if (h->kind == WindowKind::Dialog) {
        if (QWidget* w = h->widget) w->setWindowTitle(ToQt(text));
    } else {
        SetControlText(h, ToQt(text));
    }
}

// The text reaches the window as WM_SETTEXT through its procedure, as on Windows.
void CWnd::SetWindowText(LPCTSTR lpszString) {
    QtWindow* h = WindowOf(this);
    if (h == nullptr) return;
    const char* text = lpszString ? lpszString : "";
    if (h->wnd != nullptr) {
        Send(h->hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    } else {
        // With no CWnd attached the text is set directly, without a message.
        SetWindowTextOf(h, text);
    }
}

void CWnd::GetWindowText(CString& rString) const {
    const QtWindow* h = WindowOf(this);
    if (h == nullptr) {
        rString.Empty();
        return;
    }
    if (h->kind == WindowKind::Dialog) {
        QWidget* w = h->widget;
        rString = w ? FromQt(w->windowTitle()).c_str() : "";
    } else {
        const QString text = ControlText(h);
        // The UTF-8 copy is reused while the control hands back the very same string buffer.
        // Holding that string in readText keeps the buffer alive, so a changed text cannot turn up
        // at the same address and pass for the old one.
        if (!text.isSharedWith(h->readText)) {
            h->readUtf8 = FromQt(text);
            h->readText = text;
        }
        rString = h->readUtf8;
    }
}

CWnd* CWnd::SetFocus() {
    // Asked before the focus moves; null when no known window has it.
    CWnd* previous = GetFocus();
    if (QWidget* w = WidgetOf(this)) w->setFocus(Qt::OtherFocusReason);
    return previous;
}

CWnd* CWnd::GetFocus() {
    const QtWindow* h = WindowOfWidget(QApplication::focusWidget());
    return h != nullptr ? h->wnd : nullptr;
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
    QWidget* w = WidgetOf(this);
    if (w == nullptr) return;
    // For a top-level window move() places the frame's corner, while setGeometry() would place the
    // area inside the frame.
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
    // A top-level window is measured with its frame. The right and bottom edges are exclusive and
    // so are summed from the size: left 10 and width 100 give 110, where QRect::right() would give
    // 109.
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
    // The border is taken off both sides: width 100 with border 2 leaves 96. The floor at 0 keeps
    // a widget narrower than its borders from getting a negative size.
    const int border = BorderOf(WindowOf(this));
    *lpRect =
        RECT{0, 0, std::max(0, w->width() - 2 * border), std::max(0, w->height() - 2 * border)};
}

void CWnd::ScreenToClient(LPRECT lpRect) const {
    QWidget* w = WidgetOf(this);
    if (w == nullptr || lpRect == nullptr) return;
    // Client coordinates start inside the border, so with border 2 the widget's point (10, 10)
    // becomes (8, 8).
    const int edge = BorderOf(WindowOf(this));
    const QPoint border(edge, edge);
    const QPoint topLeft = w->mapFromGlobal(QPoint(lpRect->left, lpRect->top)) - border;
    const QPoint bottomRight = w->mapFromGlobal(QPoint(lpRect->right, lpRect->bottom)) - border;
    *lpRect = RECT{topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y()};
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    QWidget* w = WidgetOf(this);
    if (w == nullptr) return FALSE;
    // Only the two topmost markers, compared by address, change the stacking; any other
    // pWndInsertAfter leaves it as it is.
    if (!(nFlags & SWP_NOZORDER) && w->isWindow() &&
        (pWndInsertAfter == &wndTopMost || pWndInsertAfter == &wndNoTopMost)) {
        const bool top = pWndInsertAfter == &wndTopMost;
        Qt::WindowFlags flags = w->windowFlags();
        flags.setFlag(Qt::WindowStaysOnTopHint, top);
        // Tell the window system without re-creating (and so re-placing) the window.
        w->overrideWindowFlags(flags);
        // overrideWindowFlags() changes only the widget's own record, so the native window, if
        // already created, is told separately.
        if (QWindow* native = w->windowHandle()) native->setFlags(flags);
        // Kept in step so that GetExStyle reports the band.
        if (QtWindow* h = WindowOf(this)) {
            if (top) {
                h->exStyle |= WS_EX_TOPMOST;
            } else {
                h->exStyle &= ~WS_EX_TOPMOST;
            }
        }
    }
    if (!(nFlags & SWP_NOMOVE)) w->move(x, y);
    if (!(nFlags & SWP_NOSIZE)) w->resize(cx, cy);
    return TRUE;
}

CFont* CWnd::GetFont() const {
    const QtWindow* h = WindowOf(this);
    if (h == nullptr || !h->font) return nullptr;
    // Reached through the font the window holds, so it is not the caller's to delete.
    return &h->font->wrapper;
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? static_cast<HFONT>(*pFont) : nullptr),
                bRedraw);
}

void CWnd::Invalidate(BOOL bErase) {
    InvalidateRect(nullptr, bErase);
}

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL /*bErase*/) {
    QtWindow* h = WindowOf(this);
    if (h == nullptr || !h->widget) return;
    QWidget* w = h->widget;
    const int border = BorderOf(h);
    if (lpRect == nullptr) {
        w->update();
    } else {
        // Client coordinates are moved into the widget's, which include the border: left 0 with
        // border 2 becomes 2. The size stays the same.
        w->update(QRect(lpRect->left + border, lpRect->top + border, lpRect->right - lpRect->left,
                        lpRect->bottom - lpRect->top));
    }
}

void CWnd::UpdateWindow() {
    QWidget* w = WidgetOf(this);
    if (w == nullptr) return;
    // A count, not a flag, so nested calls work; it must be lowered again after repaint(), which
    // paints before it returns.
    ++Backend().paintingNow;  // painted now, not held for the frame's end
    w->repaint();
    --Backend().paintingNow;
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
    // The result is whatever the handling of WM_SETICON answers, read as an icon handle.
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}
