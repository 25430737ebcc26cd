// Fonts, display contexts, cursors and icons on GDI. The framework's objects
// for handles it did not make (w32::FontObject, CDC::FromHandle) own nothing.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "win32_internal.h"

namespace {

// LOGFONT carries its face name as UTF-8, like all the framework's text.
LOGFONTW ToSystem(const LOGFONT& lf) {
    // The copy below counts on both structures having the same fields, in the same layout, up to
    // the face name.
    LOGFONTW w{};
    std::memcpy(&w, &lf, offsetof(LOGFONT, lfFaceName));
    // One byte more than the field, so a name that fills all of it without a zero still ends in
    // one.
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
    const std::wstring name = WideText(face);
    // The structure was zeroed and its last unit is never written, so the name stays terminated.
    name.copy(w.lfFaceName, LF_FACESIZE - 1);
    return w;
}

LOGFONT FromSystem(const LOGFONTW& w) {
    LOGFONT lf{};
    std::memcpy(&lf, &w, offsetof(LOGFONTW, lfFaceName));
    // The bounded length keeps the read inside the field when it holds no zero.
    std::string face = Utf8Text(std::wstring(w.lfFaceName, wcsnlen(w.lfFaceName, LF_FACESIZE)));
    // Whole characters only, and room for the zero.
    size_t n = std::min(face.size(), static_cast<size_t>(LF_FACESIZE - 1));
    while (n > 0 && n < face.size() && (face[n] & 0xC0) == 0x80) --n;
    // With a 33-byte name whose last character takes bytes 30 to 32, n starts at 31, steps back to
    // 30 and the whole character is dropped.
    std::memcpy(lf.lfFaceName, face.data(), n);
    return lf;
}

// The handle alone does not decide: a CFont that made its own font may share the handle with the
// framework's object for it.
bool IsFrameworkObject(const CFont* font) {
    const auto& objects = w32::State().fontObjects;
    const auto it = objects.find(static_cast<HFONT>(font->GetSafeHandle()));
    return it != objects.end() && it->second.get() == font;
}

}  // namespace

CFont::~CFont() {
    DeleteObject();
}

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont) {
    // A font already held is not replaced: DeleteObject must come first, or its handle would be
    // lost.
    if (m_hObject != nullptr || lpLogFont == nullptr) return FALSE;
    const LOGFONTW description = ToSystem(*lpLogFont);
    m_hObject = CreateFontIndirectW(&description);
    return m_hObject != nullptr;
}

int CFont::GetLogFont(LOGFONT* pLogFont) const {
    LOGFONTW description{};
    if (m_hObject == nullptr || pLogFont == nullptr ||
        GetObjectW(m_hObject, sizeof description, &description) == 0) {
        return 0;
    }
    *pLogFont = FromSystem(description);
    return static_cast<int>(sizeof(LOGFONT));
}

BOOL CFont::DeleteObject() {
    if (m_hObject == nullptr) return FALSE;
    // The framework's object only lets go of a handle somebody else owns. The lookup goes by
    // handle, so it must come before the handle is cleared.
    if (!IsFrameworkObject(this)) ::DeleteObject(m_hObject);
    m_hObject = nullptr;
    return TRUE;
}

namespace w32 {

CFont* FontObject(HFONT hFont) {
    if (hFont == nullptr) return nullptr;
    // One object per handle, so repeated calls for the same font give the same pointer.
    auto& slot = w32::State().fontObjects[hFont];
    if (!slot) {
        slot = std::make_unique<CFont>();
        slot->m_hObject = hFont;
    }
    return slot.get();
}

}  // namespace w32

CDC::CDC() = default;
CDC::~CDC() = default;

CDC* CDC::FromHandle(HDC hDC) {
    if (hDC == nullptr) return nullptr;
    w32::Backend& s = w32::State();
    // Contexts from CWnd::GetDC come first, so the pointer given back is the one ReleaseDC knows.
    for (const auto& d : s.windowDcs) {
        if (d.dc->m_hDC == hDC) return d.dc.get();
    }
    for (const auto& dc : s.dcObjects) {
        if (dc->m_hDC == hDC) return dc.get();
    }
    // FreeRetired frees this object once no routed window procedure runs, so the pointer must not
    // be kept beyond the current message.
    s.dcObjects.push_back(std::make_unique<CDC>());
    s.dcObjects.back()->m_hDC = hDC;
    return s.dcObjects.back().get();
}

CFont* CDC::SelectObject(CFont* pFont) {
    if (m_hDC == nullptr) return nullptr;
    // With no usable font nothing is selected, and the answer is the font in use.
    if (pFont == nullptr || pFont->GetSafeHandle() == nullptr)
        return w32::FontObject(static_cast<HFONT>(GetCurrentObject(m_hDC, OBJ_FONT)));
    // The previous font comes back as the framework's object for its handle, not as the CFont the
    // caller once selected. It still serves to restore that font.
    return w32::FontObject(static_cast<HFONT>(::SelectObject(m_hDC, pFont->GetSafeHandle())));
}

COLORREF CDC::SetTextColor(COLORREF crColor) {
    return m_hDC ? ::SetTextColor(m_hDC, crColor) : 0;
}

COLORREF CDC::GetTextColor() const {
    return m_hDC ? ::GetTextColor(m_hDC) : 0;
}

int CDC::SetBkMode(int nBkMode) {
    return m_hDC ? ::SetBkMode(m_hDC, nBkMode) : 0;
}

int CDC::GetBkMode() const {
    return m_hDC ? ::GetBkMode(m_hDC) : 0;
}

CSize CDC::GetTextExtent(const CString& str) const {
    if (m_hDC == nullptr) return CSize();
    const std::wstring text = WideText(str.str());
    // An empty text has no width but keeps the height of a line.
    if (text.empty()) {
        TEXTMETRICW metrics{};
        GetTextMetricsW(m_hDC, &metrics);
        return CSize(0, metrics.tmHeight);
    }
    SIZE size{};
    GetTextExtentPoint32W(m_hDC, text.c_str(), static_cast<int>(text.size()), &size);
    return CSize(size.cx, size.cy);
}

// System cursors by number: no text crosses.
HCURSOR LoadStandardHandCursor() {
    return LoadCursorA(nullptr, IDC_HAND);
}

// The icons are resources of the program (the resource script); there is
// nothing to register on Windows.
void AfxRegisterIcon(UINT, const char*) {}

HICON AfxLoadIcon(UINT nIDResource) {
    return LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(nIDResource));
}
