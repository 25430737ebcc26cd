// Fonts, display contexts, stock objects, cursors, icons and sounds on Qt.
#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImageReader>
#include <QPixmap>
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "backend.h"
#include "posix/dc_handle.h"
#include "qt_internal.h"
#include "seam_state.h"

namespace qtb {
namespace {

// Windows dialog faces that Linux does not have.
constexpr const char* kWindowsDialogFaces[] = {
    "MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Microsoft Sans Serif", "System", ""};

bool IsWindowsDialogFace(const QString& face) {
    for (const char* f : kWindowsDialogFaces) {
        if (face.compare(QLatin1String(f), Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

// The family is a reference into the backend's state, so the assignment stores the answer for
// later calls. The font database is asked again only if the stored name is empty, as it is after
// ClearGdi.
QString SansSerifFamily() {
    QString& family = Backend().sansSerifFamily;
    if (family.isEmpty()) {
        const QString preferred = QStringLiteral("DejaVu Sans");
        family = QFontDatabase::hasFamily(preferred)
                     ? preferred
                     : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }
    return family;
}

}  // namespace

QFont FontFromLogFont(const LOGFONT& lf) {
    // One byte longer than the field and zeroed, so a name that fills lfFaceName without a
    // terminator still ends.
    char face[sizeof(lf.lfFaceName) + 1] = {};
    std::memcpy(face, lf.lfFaceName, sizeof(lf.lfFaceName));
    const QString requested = QString::fromLatin1(face);
    QFont font(IsWindowsDialogFace(requested) ? SansSerifFamily() : requested);
    font.setStyleHint(QFont::SansSerif);
    // The sign is dropped: -16 and 16 both give 16 pixels. A height of 0 becomes 11, because Qt
    // needs a pixel size above zero.
    const int height = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
    font.setPixelSize(height > 0 ? height : 11);
    // A weight of 0 keeps Qt's default; others are held to 100 to 900, so 1000 becomes 900.
    if (lf.lfWeight > 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp<int>(lf.lfWeight, 100, 900)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    return font;
}

std::shared_ptr<FontHandle> MakeFont(const LOGFONT& lf) {
    auto handle = std::make_shared<FontHandle>();
    handle->logFont = lf;
    handle->font = FontFromLogFont(lf);
    // The wrapper holds a plain pointer back to its own handle and leaves m_font empty. A shared
    // pointer here would make the handle own itself and never be freed.
    handle->wrapper.m_hObject = handle.get();
    return handle;
}

// Built on first use from the application's font and kept until ClearGdi. Here the LOGFONT is
// derived from the QFont, the reverse of MakeFont.
std::shared_ptr<FontHandle> SystemFont() {
    BackendState& g = Backend();
    if (!g.systemFont) {
        g.systemFont = std::make_shared<FontHandle>();
        g.systemFont->font = QApplication::font();
        LOGFONT& lf = g.systemFont->logFont;
        // Negative, as for a character height: an ascent of 12 is stored as -12. The minimum of 1
        // keeps it from being 0, which FontFromLogFont would turn into 11.
        lf.lfHeight = -std::max(1, QFontMetrics(g.systemFont->font).ascent());
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = DEFAULT_CHARSET;
        std::strncpy(lf.lfFaceName, "System", sizeof(lf.lfFaceName) - 1);
        g.systemFont->wrapper.m_hObject = g.systemFont.get();
    }
    return g.systemFont;
}

QFont CurrentFont(const CDC& dc) {
    return dc.m_hDC->font ? dc.m_hDC->font->font : SystemFont()->font;
}

// Handles given out as plain pointers, such as icons and the hand cursor, end here. The current
// cursor may be one of them, so it is forgotten too. A font that a window or display context still
// shares lives on.
void ClearGdi() {
    BackendState& b = Backend();
    b.icons.clear();
    b.hand.reset();
    b.systemFont.reset();
    b.sansSerifFamily.clear();
    b.cursor = nullptr;
    b.cursorTarget = nullptr;
}

}  // namespace qtb

using namespace qtb;

CFont::~CFont() {
    DeleteObject();
}

// An object that already has a font refuses a new one: DeleteObject must come first.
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

// Gives up this object's share only; the font itself lasts while others hold it.
BOOL CFont::DeleteObject() {
    if (m_hObject == nullptr) return FALSE;
    // The framework's own objects for a handle do not own it.
    if (m_font) m_font.reset();
    m_hObject = nullptr;
    return TRUE;
}

// The font behind a handle, shared so that a display context holding it keeps it alive.
std::shared_ptr<FontHandle> backend::ShareFont(CFont& font) {
    // The font must have been created: a null handle is not checked for.
    return static_cast<FontHandle*>(font.m_hObject)->shared_from_this();
}

// What a fresh display context has selected: the system font's object.
CFont& backend::SystemFontObject() {
    return SystemFont()->wrapper;
}

// The height is the font's, whatever the text, so an empty string measures 0 wide but a full line
// high.
CSize CDC::GetTextExtent(const CString& str) const {
    const QFontMetrics metrics(CurrentFont(*this));
    return CSize(metrics.horizontalAdvance(QString::fromUtf8(str.GetString(), str.GetLength())),
                 metrics.height());
}

HGDIOBJ GetStockObject(int fnObject) {
    return fnObject == NULL_BRUSH ? static_cast<HGDIOBJ>(&Backend().hollowBrush) : nullptr;
}

HCURSOR LoadStandardHandCursor() {
    BackendState& g = Backend();
    if (!g.hand)
        g.hand = std::make_unique<CursorHandle>(CursorHandle{QCursor(Qt::PointingHandCursor)});
    return g.hand.get();
}

// The cursor is remembered even when no widget is found to show it on. A null cursor hides the
// pointer over the target.
HCURSOR SetCursor(HCURSOR hCursor) {
    BackendState& g = Backend();
    const HCURSOR previous = g.cursor;
    g.cursor = hCursor;
    QWidget* target = nullptr;
    // The window handling WM_SETCURSOR comes first, then the capture holder, then whatever widget
    // lies under the pointer.
    if (const QtWindow* w = Live(g.cursorTarget)) {
        target = w->widget;
    } else if (const QtWindow* holder = CaptureHolder()) {
        target = holder->widget;
    } else {
        target = QApplication::widgetAt(QCursor::pos());
    }
    if (target != nullptr) {
        if (hCursor != nullptr) {
            target->setCursor(hCursor->cursor);
        } else {
            target->setCursor(Qt::BlankCursor);
        }
    }
    return previous;
}

BOOL MessageBeep(UINT uType) {
    seams::RecordBeep(uType);
    QApplication::beep();
    return TRUE;
}

// Registering an id again adds to the same icon, so one id can gather several sizes. A null source
// leaves an empty slot, for which AfxLoadIcon gives null.
void AfxRegisterIcon(UINT nIDResource, const char* source) {
    auto& slot = Backend().icons[nIDResource];
    if (!slot) slot = std::make_unique<IconHandle>();
    if (source == nullptr) return;
    // Read as the format its suffix names, and as that alone: asked to recognise it, Qt loads
    // every image plugin to ask whether the file is theirs.
    const QString path = QString::fromUtf8(source);
    QImageReader reader(path, QFileInfo(path).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (!image.isNull()) {
        slot->icon.addPixmap(QPixmap::fromImage(image));
    } else {
        slot->icon.addFile(path);
    }
}

// The map keeps ownership. Each icon has its own allocation, so later registrations do not move
// it.
HICON AfxLoadIcon(UINT nIDResource) {
    auto& icons = Backend().icons;
    const auto it = icons.find(nIDResource);
    if (it == icons.end() || it->second->icon.isNull()) return nullptr;
    return it->second.get();
}
