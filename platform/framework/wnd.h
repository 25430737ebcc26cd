// CWnd: a window object, and CMenu.
//
// A window (HWND) is made by the backend, e.g. when a dialog is built from
// its template. A CWnd object is attached to it: the dialog object itself, a
// member that subclassed a control (DDX_Control), or an object the framework
// makes for a control nobody subclassed (what GetDlgItem returns then). The
// attached object's message map receives the window's messages.
//
// Queued messages (input, timer, paint, PostMessage) pass pre-translation
// first: PreTranslateMessage of the target's object, then of each parent up
// to the dialog; TRUE from any consumes the message. Sent messages
// (SendMessage, commands, focus changes, cursor requests) go straight to the
// map. What the map does not handle gets the backend's default handling,
// which a handler can also ask for with Default().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry.h"
#include "msgmap.h"
#include "text.h"
#include "wintypes.h"

class CDC;
class CFont;
class CMenu;
class CDataExchange;

class CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)

public:
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }

    // --- Portable (wnd_common.cpp) -------------------------------------------

    // Attaches this object to control nID of pParent (SubclassWindow).
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    // FindWindow without a class name.
    static CWnd* FindWindow(LPCTSTR lpszWindowName);
    // Modal box owned by this window; a null caption means the application's
    // name. Returns IDOK, IDCANCEL, IDYES or IDNO.
    int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr, UINT nType = MB_OK);
    // Data exchange: runs DoDataExchange; FALSE when a value failed to read.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    // Called for each queued message of this window or of a child, before
    // dispatch; TRUE consumes it. The base answers FALSE.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Called when this object subclasses a window, before any of its
    // messages reach this object's map.
    virtual void PreSubclassWindow();
    // The map, then DefWindowProc for what it does not handle. The backend
    // hands every message of the window to this.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual void DoDataExchange(CDataExchange* pDX);
    // Asked when an exchange from control nIDC fails to read its value. TRUE
    // (the base answer) reports it: the message box, then the focus back into
    // the control with its text selected. FALSE holds the report back: no box,
    // the focus stays. Either way the exchange stops there and UpdateData
    // returns FALSE.
    virtual BOOL OnDataExchangeFailure(int nIDC);

    // Default handling of the message being handled now.
    LRESULT Default();

    // Returns nonzero if the window was disabled before. A disabled window
    // keeps no mouse capture (nor do the controls of a disabled dialog), and
    // a disabled control that has the focus hands it to its dialog itself:
    // never to the next control, so that Enter still means the default button.
    BOOL EnableWindow(BOOL bEnable = TRUE);

    // Timers (timers.cpp) deliver WM_TIMER with nIDEvent. Periods are counted
    // from the previous deadline, so a run does not drift; 0 ms means 1 ms;
    // periods above 0x7FFFFFFF ms are clamped. An existing timer with the
    // same id is replaced. lpfnTimer must be null. 0 when no timer can run.
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer);
    // Stops the timer; FALSE when there is no such timer.
    BOOL KillTimer(UINT_PTR nIDEvent);

    // --- Portable, over the window registry (window_registry.cpp) --------------

    CWnd();            // no window yet
    ~CWnd() override;  // destroys a window this object attached itself to

    // The object attached to a window: its subclassing object, else one the
    // framework keeps for it. Null for a null or destroyed window.
    static CWnd* FromHandle(HWND hWnd);
    // Attaches this object to an existing window: calls PreSubclassWindow,
    // then the window's messages reach this object's map.
    BOOL SubclassWindow(HWND hWnd);
    // Destroys the window with its controls and the windows it owns.
    BOOL DestroyWindow();

    // The control with that id (the first in template order); null when there is none.
    CWnd* GetDlgItem(int nID) const;
    // A control's id from its template; 0 for a dialog.
    int GetDlgCtrlID() const;
    // A control's dialog; a dialog's or tooltip's owner.
    CWnd* GetParent() const;
    // The dialog a control belongs to; itself for a dialog or tooltip.
    CWnd* GetTopLevelParent() const;

    // Our own top-level windows by whole title, letter case disregarded
    // (ASCII). The class name is not looked at.
    static CWnd* FindWindow(LPCTSTR lpszClassName, LPCTSTR lpszWindowName);

    // --- Supplied by the backend ---------------------------------------------
    // Every member below is defined by the window backend (qt/ or win32/);
    // off Windows the capture, the system menu and GetDC/ReleaseDC are the
    // framework's (posix/).

    DWORD GetStyle() const;    // the template's style bits (WS_CHILD | WS_VISIBLE included)
    DWORD GetExStyle() const;  // WS_EX_TOPMOST while in the always-on-top band

    // Whether the window itself is enabled.
    BOOL IsWindowEnabled() const;
    // SW_HIDE, SW_SHOW, SW_SHOWNORMAL, SW_MINIMIZE, SW_RESTORE; returns
    // nonzero if the window was visible before.
    BOOL ShowWindow(int nCmdShow);
    // Whether the window and all its parents are shown.
    BOOL IsWindowVisible() const;

    // Sets a dialog's title, a control's label or content.
    void SetWindowText(LPCTSTR lpszString);
    // The text SetWindowText sets (an edit box's content as typed).
    void GetWindowText(CString& rString) const;

    // Gives the window the keyboard focus (a dialog keeps it itself, it does
    // not hand it on to a control); returns the window that had it.
    CWnd* SetFocus();
    // The window with the keyboard focus, null when it is none of ours.
    static CWnd* GetFocus();
    // Mouse capture: the window gets the mouse messages; returns the previous holder.
    CWnd* SetCapture();
    // The window holding the capture, or null.
    static CWnd* GetCapture();

    // Geometry, in pixels. A child's position is in its parent's client
    // coordinates; GetWindowRect is in screen coordinates.
    // Moves and sizes the window (a top-level window by its frame).
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    // The window's rectangle on screen, frame included.
    void GetWindowRect(LPRECT lpRect) const;
    // The client area: (0, 0) to its size, inside any border.
    void GetClientRect(LPRECT lpRect) const;
    // A screen rectangle into this window's client coordinates.
    void ScreenToClient(LPRECT lpRect) const;

    // Z-order bands for SetWindowPos. On X11, wndTopMost is the window
    // manager's "above" state; it neither moves nor resizes the window.
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;
    // Band (unless SWP_NOZORDER), position (unless SWP_NOMOVE), size (unless SWP_NOSIZE).
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);

    // Drawing.
    CFont* GetFont() const;  // null when the window draws with the system font
    // WM_SETFONT: the window draws its text in pFont (null: the system font).
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    // The whole client area is to be painted again.
    void Invalidate(BOOL bErase = TRUE);
    // A client rectangle (null: all of it) is to be painted again.
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    // Paints what is invalid now, before returning.
    void UpdateWindow();
    // A display context for measuring; give it back with ReleaseDC.
    CDC* GetDC();
    // Gives back a context from GetDC; 1 when it was one.
    int ReleaseDC(CDC* pDC);
    // WM_SETICON: the window's big or small icon; returns the previous one.
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);

    // The window's system menu (on Linux its context menu, also opened with
    // Alt+Space); its items send WM_SYSCOMMAND with the item id. FALSE gives
    // the menu to change; TRUE restores the default menu and returns null.
    CMenu* GetSystemMenu(BOOL bRevert);

    // Messages. SendMessage runs the map (and default handling) now, without
    // pre-translation; PostMessage queues the message (it is pre-translated
    // when it comes out of the queue).
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // Native (X11) window id of the window, 0 if none.
    std::uintptr_t GetNativeWindowId() const;
    // The reverse, for our own top-level windows.
    static CWnd* FromNativeWindowId(std::uintptr_t nativeId);

    // The backend's own handling of a message.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);


protected:
    // Handlers the maps can name; each runs the default handling (portable).
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnCancelMode();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg LRESULT OnNcHitTest(CPoint point);

    DECLARE_MESSAGE_MAP()

private:
    const AFX_MSGCALL* m_pCurrentMsg = nullptr;  // being handled, for Default()
    // What the last data exchange left bound (dialog.cpp): UpdateData(TRUE) leaves out a
    // pull that would read unchanged controls into unchanged values.
    friend class CDataExchange;
    struct ExchangeBinding {
        enum class Kind : std::uint8_t { Int, Unsigned, CString, String };
        const void* variable;
        Kind kind;
        std::int64_t number;  // Int, Unsigned
        std::string text;     // CString, String
    };
    struct ExchangeMemory {
        bool valid = false;
        std::uint64_t serial = 0;  // the control content serial it holds for
        std::vector<ExchangeBinding> bindings;
    };
    ExchangeMemory m_lastExchange;
};

#ifndef _WIN32
// Whether the window exists (portable, window_registry.cpp; on Windows the
// system's). A handle is never reused, so a destroyed window's handle stays
// FALSE after other windows are made.
BOOL IsWindow(HWND hWnd);
// On Windows the system's; elsewhere the framework's (posix/):
// Releases the mouse capture, whoever holds it.
BOOL ReleaseCapture();
// Supplied by the backend, like the members above; on Windows the system's:
// Key state at the time of the message being handled: the high bit (a
// negative value) while the key is down. VK_SHIFT, VK_CONTROL, VK_MENU.
SHORT GetKeyState(int nVirtKey);
#endif

// A menu: the system menu of a window. Items are kept in order. On Windows
// the members work on the system's menu (win32/); elsewhere on the items kept
// here (Items(), posix/), which the backend shows.
class CMenu {
public:
    struct Item {
        UINT flags;  // MF_STRING or MF_SEPARATOR (MF_GRAYED may be added)
        UINT_PTR id;
        std::string text;
    };

    // MF_SEPARATOR, or MF_STRING with an id and a text ('&' marks the mnemonic).
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    int GetMenuItemCount() const;
    // The id of the item at nPos; 0 for a separator, (UINT)-1 past the end.
    UINT GetMenuItemID(int nPos) const;
    // The text of an item, by position (MF_BYPOSITION) or by id (MF_BYCOMMAND).
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;

    const std::vector<Item>& Items() const { return m_items; }

private:
    std::vector<Item> m_items;
};
