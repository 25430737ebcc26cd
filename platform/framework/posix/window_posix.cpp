// What the Win32 system keeps of a window itself, kept in the framework's registry for every
// other backend: the mouse capture and the system menu's items.
#include "backend.h"
#include "styles.h"
#include "window_registry.h"
#include "wnd.h"

CWnd* CWnd::SetCapture() {
    CWnd* previous = GetCapture();
    if (framework::WindowOf(this) != nullptr) framework::SetCaptureHolder(m_hWnd);
    return previous;
}

CWnd* CWnd::GetCapture() {
    const framework::WindowEntry* holder = framework::CaptureHolder();
    return holder != nullptr ? holder->wnd : nullptr;
}

BOOL ReleaseCapture() {
    framework::SetCaptureHolder(nullptr);
    return TRUE;
}

CMenu* backend::SystemMenuOf(framework::WindowEntry& window) {
    if (!window.systemMenu) {
        window.systemMenu = std::make_unique<CMenu>();
        window.systemMenu->AppendMenu(MF_STRING, SC_MOVE, "&Move");
        window.systemMenu->AppendMenu(MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    }
    return window.systemMenu.get();
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) {
    framework::WindowEntry* w = framework::WindowOf(this);
    if (w == nullptr || w->kind != framework::WindowKind::Dialog || !(w->style & WS_SYSMENU))
        return nullptr;
    if (bRevert) {
        w->systemMenu.reset();
        backend::SystemMenuOf(*w);
        return nullptr;
    }
    return backend::SystemMenuOf(*w);
}

// CMenu: the items are kept in the object; the backend shows them.

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    if (nFlags & MF_SEPARATOR) {
        m_items.push_back(Item{nFlags, 0, {}});
    } else {
        m_items.push_back(Item{nFlags, nIDNewItem, lpszNewItem ? lpszNewItem : ""});
    }
    return TRUE;
}

int CMenu::GetMenuItemCount() const {
    return static_cast<int>(m_items.size());
}

UINT CMenu::GetMenuItemID(int nPos) const {
    if (nPos < 0 || nPos >= GetMenuItemCount()) return static_cast<UINT>(-1);
    return static_cast<UINT>(m_items[static_cast<size_t>(nPos)].id);
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
    for (size_t i = 0; i < m_items.size(); ++i) {
        const Item& item = m_items[i];
        const bool match = (nFlags & MF_BYPOSITION)
                               ? i == nIDItem
                               : !(item.flags & MF_SEPARATOR) && item.id == nIDItem;
        if (match) {
            rString = item.text.c_str();
            return rString.GetLength();
        }
    }
    rString.Empty();
    return 0;
}
