#include "framework_rules.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Sort weight of one character: punctuation and blanks, then digits, then
// letters (case folded; bytes above 0x7F count as letters after 'z').
int Weight(unsigned char c) {
    // The bases keep the classes apart: '_' weighs 1095, '7' 2055, and both 'A' and 'a' 3097.
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    if ((c >= 'a' && c <= 'z') || c >= 0x80) return 3000 + c;
    if (c >= '0' && c <= '9') return 2000 + c;
    return 1000 + c;
}

bool IsMinorMark(char c) {
    return c == '-' || c == '\'';
}

// Each side has its own index, because marks are skipped independently. A text that runs out first
// sorts first, so "ab" comes before "abc".
int CompareWeights(const std::string& a, const std::string& b, bool skipMinorMarks) {
    size_t i = 0, j = 0;
    for (;;) {
        if (skipMinorMarks) {
            while (i < a.size() && IsMinorMark(a[i])) ++i;
            while (j < b.size() && IsMinorMark(b[j])) ++j;
        }
        const bool endA = i >= a.size(), endB = j >= b.size();
        if (endA || endB) return endA == endB ? 0 : (endA ? -1 : 1);
        const int wa = Weight(static_cast<unsigned char>(a[i]));
        const int wb = Weight(static_cast<unsigned char>(b[j]));
        if (wa != wb) return wa < wb ? -1 : 1;
        ++i;
        ++j;
    }
}

}  // namespace

bool ParseExchangeUnsigned(const std::string& windowText, std::uint32_t* value) {
    // Characters beyond the limit are ignored and do not make the text fail.
    const std::string text = windowText.substr(0, kExchangeTextLimit);
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    // Rejects an empty or blank text and any sign: " 42 " reads as 42, while "-1" and "4 2" fail.
    // On failure *value is not written.
    if (i == text.size() || !IsDigit(text[i])) return false;
    std::uint64_t number = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        number = number * 10 + static_cast<unsigned>(text[i] - '0');
        // Holding the number just above the 32-bit range keeps the next multiplication within 64
        // bits however many digits follow. "4294967296" thus reads as 4294967295.
        if (number > 0xFFFFFFFFull) number = 0xFFFFFFFFull + 1;  // saturate, keep reading digits
    }
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i != text.size()) return false;
    *value = number > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(number);
    return true;
}

int CompareListBoxText(const std::string& a, const std::string& b) {
    const int primary = CompareWeights(a, b, true);
    // Hyphens and apostrophes count only between texts that are otherwise equal: "co-op" and
    // "coop" tie at first, then "co-op" goes first because '-' weighs less than 'o'. Texts
    // differing only in case give 0.
    return primary != 0 ? primary : CompareWeights(a, b, false);
}

DialogBaseUnits BaseUnitsFromFont(int alphabetWidth, int fontHeight) {
    // The average width of 52 letters, with 26 added to round to the nearest: a width of 338 gives
    // 364 / 52 = 7.
    return DialogBaseUnits{(alphabetWidth + 26) / 52, fontHeight};
}

CRect DialogUnitsToPixels(const CRect& du, DialogBaseUnits base) {
    // Position and size map separately, as dialog creation does.
    const int x = MulDiv(du.left, base.x, 4);
    const int y = MulDiv(du.top, base.y, 8);
    // With base.x 6, left 3 and width 3 each give 4.5, rounded to 5, so the right edge is 10;
    // mapping the edge 6 directly would give 9.
    const int cx = MulDiv(du.Width(), base.x, 4);
    const int cy = MulDiv(du.Height(), base.y, 8);
    return CRect(x, y, x + cx, y + cy);
}

CPoint CentredOrigin(CSize frame, const CRect& around, const CRect& work) {
    int x = around.left + (around.Width() - frame.cx) / 2;
    int y = around.top + (around.Height() - frame.cy) / 2;
    // The lower bound is applied last, so a frame larger than the work area keeps its left and top
    // edges visible. With work from 0 to 1000 and a frame of 1200, x becomes -200 and then 0.
    x = std::max<int>(work.left, std::min<int>(x, work.right - frame.cx));
    y = std::max<int>(work.top, std::min<int>(y, work.bottom - frame.cy));
    return CPoint(x, y);
}

unsigned ClampTimerPeriod(unsigned periodMs) {
    if (periodMs == 0) return 1;
    return periodMs > 0x7FFFFFFFu ? 0x7FFFFFFFu : periodMs;
}

std::int64_t NextTimerDeadline(std::int64_t previousDeadline, std::int64_t period, std::int64_t now,
                               std::int64_t catchUp) {
    // Also keeps the division below from dividing by zero.
    if (period <= 0) return now;
    const std::int64_t next = previousDeadline + period;
    // A timer that is late by less than catchUp gets its missed deadlines one after another.
    if (next > now || now - next < catchUp) return next;
    // Skips to the first multiple of the period after now. With previous 1000, period 10, now 1055
    // and catchUp 20, the result is 1000 + (5 + 1) * 10 = 1060.
    return previousDeadline + ((now - previousDeadline) / period + 1) * period;
}

namespace {

size_t FileNameStart(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? 0 : slash + 1;
}

// Position of the extension's dot in the file name, npos when none.
size_t ExtensionDot(const std::string& path) {
    const size_t start = FileNameStart(path);
    const size_t dot = path.rfind('.');
    // A dot in a folder name or at the start of the file name is no extension, so "/a.b/name" and
    // ".xyf" have none.
    if (dot == std::string::npos || dot <= start) return std::string::npos;
    return dot;
}

}  // namespace

std::string AppNameFromPath(const std::string& exePath) {
    const size_t start = FileNameStart(exePath);
    const size_t dot = ExtensionDot(exePath);
    return exePath.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
}

std::string HelpPathFromExe(const std::string& exePath) {
    const size_t dot = ExtensionDot(exePath);
    // Without an extension dot is npos, and substr keeps the whole path before ".html" is added.
    return exePath.substr(0, dot) + ".html";
}

std::string ApplyDefaultExtension(const std::string& path, const std::string& defExt) {
    // A trailing dot counts as an extension, so "name." stays as it is.
    if (defExt.empty() || path.empty() || ExtensionDot(path) != std::string::npos) return path;
    if (FileNameStart(path) == path.size()) return path;  // a folder, not a name
    return path + "." + defExt;
}

std::vector<std::pair<std::string, std::string>> ParseFileFilter(const std::string& filter) {
    std::vector<std::pair<std::string, std::string>> pairs;
    size_t pos = 0;
    while (pos < filter.size()) {
        const size_t labelEnd = filter.find('|', pos);
        // An empty label ends the list: in "A|*.a||" the last '|' stands where a label would
        // begin. A label with no '|' after it is dropped.
        if (labelEnd == std::string::npos || labelEnd == pos) break;
        const size_t patternEnd = filter.find('|', labelEnd + 1);
        const std::string label = filter.substr(pos, labelEnd - pos);
        // A last pattern without a closing '|' runs to the end of the text and is still kept.
        const std::string pattern = filter.substr(labelEnd + 1, patternEnd == std::string::npos
                                                                    ? std::string::npos
                                                                    : patternEnd - labelEnd - 1);
        pairs.emplace_back(label, pattern);
        if (patternEnd == std::string::npos) break;
        pos = patternEnd + 1;
    }
    return pairs;
}

TemplateFont FontOfTemplate(const DialogTemplate& dialogTemplate) {
    return TemplateFont{dialogTemplate.fontName.empty() ? "MS Sans Serif" : dialogTemplate.fontName,
                        dialogTemplate.fontPointSize > 0 ? dialogTemplate.fontPointSize : 8};
}

LOGFONT TemplateLogFont(const DialogTemplate& dialogTemplate) {
    constexpr int kTemplateDpi = 96;
    const TemplateFont font = FontOfTemplate(dialogTemplate);
    LOGFONT lf{};
    lf.lfHeight = -MulDiv(font.points, kTemplateDpi, 72);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::strncpy(lf.lfFaceName, font.face.c_str(), sizeof(lf.lfFaceName) - 1);
    return lf;
}

std::optional<unsigned> IconOfControl(const ControlTemplate& control) {
    constexpr std::uint32_t kStaticType = 0x1F;
    constexpr std::uint32_t kIconStatic = 0x03;  // SS_ICON
    if (control.cls != ControlClass::Static || (control.style & kStaticType) != kIconStatic)
        return std::nullopt;
    return static_cast<unsigned>(std::strtoul(control.text.c_str(), nullptr, 10));
}

int GroupStartOf(const std::vector<ControlTemplate>& controls, std::size_t index) {
    constexpr std::uint32_t kGroup = 0x00020000;  // WS_GROUP
    for (std::size_t i = std::min(index + 1, controls.size()); i > 0; --i) {
        if (controls[i - 1].style & kGroup) return static_cast<int>(i - 1);
    }
    return -1;
}

CRect ControlRectInPixels(const ControlTemplate& control, DialogBaseUnits base) {
    CRect r = DialogUnitsToPixels(
        CRect(control.x, control.y, control.x + control.cx, control.y + control.cy), base);
    if (IconOfControl(control)) {
        r.right = r.left + 32;
        r.bottom = r.top + 32;
    }
    return r;
}
