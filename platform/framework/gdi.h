// Fonts, display contexts, brushes, cursors and icons.
#pragma once

#include <memory>

#include "geometry.h"
#include "text.h"
#include "wintypes.h"

class CWnd;
struct FontHandle;  // a backend's font; unused on Windows, where HFONT is the system's

class CGdiObject {
public:
    virtual ~CGdiObject() = default;
    HGDIOBJ m_hObject = nullptr;
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    explicit operator bool() const { return m_hObject != nullptr; }
};

// Every function and member below that has no body here is supplied by the
// window backend (qt/ or win32/); off Windows the CDC members but
// GetTextExtent are the framework's (posix/).

class CFont : public CGdiObject {
public:
    CFont() = default;
    ~CFont() override;  // DeleteObject
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    // Makes a font from a description; FALSE when this object already holds
    // one or the description is unusable. "MS Sans Serif" and the other
    // Windows dialog faces map to the desktop's sans-serif face.
    BOOL CreateFontIndirect(const LOGFONT* lpLogFont);
    // Copies the description the font was made from; returns its size in
    // bytes, 0 without a font.
    int GetLogFont(LOGFONT* pLogFont) const;
    // Releases the font. Windows that use it keep drawing with it.
    BOOL DeleteObject();
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }

private:
    std::shared_ptr<FontHandle> m_font;  // keeps the font alive while held
};

// A display context for measuring (CWnd::GetDC), or the one a control's
// paint hands its parent with WM_CTLCOLORSTATIC.
class CDC {
public:
    CDC();           // the system font selected, black text, opaque background
    virtual ~CDC();  // releases the context's own state
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;
    HDC GetSafeHdc() const { return m_hDC; }
    // The object of a context handle (as WM_CTLCOLORSTATIC carries it).
    static CDC* FromHandle(HDC hDC);

    // Returns the previously selected font; a fresh context has the system
    // font selected, for which it returns an object of the framework's.
    CFont* SelectObject(CFont* pFont);
    COLORREF SetTextColor(COLORREF crColor);  // returns the previous colour
    COLORREF GetTextColor() const;            // the colour text is drawn in
    int SetBkMode(int nBkMode);               // TRANSPARENT or OPAQUE; returns the previous mode
    int GetBkMode() const;                    // the mode SetBkMode set
    // Extent of the text as one line in the selected font; every character
    // counts, '&' included.
    CSize GetTextExtent(const CString& str) const;
};

#ifndef _WIN32
// On Windows these are the system's.
// Stock objects: NULL_BRUSH (HOLLOW_BRUSH), a brush that paints nothing.
HGDIOBJ GetStockObject(int fnObject);

// Cursors. SetCursor answered during WM_SETCURSOR applies to the window the
// request came for; otherwise to the window under the pointer (or holding the
// capture). Returns the previous cursor or null.
HCURSOR SetCursor(HCURSOR hCursor);

// A warning sound (MB_ICONEXCLAMATION and the like); tests are told of it.
BOOL MessageBeep(UINT uType);
#endif

// The cursor theme's pointing hand; the same handle for every call, never freed.
HCURSOR LoadStandardHandCursor();
