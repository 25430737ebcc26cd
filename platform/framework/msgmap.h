// Message maps: tables that bind window messages and command ids to handler
// methods. Each class's map chains to its base class's map; the first entry
// that matches, searching from the most derived class, handles the message.
//
//   // header
//   class CMyDlg : public CDialog {
//       ...
//       afx_msg void OnTimer(UINT_PTR nIDEvent);
//       afx_msg void OnSave();
//       afx_msg LRESULT OnStop(WPARAM, LPARAM);
//       DECLARE_MESSAGE_MAP()
//   };
//   // source
//   BEGIN_MESSAGE_MAP(CMyDlg, CDialog)
//       ON_WM_TIMER()
//       ON_BN_CLICKED(IDC_SAVE, &CMyDlg::OnSave)
//       ON_MESSAGE(UM_STOP, &CMyDlg::OnStop)
//   END_MESSAGE_MAP()
//
// Handlers named by an ON_WM_ entry have fixed names and signatures (below);
// ON_COMMAND, ON_BN_CLICKED and ON_MESSAGE take a member pointer written
// &Class::Method (a public or own method; a base class's protected method
// cannot be named that way in C++).
#pragma once

#include "wintypes.h"

#define afx_msg

class CCmdTarget;

// One message as handed to a map entry.
struct AFX_MSGCALL {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

typedef LRESULT (*AFX_MSGTHUNK)(CCmdTarget* target, const AFX_MSGCALL& call);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // 0 ends the table
    UINT nCode;     // WM_COMMAND: notification code (BN_CLICKED and menu commands are 0)
    UINT nID;       // WM_COMMAND: first control/command id of the entry
    UINT nLastID;   // WM_COMMAND: last id of the entry
    AFX_MSGTHUNK pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();  // null at the root of the chain
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Reflected messages: a parent hands these back to the child they concern.
#define WM_REFLECT_BASE 0xBC00

// Run-time class records: the class's name and base, for IsKindOf.
struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;                     // 0xFFFF: not serialisable
    void* (*m_pfnCreateObject)();       // null: not creatable by name
    const CRuntimeClass* m_pBaseClass;  // null at the root
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
};

#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

#define DECLARE_DYNAMIC(class_name)             \
public:                                         \
    static const CRuntimeClass* GetThisClass(); \
    const CRuntimeClass* GetRuntimeClass() const override;

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                          \
    const CRuntimeClass* class_name::GetThisClass() {                                           \
        static const CRuntimeClass record = {#class_name, static_cast<int>(sizeof(class_name)), \
                                             0xFFFF, nullptr, RUNTIME_CLASS(base_class_name)};  \
        return &record;                                                                         \
    }                                                                                           \
    const CRuntimeClass* class_name::GetRuntimeClass() const {                                  \
        return GetThisClass();                                                                  \
    }

// The root of the framework's classes that carry a run-time class record.
class CObject {
public:
    virtual ~CObject() = default;
    static const CRuntimeClass* GetThisClass();
    virtual const CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* pClass) const {
        return GetRuntimeClass()->IsDerivedFrom(pClass);
    }
};

// A class that takes commands through its message map (windows and the app).
class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)

public:
    // Runs the handler of command `nID` with notification `nCode`, searching
    // this object's map chain. TRUE when a handler ran.
    virtual BOOL OnCmdMsg(UINT nID, int nCode);

    virtual const AFX_MSGMAP* GetMessageMap() const;

    // The first entry of the chain that matches; null when none does. For
    // WM_COMMAND the code and id must match too.
    static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* map, UINT message, UINT code,
                                                    UINT id);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
};

#define DECLARE_MESSAGE_MAP()                     \
protected:                                        \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)          \
    const AFX_MSGMAP* theClass::GetMessageMap() const { \
        return GetThisMessageMap();                     \
    }                                                   \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {   \
        using ThisClass [[maybe_unused]] = theClass;    \
        using TheBaseClass = baseClass;                 \
        static const AFX_MSGMAP_ENTRY messageEntries_[] = {
#define END_MESSAGE_MAP()                                                                          \
    { 0, 0, 0, 0, nullptr }                                                                        \
    }                                                                                              \
    ;                                                                                              \
    static const AFX_MSGMAP messageMap_ = {&TheBaseClass::GetThisMessageMap, &messageEntries_[0]}; \
    return &messageMap_;                                                                           \
    }

// A handler thunk: `self_` is the object, `call_` the message.
#define AFX_THUNK(...)                                             \
    [](CCmdTarget* target_, const AFX_MSGCALL& call_) -> LRESULT { \
        ThisClass* self_ = static_cast<ThisClass*>(target_);       \
        (void)self_;                                               \
        (void)call_;                                               \
        __VA_ARGS__                                                \
    }

// Commands (WM_COMMAND): void memberFxn().
#define ON_COMMAND(id, memberFxn)                                    \
    {                                                                \
        WM_COMMAND, 0, static_cast<UINT>(id), static_cast<UINT>(id), \
            AFX_THUNK((self_->*(memberFxn))(); return 0;)            \
    }                                                                \
    ,
#define ON_BN_CLICKED(id, memberFxn)                                          \
    {                                                                         \
        WM_COMMAND, BN_CLICKED, static_cast<UINT>(id), static_cast<UINT>(id), \
            AFX_THUNK((self_->*(memberFxn))(); return 0;)                     \
    }                                                                         \
    ,

// Any message: LRESULT memberFxn(WPARAM wParam, LPARAM lParam).
#define ON_MESSAGE(message, memberFxn)                                           \
    {                                                                            \
        static_cast<UINT>(message), 0, 0, 0,                                     \
            AFX_THUNK(return (self_->*(memberFxn))(call_.wParam, call_.lParam);) \
    }                                                                            \
    ,

// void OnSysCommand(UINT nID, LPARAM lParam)
#define ON_WM_SYSCOMMAND()                                                                \
    {                                                                                     \
        WM_SYSCOMMAND, 0, 0, 0,                                                           \
            AFX_THUNK(self_->OnSysCommand(static_cast<UINT>(call_.wParam), call_.lParam); \
                      return 0;)                                                          \
    }                                                                                     \
    ,
// void OnPaint()
#define ON_WM_PAINT()                                             \
    { WM_PAINT, 0, 0, 0, AFX_THUNK(self_->OnPaint(); return 0;) } \
    ,
// HCURSOR OnQueryDragIcon()
#define ON_WM_QUERYDRAGICON()                                                      \
    {                                                                              \
        WM_QUERYDRAGICON, 0, 0, 0,                                                 \
            AFX_THUNK(return reinterpret_cast<LRESULT>(self_->OnQueryDragIcon());) \
    }                                                                              \
    ,
// void OnCancelMode()
#define ON_WM_CANCELMODE()                                                  \
    { WM_CANCELMODE, 0, 0, 0, AFX_THUNK(self_->OnCancelMode(); return 0;) } \
    ,
// void OnTimer(UINT_PTR nIDEvent)
#define ON_WM_TIMER()                                                                 \
    {                                                                                 \
        WM_TIMER, 0, 0, 0,                                                            \
            AFX_THUNK(self_->OnTimer(static_cast<UINT_PTR>(call_.wParam)); return 0;) \
    }                                                                                 \
    ,
// HBRUSH CtlColor(CDC* pDC, UINT nCtlColor): the parent's control-colour
// request for this control, handed back to it. A null brush answer means the
// control was not handled and paints as usual.
#define ON_WM_CTLCOLOR_REFLECT()                                                          \
    {                                                                                     \
        WM_REFLECT_BASE + WM_CTLCOLORSTATIC, 0, 0, 0,                                     \
            AFX_THUNK(return reinterpret_cast<LRESULT>(self_->CtlColor(                   \
                CDC::FromHandle(reinterpret_cast<HDC>(call_.wParam)), CTLCOLOR_STATIC));) \
    }                                                                                     \
    ,
// BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
#define ON_WM_SETCURSOR()                                                                         \
    {                                                                                             \
        WM_SETCURSOR, 0, 0, 0,                                                                    \
            AFX_THUNK(                                                                            \
                return self_->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(call_.wParam)), \
                                          LOWORD(call_.lParam), HIWORD(call_.lParam));)           \
    }                                                                                             \
    ,
// void OnMouseMove(UINT nFlags, CPoint point), point in client pixels
#define ON_WM_MOUSEMOVE()                                                                        \
    {                                                                                            \
        WM_MOUSEMOVE, 0, 0, 0,                                                                   \
            AFX_THUNK(self_->OnMouseMove(static_cast<UINT>(call_.wParam), CPoint(call_.lParam)); \
                      return 0;)                                                                 \
    }                                                                                            \
    ,
// void OnLButtonDown(UINT nFlags, CPoint point) and the like
#define ON_WM_LBUTTONDOWN()                                                                        \
    {                                                                                              \
        WM_LBUTTONDOWN, 0, 0, 0,                                                                   \
            AFX_THUNK(self_->OnLButtonDown(static_cast<UINT>(call_.wParam), CPoint(call_.lParam)); \
                      return 0;)                                                                   \
    }                                                                                              \
    ,
#define ON_WM_LBUTTONUP()                                                                        \
    {                                                                                            \
        WM_LBUTTONUP, 0, 0, 0,                                                                   \
            AFX_THUNK(self_->OnLButtonUp(static_cast<UINT>(call_.wParam), CPoint(call_.lParam)); \
                      return 0;)                                                                 \
    }                                                                                            \
    ,
#define ON_WM_RBUTTONDOWN()                                                                        \
    {                                                                                              \
        WM_RBUTTONDOWN, 0, 0, 0,                                                                   \
            AFX_THUNK(self_->OnRButtonDown(static_cast<UINT>(call_.wParam), CPoint(call_.lParam)); \
                      return 0;)                                                                   \
    }                                                                                              \
    ,
#define ON_WM_RBUTTONUP()                                                                        \
    {                                                                                            \
        WM_RBUTTONUP, 0, 0, 0,                                                                   \
            AFX_THUNK(self_->OnRButtonUp(static_cast<UINT>(call_.wParam), CPoint(call_.lParam)); \
                      return 0;)                                                                 \
    }                                                                                            \
    ,
// void OnSetFocus(CWnd* pOldWnd) / void OnKillFocus(CWnd* pNewWnd)
#define ON_WM_SETFOCUS()                                                                         \
    {                                                                                            \
        WM_SETFOCUS, 0, 0, 0,                                                                    \
            AFX_THUNK(self_->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(call_.wParam))); \
                      return 0;)                                                                 \
    }                                                                                            \
    ,
#define ON_WM_KILLFOCUS()                                                                         \
    {                                                                                             \
        WM_KILLFOCUS, 0, 0, 0,                                                                    \
            AFX_THUNK(self_->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(call_.wParam))); \
                      return 0;)                                                                  \
    }                                                                                             \
    ,
// void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) / OnKeyUp
#define ON_WM_KEYDOWN()                                                                       \
    {                                                                                         \
        WM_KEYDOWN, 0, 0, 0,                                                                  \
            AFX_THUNK(self_->OnKeyDown(static_cast<UINT>(call_.wParam), LOWORD(call_.lParam), \
                                       HIWORD(call_.lParam));                                 \
                      return 0;)                                                              \
    }                                                                                         \
    ,
#define ON_WM_KEYUP()                                                                       \
    {                                                                                       \
        WM_KEYUP, 0, 0, 0,                                                                  \
            AFX_THUNK(self_->OnKeyUp(static_cast<UINT>(call_.wParam), LOWORD(call_.lParam), \
                                     HIWORD(call_.lParam));                                 \
                      return 0;)                                                            \
    }                                                                                       \
    ,
// LRESULT OnNcHitTest(CPoint point), point in screen pixels
#define ON_WM_NCHITTEST()                                                                  \
    { WM_NCHITTEST, 0, 0, 0, AFX_THUNK(return self_->OnNcHitTest(CPoint(call_.lParam));) } \
    ,
