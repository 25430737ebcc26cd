// Default handling on Qt: what a window does with a message its map leaves
// alone (or hands on with Default()): first Qt's own handling of the event
// behind the message, then the window and control messages.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QWindow>
#include <algorithm>
#include <cstring>

#include "backend.h"
#include "framework_rules.h"
#include "qt_internal.h"

namespace qtb {
namespace {

template <class T>
T* As(const QtWindow* h) {
    return qobject_cast<T*>(h->widget.data());
}

// Qt's own handling of the event being routed, once, if this message is the
// one it stands for. Alt+Space and Alt+F4 belong to the window's system menu:
// the control with the focus never sees them (a push button would take the Space).
void RunQtDefault(QtWindow* h, UINT message, WPARAM wParam) {
    const bool systemKey = message == WM_SYSKEYDOWN && (wParam == VK_SPACE || wParam == VK_F4);
    PendingDefault* pending = h->pending;
    if (systemKey || pending == nullptr || pending->message != message || pending->ran) return;
    pending->ran = true;
    pending->result = pending->run ? pending->run() : false;
}

LRESULT SystemCommand(QtWindow* h, WPARAM wParam) {
    switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            Send(h->hwnd, WM_CLOSE, 0, 0);
            break;
        case SC_KEYMENU:
            if (h->kind == WindowKind::Dialog && h->widget) {
                ShowSystemMenu(h, h->widget->mapToGlobal(QPoint(0, 0)));
            }
            break;
        case SC_MOVE:
            if (h->widget && h->widget->windowHandle())
                h->widget->windowHandle()->startSystemMove();
            break;
        default:
            break;
    }
    return 0;
}

// Alt+F4 and Alt+Space go to the window's dialog as system commands.
LRESULT SystemKey(CWnd* top, WPARAM wParam) {
    if (top == nullptr) return 0;
    if (wParam == VK_F4) top->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    if (wParam == VK_SPACE) top->SendMessage(WM_SYSCOMMAND, SC_KEYMENU, VK_SPACE);
    return 0;
}

// Statics without SS_NOTIFY and group boxes let the pointer through.
LRESULT HitTest(const QtWindow* h) {
    if ((h->kind == WindowKind::Static && !(h->style & SS_NOTIFY)) ||
        h->kind == WindowKind::GroupBox) {
        return HTTRANSPARENT;
    }
    return HTCLIENT;
}

LRESULT SetFontOf(QtWindow* h, WPARAM wParam, LPARAM lParam) {
    auto* font = reinterpret_cast<FontHandle*>(wParam);
    h->font = font ? font->shared_from_this() : nullptr;
    if (QWidget* w = h->widget) {
        w->setFont(font ? font->font : QApplication::font());
        if (lParam) w->update();
    }
    return 0;
}

// A top-level window shows both icons' sizes as its window icon.
LRESULT SetIconOf(QtWindow* h, WPARAM wParam, LPARAM lParam) {
    HICON& slot = wParam == ICON_BIG ? h->iconBig : h->iconSmall;
    HICON previous = slot;
    slot = reinterpret_cast<HICON>(lParam);
    if (QWidget* w = h->widget; w && w->isWindow()) {
        QIcon combined;
        for (HICON i : {h->iconSmall, h->iconBig}) {
            if (i == nullptr) continue;
            for (const QSize& size : i->icon.availableSizes())
                combined.addPixmap(i->icon.pixmap(size));
        }
        w->setWindowIcon(combined);
    }
    return reinterpret_cast<LRESULT>(previous);
}

LRESULT SetEditSelection(QtWindow* h, WPARAM wParam, LPARAM lParam) {
    ApplyPendingText(h);
    auto* e = As<QLineEdit>(h);
    if (e == nullptr) return 0;
    const int length = e->text().size();
    int start = static_cast<int>(static_cast<std::intptr_t>(wParam));
    int end = static_cast<int>(lParam);
    if (start < 0) {
        e->deselect();
        return 0;
    }
    if (end < 0 || end > length) end = length;
    start = std::min(start, length);
    if (start > end) std::swap(start, end);
    e->setSelection(start, end - start);
    return 0;
}

LRESULT EditSelection(QtWindow* h, WPARAM wParam, LPARAM lParam) {
    ApplyPendingText(h);
    auto* e = As<QLineEdit>(h);
    if (e == nullptr) return 0;
    DWORD start = static_cast<DWORD>(e->cursorPosition()), end = start;
    if (e->hasSelectedText()) {
        start = static_cast<DWORD>(e->selectionStart());
        end = start + static_cast<DWORD>(e->selectedText().size());
    }
    if (auto* p = reinterpret_cast<DWORD*>(wParam)) *p = start;
    if (auto* p = reinterpret_cast<DWORD*>(lParam)) *p = end;
    return MAKELONG(start, end);
}

LRESULT AddListLine(QtWindow* h, LPARAM lParam) {
    auto* list = As<QListWidget>(h);
    if (list == nullptr) return -1;
    const std::string line = lParam ? reinterpret_cast<const char*>(lParam) : "";
    int index = list->count();
    if (h->style & LBS_SORT) {
        // After every line that does not sort after the new one.
        index = 0;
        while (index < list->count() &&
               CompareListBoxText(FromQt(list->item(index)->text()), line) <= 0) {
            ++index;
        }
    }
    list->insertItem(index, ToQt(line));
    return index;
}

// LB_GETTEXTLEN, and LB_GETTEXT into the caller's buffer.
LRESULT ListLine(QtWindow* h, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* list = As<QListWidget>(h);
    if (list == nullptr) return -1;
    const int index = static_cast<int>(wParam);
    if (index < 0 || index >= list->count()) return -1;
    const std::string text = FromQt(list->item(index)->text());
    if (message == LB_GETTEXT && lParam) {
        std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
    }
    return static_cast<LRESULT>(text.size());
}

// The control messages the portable controls send; 0 for any other message.
LRESULT ControlDefault(QtWindow* h, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case BM_GETCHECK:
            if (auto* b = As<QAbstractButton>(h); b && b->isCheckable())
                return b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
            return BST_UNCHECKED;
        case BM_SETCHECK:
            backend::SetCheckState(*h, static_cast<int>(wParam));
            return 0;
        case EM_SETSEL:
            return SetEditSelection(h, wParam, lParam);
        case EM_GETSEL:
            return EditSelection(h, wParam, lParam);
        case LB_ADDSTRING:
            return AddListLine(h, lParam);
        case LB_RESETCONTENT:
            if (auto* list = As<QListWidget>(h)) list->clear();
            return 0;
        case LB_GETCOUNT:
            if (auto* list = As<QListWidget>(h)) return list->count();
            return 0;
        case LB_GETTEXTLEN:
        case LB_GETTEXT:
            return ListLine(h, message, wParam, lParam);
        default:
            return 0;
    }
}

}  // namespace
}  // namespace qtb

using namespace qtb;

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND hwnd = m_hWnd;
    QtWindow* w = Live(hwnd);
    if (w == nullptr) return 0;
    RunQtDefault(w, message, wParam);
    w = Live(hwnd);  // Qt's handling may have ended the window
    if (w == nullptr) return 0;
    switch (message) {
        case WM_SYSCOMMAND:
            return SystemCommand(w, wParam);
        case WM_SYSKEYDOWN:
            return SystemKey(GetTopLevelParent(), wParam);
        case WM_NCHITTEST:
            return HitTest(w);
        case WM_SETCURSOR:
            // A control leaves the cursor to its dialog.
            if (w->kind != WindowKind::Dialog && w->parent != nullptr)
                return Send(w->parent->hwnd, message, wParam, lParam);
            return FALSE;
        case WM_SETTEXT:
            SetWindowTextOf(w, reinterpret_cast<const char*>(lParam));
            return TRUE;
        case WM_SETFONT:
            return SetFontOf(w, wParam, lParam);
        case WM_SETICON:
            return SetIconOf(w, wParam, lParam);
        default:
            return ControlDefault(w, message, wParam, lParam);
    }
}
