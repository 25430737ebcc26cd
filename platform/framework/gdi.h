// Fonts, display contexts, brushes, cursors and icons.
#pragma once

#include <memory>

#include "geometry.h"
#include "text.h"
#include "wintypes.h"

class CWnd;
struct FontHandle;  // the Qt backend's font; unused on Windows, where HFONT is the system's

class CGdiObject {
public:
    virtual ~CGdiObject() = default;
    HGDIOBJ m_hObject = nullptr;
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    explicit operator bool() const { return m_hObject != nullptr; }
};

class CFont : public CGdiObject {
public:
    CFont() = default;
    ~CFont() override;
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
    // An object for a font handle (the font's own, owned by the framework).
    static CFont* FromHandle(HFONT hFont);

private:
    std::shared_ptr<FontHandle> m_font;  // keeps the font alive while held
};

// A display context: painting (CPaintDC) or measuring (CWnd::GetDC).
class CDC {
public:
    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;
    HDC GetSafeHdc() const { return m_hDC; }
    static CDC* FromHandle(HDC hDC);

    // Returns the previously selected font; a fresh context has the system
    // font selected, for which it returns an object of the framework's.
    CFont* SelectObject(CFont* pFont);
    COLORREF SetTextColor(COLORREF crColor);  // returns the previous colour
    COLORREF GetTextColor() const;
    int SetBkMode(int nBkMode);  // TRANSPARENT or OPAQUE; returns the previous mode
    int GetBkMode() const;
    // Extent of the text as one line in the selected font; every character
    // counts, '&' included.
    CSize GetTextExtent(LPCTSTR lpszString, int nCount) const;
    CSize GetTextExtent(const CString& str) const;
    BOOL DrawIcon(int x, int y, HICON hIcon);
};

// The context for painting a window inside its WM_PAINT handling.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;

protected:
    HWND m_hWnd;
};

// The cursor theme's pointing hand; the same handle for every call, never freed.
HCURSOR LoadStandardHandCursor();
HCURSOR LoadStandardArrowCursor();
