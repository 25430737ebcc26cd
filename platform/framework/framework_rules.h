// Rules of the framework that need no window: exact, and unit-tested.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dialog_template.h"
#include "geometry.h"

// The window text an unsigned-number exchange reads: at most this many characters.
constexpr int kExchangeTextLimit = 31;

// Reads an unsigned decimal number the way the unsigned-number exchange does:
// only the first kExchangeTextLimit characters count; blanks and tabs may
// stand before and after the digits; a number above 4294967295 reads as
// 4294967295. An empty text, a sign or any other character fails (false,
// *value untouched).
bool ParseExchangeUnsigned(const std::string& windowText, std::uint32_t* value);

// The order of a sorted list box: negative when a goes before b. Letter case
// is disregarded; hyphens and apostrophes count only when the texts are
// otherwise equal; other punctuation and blanks go before digits, digits
// before letters.
int CompareListBoxText(const std::string& a, const std::string& b);

// A dialog font's base units: the average character width (the width of the
// 52 letters A-Z a-z divided by 52, rounded) and the font height.
struct DialogBaseUnits {
    int x;
    int y;
};
DialogBaseUnits BaseUnitsFromFont(int alphabetWidth, int fontHeight);
// Dialog units to pixels: x * baseX / 4, y * baseY / 8 (rounded).
CRect DialogUnitsToPixels(const CRect& dialogUnits, DialogBaseUnits base);

// The top-left corner of a dialog's frame of size `frame`: centred on
// `around` (the owner's frame while it is shown and not minimised, else the
// work area), then moved into the work area `work` as far as it fits; a
// frame larger than the work area starts at the work area's left or top.
CPoint CentredOrigin(CSize frame, const CRect& around, const CRect& work);

// A timer period as the timer runs it: 0 becomes 1 ms, periods above
// 0x7FFFFFFF ms are clamped to it.
unsigned ClampTimerPeriod(unsigned periodMs);

// How late a timer may fall behind its grid and still catch up; see NextTimerDeadline.
constexpr std::int64_t kTimerCatchUpNs = 20 * 1000 * 1000;

// The deadline after a timer's tick, all in one unit (e.g. nanoseconds of a
// steady clock): one period after the previous deadline however late the
// tick was handled, so periods do not drift. When that is already past, it
// is still the next deadline while `now` is less than `catchUp` beyond it:
// the missed ticks follow at once, one per pass of the event loop, so a run
// at 1 ms loses no clicks to a busy moment. Further behind (a stopped or
// swamped program), the next deadline of the same grid after `now`: the
// missed ticks are skipped rather than delivered in a burst.
std::int64_t NextTimerDeadline(std::int64_t previousDeadline, std::int64_t period, std::int64_t now,
                               std::int64_t catchUp);

// The application's name from the executable's path: the file name without
// its (last) extension.
std::string AppNameFromPath(const std::string& exePath);
// The help's path: the executable's path with its extension replaced by ".html".
std::string HelpPathFromExe(const std::string& exePath);
// Adds "." + defExt to a path whose file name has no extension.
std::string ApplyDefaultExtension(const std::string& path, const std::string& defExt);
// "label|pattern|label|pattern||" as (label, patterns) pairs; patterns keep
// their ';' separators.
std::vector<std::pair<std::string, std::string>> ParseFileFilter(const std::string& filter);

// A template's font, as both backends build the dialog with it: the face and
// size the template names, "MS Sans Serif" at 8 points where it names none.
struct TemplateFont {
    std::string face;
    int points;
};
TemplateFont FontOfTemplate(const DialogTemplate& dialogTemplate);
// That font as a description to make it from (normal weight), its height in
// pixels at the 96 dots per inch the templates were laid out for.
LOGFONT TemplateLogFont(const DialogTemplate& dialogTemplate);
// The icon resource an icon static (SS_ICON) of a template shows: its text
// read as a decimal number. None for any other control.
std::optional<unsigned> IconOfControl(const ControlTemplate& control);
// The group of the template's control at `index`: the index of the control
// with WS_GROUP that opens it (that control itself, or the last one before
// it), -1 before the first. Radio buttons of one group exclude each other.
int GroupStartOf(const std::vector<ControlTemplate>& controls, std::size_t index);
// Where a template's control goes, in its dialog's client pixels: its
// rectangle in dialog units converted; an icon static is 32 x 32 from its
// top-left corner.
CRect ControlRectInPixels(const ControlTemplate& control, DialogBaseUnits base);
