// Fonts as descriptions with a fixed metric, display contexts that keep their state,
// cursors, brushes and icons as records.
#include <cstring>

#include "backend.h"
#include "headless_internal.h"
#include "posix/dc_handle.h"
#include "seam_state.h"

namespace headless {

namespace {

int PixelHeight(const LOGFONT& font) {
    const int height = font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
    return height > 0 ? height : 11;
}

int Utf8Length(const std::string& text) {
    int count = 0;
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

}  // namespace

int CharWidth(const LOGFONT& font) {
    return (PixelHeight(font) + 1) / 2;
}

int LineHeight(const LOGFONT& font) {
    return PixelHeight(font) + PixelHeight(font) / 4;
}

std::shared_ptr<FontHandle> MakeFont(const LOGFONT& lf) {
    auto font = std::make_shared<FontHandle>();
    font->logFont = lf;
    font->wrapper.m_hObject = font.get();
    return font;
}

std::shared_ptr<FontHandle> SystemFont() {
    Backend& b = State();
    if (!b.systemFont) {
        LOGFONT lf{};
        lf.lfHeight = -11;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = DEFAULT_CHARSET;
        std::strncpy(lf.lfFaceName, "System", sizeof(lf.lfFaceName) - 1);
        b.systemFont = MakeFont(lf);
    }
    return b.systemFont;
}

}  // namespace headless

using namespace headless;

CFont::~CFont() {
    DeleteObject();
}

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont) {
    if (m_hObject != nullptr || lpLogFont == nullptr) return FALSE;
    m_font = MakeFont(*lpLogFont);
    m_hObject = m_font.get();
    return TRUE;
}

int CFont::GetLogFont(LOGFONT* pLogFont) const {
    if (m_hObject == nullptr || pLogFont == nullptr) return 0;
    *pLogFont = static_cast<FontHandle*>(m_hObject)->logFont;
    return static_cast<int>(sizeof(LOGFONT));
}

// Windows that use the font keep it alive through their own reference.
BOOL CFont::DeleteObject() {
    if (m_hObject == nullptr) return FALSE;
    m_font.reset();
    m_hObject = nullptr;
    return TRUE;
}

// The font behind a handle, shared so that a display context holding it keeps it alive.
std::shared_ptr<FontHandle> backend::ShareFont(CFont& font) {
    return static_cast<FontHandle*>(font.m_hObject)->shared_from_this();
}

// What a fresh display context has selected: the system font's object.
CFont& backend::SystemFontObject() {
    return SystemFont()->wrapper;
}

CSize CDC::GetTextExtent(const CString& str) const {
    const LOGFONT& font = m_hDC->font->logFont;
    return CSize(Utf8Length(str.str()) * CharWidth(font), LineHeight(font));
}

HGDIOBJ GetStockObject(int fnObject) {
    return fnObject == NULL_BRUSH ? static_cast<HGDIOBJ>(&State().hollowBrush) : nullptr;
}

HCURSOR LoadStandardHandCursor() {
    return &State().hand;
}

// Applies to the window a WM_SETCURSOR is being handled for; otherwise to the window
// holding the capture.
HCURSOR SetCursor(HCURSOR hCursor) {
    Backend& b = State();
    const HCURSOR previous = b.cursor;
    b.cursor = hCursor;
    Window* target = Live(b.cursorTarget);
    if (target == nullptr) target = AsWindow(framework::CaptureHolder());
    if (target != nullptr) target->cursor = hCursor;
    return previous;
}

BOOL MessageBeep(UINT uType) {
    seams::RecordBeep(uType);
    return TRUE;
}

void AfxRegisterIcon(UINT nIDResource, const char* source) {
    auto& slot = State().icons[nIDResource];
    if (!slot) {
        slot = std::make_unique<IconHandle>();
        slot->id = nIDResource;
    }
    if (source != nullptr) slot->sources.emplace_back(source);
}

HICON AfxLoadIcon(UINT nIDResource) {
    auto& icons = State().icons;
    const auto it = icons.find(nIDResource);
    if (it == icons.end() || it->second->sources.empty()) return nullptr;
    return it->second.get();
}
