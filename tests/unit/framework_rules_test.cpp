#include "framework_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "text.h"

namespace {

struct NumberCase {
    std::string text;
    bool reads;
    std::uint32_t value;
};

TEST(ExchangeUnsigned, ReadsTheWindowTextByTheExchangeRules) {
    const std::string blanks30(30, ' ');
    const std::string blanks31(31, ' ');
    const std::string digits40(40, '9');
    const std::string sevenThenJunkPastLimit =
        "7" + std::string(30, ' ') + "x";                                  // 'x' is character 32
    const std::string junkWithinLimit = "7" + std::string(29, ' ') + "x";  // 'x' is character 31
    const NumberCase cases[] = {
        {"0", true, 0},
        {"500", true, 500},
        {"007", true, 7},
        {"  42", true, 42},
        {"42  ", true, 42},
        {"\t7\t", true, 7},
        {" \t12 \t ", true, 12},
        {"4294967295", true, 4294967295u},
        {"4294967296", true, 4294967295u},
        {"99999999999999999999", true, 4294967295u},
        {digits40, true, 4294967295u},
        {blanks30 + "7", true, 7},
        {sevenThenJunkPastLimit, true, 7},
        {"", false, 0},
        {"   ", false, 0},
        {blanks31 + "7", false, 0},
        {junkWithinLimit, false, 0},
        {"-1", false, 0},
        {"-0", false, 0},
        {"+1", false, 0},
        {"1 2", false, 0},
        {"12a", false, 0},
        {"abc", false, 0},
        {"0x10", false, 0},
        {"1.5", false, 0},
        {"\n5", false, 0},
        {"5\r", false, 0},
    };
    for (const NumberCase& c : cases) {
        std::uint32_t value = 123456;
        EXPECT_EQ(ParseExchangeUnsigned(c.text, &value), c.reads) << '"' << c.text << '"';
        EXPECT_EQ(value, c.reads ? c.value : 123456u) << '"' << c.text << '"';
    }
}

struct OrderCase {
    const char* a;
    const char* b;
    int sign;  // of CompareListBoxText(a, b)
};

int Sign(int v) {
    return (v > 0) - (v < 0);
}

TEST(ListBoxOrder, SortsAsASortedListBoxDoes) {
    const OrderCase cases[] = {
        {"X=1200, Y=7", "X=300, Y=5", -1},  // text order, not numeric
        {"X=1, Y=5", "X=10, Y=5", -1},      // a comma goes before a digit
        {"abc", "ABC", 0},                  // letter case disregarded
        {"X=5, Y=9", "x=5, y=9", 0},
        {"abc", "abd", -1},
        {"ab", "abc", -1},  // a prefix goes first
        {"", "a", -1},
        {"a,b", "a1b", -1},            // punctuation before digits
        {"a9", "aa", -1},              // digits before letters
        {"a b", "a1", -1},             // a blank before a digit
        {"X=-5, Y=1", "X=3, Y=1", 1},  // a hyphen counts only on a tie
        {"co-op", "coop", -1},         // ... and there it goes first
        {"it's", "its", -1},
        {"_a", "a", -1},  // underscore is punctuation
    };
    for (const OrderCase& c : cases) {
        EXPECT_EQ(Sign(CompareListBoxText(c.a, c.b)), c.sign) << c.a << " vs " << c.b;
        EXPECT_EQ(Sign(CompareListBoxText(c.b, c.a)), -c.sign) << c.b << " vs " << c.a;
    }
}

TEST(DialogUnits, BaseUnitsRoundTheAverageCharacterWidth) {
    EXPECT_EQ(BaseUnitsFromFont(312, 13).x, 6);  // 6.0
    EXPECT_EQ(BaseUnitsFromFont(337, 13).x, 6);  // 6.48
    EXPECT_EQ(BaseUnitsFromFont(338, 13).x, 7);  // 6.5 rounds up
    EXPECT_EQ(BaseUnitsFromFont(338, 13).y, 13);
}

TEST(DialogUnits, PositionAndSizeMapSeparatelyAndRound) {
    const DialogBaseUnits base{6, 13};
    struct Case {
        CRect units;
        CRect pixels;
    } cases[] = {
        {CRect(0, 0, 239, 289), CRect(0, 0, 359, 470)},  // 358.5 and 469.6 round
        {CRect(58, 246, 108, 260), CRect(87, 400, 162, 423)},
        // x 1.5 -> 2 and width 1.5 -> 2: the right edge is 4, not 3 (mapping the edge).
        {CRect(1, 1, 2, 2), CRect(2, 2, 4, 4)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DialogUnitsToPixels(c.units, base), c.pixels)
            << c.units.left << "," << c.units.top << "," << c.units.right << "," << c.units.bottom;
    }
}

TEST(DialogUnits, MulDivRoundsHalfAwayFromZero) {
    EXPECT_EQ(MulDiv(3, 1, 2), 2);
    EXPECT_EQ(MulDiv(-3, 1, 2), -2);
    EXPECT_EQ(MulDiv(5, 2, 4), 3);
    EXPECT_EQ(MulDiv(7, 1, 0), -1);
    EXPECT_EQ(MulDiv(8, 96, 72), 11);
}

TEST(DialogPlace, CentredOnTheOwnerOrWorkAreaAndKeptInTheWorkArea) {
    const CRect work(0, 30, 1024, 768);  // a bar above the work area
    const struct {
        CSize frame;
        CRect around;
        CPoint origin;
    } cases[] = {
        {CSize(200, 100), work, CPoint(412, 349)},                        // no owner shown
        {CSize(200, 100), CRect(100, 100, 500, 400), CPoint(200, 200)},   // on the owner
        {CSize(201, 101), CRect(100, 100, 500, 400), CPoint(199, 199)},   // odd halves truncate
        {CSize(300, 200), CRect(900, 600, 1200, 800), CPoint(724, 568)},  // into the corner
        {CSize(300, 200), CRect(-400, -300, 0, 0), CPoint(0, 30)},        // not above the bar
        {CSize(201, 101), CRect(300, 300, 350, 340), CPoint(225, 270)},   // owner smaller
        {CSize(1100, 800), work, CPoint(0, 30)},  // larger than the work area: its top left
    };
    for (const auto& c : cases) {
        const CPoint origin = CentredOrigin(c.frame, c.around, work);
        EXPECT_EQ(origin, c.origin)
            << c.frame.cx << "x" << c.frame.cy << " around " << c.around.left << "," << c.around.top
            << " gives " << origin.x << "," << origin.y;
    }
}

TEST(Timers, PeriodsAreClampedNeverWrapped) {
    const struct {
        unsigned in, out;
    } cases[] = {{0, 1},
                 {1, 1},
                 {500, 500},
                 {0x7FFFFFFFu, 0x7FFFFFFFu},
                 {0x80000000u, 0x7FFFFFFFu},
                 {0xFFFFFFFFu, 0x7FFFFFFFu}};
    for (const auto& c : cases) EXPECT_EQ(ClampTimerPeriod(c.in), c.out) << c.in;
}

TEST(Timers, EachDeadlineFollowsThePreviousOneNotTheTickTime) {
    const struct {
        std::int64_t previous, period, now, catchUp, next;
    } cases[] = {
        {1000, 10, 1000, 0, 1010},  // handled on time
        {1000, 10, 1007, 0, 1010},  // handled late: still one period after the deadline
        {1000, 10, 1009, 0, 1010},
        {1000, 10, 1010, 0, 1020},  // a whole period late, no catching up: that deadline is gone
        {1000, 10, 1035, 0, 1040},  // several missed: the next one of the grid, no burst
        {1000, 10, 1010, 5, 1010},  // a little late: the missed deadline follows at once
        {1000, 10, 1014, 5, 1010},  // the last moment that still catches up
        {1000, 10, 1015, 5, 1020},  // too far behind: skipped
        {1000, 1, 1019, 20, 1001},  // at 1 ms, 18 missed ticks are caught up one by one
        {1000, 1, 1021, 20, 1022},  // 21 behind: the grid goes on after now
        {1000, 10, 5000, kTimerCatchUpNs, 1010},  // the backends' bound is in nanoseconds
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NextTimerDeadline(c.previous, c.period, c.now, c.catchUp), c.next)
            << "now " << c.now << ", catching up " << c.catchUp;
    }
}

TEST(Templates, TheFontIsTheTemplatesOrEightPointMsSansSerif) {
    const struct {
        std::string face;
        int points;
        std::string wantedFace;
        int wantedPoints;
    } cases[] = {
        {"Tahoma", 9, "Tahoma", 9},
        {"", 9, "MS Sans Serif", 9},
        {"Tahoma", 0, "Tahoma", 8},
        {"", -1, "MS Sans Serif", 8},
    };
    for (const auto& c : cases) {
        DialogTemplate t{};
        t.fontName = c.face;
        t.fontPointSize = c.points;
        const TemplateFont font = FontOfTemplate(t);
        EXPECT_EQ(font.face, c.wantedFace) << c.face << " " << c.points;
        EXPECT_EQ(font.points, c.wantedPoints) << c.face << " " << c.points;
    }
}

TEST(Templates, OnlyAnIconStaticNamesAnIconByItsText) {
    const struct {
        ControlClass cls;
        std::uint32_t style;
        std::optional<unsigned> icon;
    } cases[] = {
        {ControlClass::Static, 0x03, 128u},          // SS_ICON
        {ControlClass::Static, 0x03 | 0x200, 128u},  // with SS_CENTERIMAGE
        {ControlClass::Static, 0x00, std::nullopt},  // SS_LEFT: the text is a label
        {ControlClass::Static, 0x0E, std::nullopt},  // SS_BITMAP shares bits with SS_ICON
        {ControlClass::Button, 0x03, std::nullopt},  // BS_AUTOCHECKBOX
    };
    for (const auto& c : cases) {
        const ControlTemplate control{1, c.cls, "128", 0, 0, 10, 10, c.style};
        EXPECT_EQ(IconOfControl(control), c.icon) << "style " << c.style;
    }
}

TEST(Templates, AGroupRunsFromItsGroupControlToTheNext) {
    constexpr std::uint32_t kGroup = 0x00020000;  // WS_GROUP
    std::vector<ControlTemplate> controls;
    for (const std::uint32_t style : {0u, kGroup, 0u, 0u, kGroup, 0u}) {
        controls.push_back({1, ControlClass::Button, "", 0, 0, 10, 10, style});
    }
    const int expected[] = {-1, 1, 1, 1, 4, 4};
    for (std::size_t i = 0; i < controls.size(); ++i) {
        EXPECT_EQ(GroupStartOf(controls, i), expected[i]) << "control " << i;
    }
}

TEST(Paths, NamesAndHelpComeFromTheExecutable) {
    const struct {
        const char *exe, *name, *help;
    } cases[] = {
        {"/usr/bin/vantrel", "vantrel", "/usr/bin/vantrel.html"},
        {"/x/tool.exe", "tool", "/x/tool.html"},
        {"/opt/my.tool.bin", "my.tool", "/opt/my.tool.html"},
        {"/a.b/prog", "prog", "/a.b/prog.html"},
        {"C:\\tools\\tool.exe", "tool", "C:\\tools\\tool.html"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppNameFromPath(c.exe), c.name) << c.exe;
        EXPECT_EQ(HelpPathFromExe(c.exe), c.help) << c.exe;
    }
}

TEST(Paths, DefaultExtensionGoesOnlyOnANameWithoutOne) {
    EXPECT_EQ(ApplyDefaultExtension("/tmp/points", "xyf"), "/tmp/points.xyf");
    EXPECT_EQ(ApplyDefaultExtension("/tmp.d/points", "xyf"), "/tmp.d/points.xyf");
    EXPECT_EQ(ApplyDefaultExtension("/tmp/points.dat", "xyf"), "/tmp/points.dat");
    EXPECT_EQ(ApplyDefaultExtension("/tmp/points", ""), "/tmp/points");
    EXPECT_EQ(ApplyDefaultExtension("/tmp/", "xyf"), "/tmp/");
}

TEST(Paths, FileFiltersSplitIntoLabelAndPatterns) {
    const auto pairs = ParseFileFilter("XY Files (*.xyf)|*.xyf|All Files (*.*)|*.*||");
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].first, "XY Files (*.xyf)");
    EXPECT_EQ(pairs[0].second, "*.xyf");
    EXPECT_EQ(pairs[1].second, "*.*");
    EXPECT_EQ(ParseFileFilter("Pictures|*.png;*.jpg|")[0].second, "*.png;*.jpg");
    EXPECT_TRUE(ParseFileFilter("").empty());
}

TEST(Strings, FormatLoadAndCompare) {
    CString s;
    s.Format("%u", 4294967295u);
    EXPECT_EQ(s, "4294967295");
    s.Format("X=%d, Y=%d", -1, 7);
    EXPECT_EQ(s, "X=-1, Y=7");
    const std::string longText(300, 'a');
    s.Format("%s", longText.c_str());
    EXPECT_EQ(s.GetLength(), 300);

    EXPECT_TRUE(s.LoadString(61719));
    EXPECT_EQ(s, "Please enter a positive integer.");
    EXPECT_TRUE(s.LoadString(61703));
    EXPECT_EQ(s, "Failed to launch help.");
    EXPECT_FALSE(s.LoadString(4242));
    EXPECT_TRUE(s.IsEmpty());
    AfxRegisterString(4242, "&About Vantrel...");
    EXPECT_TRUE(s.LoadString(4242));
    EXPECT_EQ(s, "&About Vantrel...");

    EXPECT_EQ(CString("Vantrel Ver 1.0").CompareNoCase("VANTREL ver 1.0"), 0);
    EXPECT_NE(CString("Vantrel Ver 1.0").CompareNoCase("Vantrel Ver 1"), 0);
    CString joined("a");
    joined += "b";
    joined += CString("c");
    EXPECT_EQ(joined, "abc");
    EXPECT_EQ(joined.Mid(1), "bc");
    EXPECT_EQ(joined.Left(2), "ab");
    EXPECT_EQ(joined.Find('c'), 2);
    EXPECT_EQ(joined.Find("z"), -1);
}

}  // namespace
