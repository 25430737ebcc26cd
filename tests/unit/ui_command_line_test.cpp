// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: what each argument list asks for, and the texts it prints.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>

#include "command_line.h"

namespace {

using Action = CommandLine::Action;

// Checks ParseCommandLine against a table of argument lists, then checks the help and version
// texts themselves. The helpers build a complete expected CommandLine from a default one, so a
// case states just what differs from the defaults. The parameterised test turns the parsed and the
// expected result into text with Show and compares the two strings. The remaining tests read the
// version and usage texts directly and look up the options found in the usage in the manual page.
CommandLine Opens(std::optional<std::string> file = std::nullopt) {
    CommandLine c;
    c.file = std::move(file);
    return c;
}

// The change runs last, on an object that already has the file and the run flag, so a case can set
// or override fields without repeating these two.
template <typename Change>
CommandLine Runs(std::string file, Change change) {
    CommandLine c = Opens(std::move(file));
    c.run = true;
    change(c);
    return c;
}

// Passes a change that does nothing, so the expected result has the file and the run flag, with
// the settings left at their defaults.
CommandLine Runs(std::string file) {
    return Runs(std::move(file), [](CommandLine&) {});
}

// Meant for Help and Version: an action other than Help gets the version text. The exit code stays
// at its default.
CommandLine Prints(Action action) {
    CommandLine c;
    c.action = action;
    c.message = action == Action::Help ? CommandLineUsage() : CommandLineVersion();
    return c;
}

// Wraps the given words in the program's prefix and the closing hint, so a case holds just the
// part that varies. Fails("unknown option '-x'") expects "vantrel: unknown option '-x'", a line
// break and the hint.
CommandLine Fails(const std::string& line) {
    // Nothing but the error fields is set, so a failed parse must also give back none of what it
    // read earlier: {"--run", "a", "--interval"} expects no file and no run flag.
    CommandLine c;
    c.action = Action::Error;
    c.message = "vantrel: " + line + "\nTry 'vantrel --help' for more information.\n";
    c.exitCode = 2;
    return c;
}

// The value is quoted exactly as typed, even when it is empty (''). The upper bound is the largest
// 32-bit unsigned number, 2^32 - 1.
std::string BadNumber(const std::string& value, const std::string& option) {
    return "invalid number '" + value + "' for '" + option +
           "' (a whole number from 0 to 4294967295)";
}

struct ParseCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores.
    const char* name;
    // The arguments without the program's own name: an empty list is a start with no arguments.
    std::vector<std::string> args;
    CommandLine expected;
};

// A case prints as its name, so the listing of the cases shows no bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

// Built during static initialisation. Prints therefore calls CommandLineUsage and
// CommandLineVersion before main, and both must work that early.
const ParseCase kCases[] = {
    // Opening
    {"NoArguments", {}, Opens()},
    {"OneFile", {"points.XYF"}, Opens("points.XYF")},
    {"DashAloneIsAFileName", {"-"}, Opens("-")},
    {"DoubleDashEndsOptions", {"--", "--help"}, Opens("--help")},
    {"FileBeforeDoubleDash", {"a.xyf", "--"}, Opens("a.xyf")},
    {"EmptyFileName", {""}, Fails("the file name is empty")},
    {"TwoFiles",
     {"a.xyf", "b.xyf"},
     Fails("only one point file can be given ('a.xyf', then 'b.xyf')")},
    {"FileAndRunFile",
     {"a.xyf", "--run", "b.xyf"},
     Fails("only one point file can be given ('a.xyf', then 'b.xyf')")},
    {"RunTwice", {"--run=a", "--run=a"}, Fails("only one point file can be given ('a', then 'a')")},

    // Help and version: printed at once when met, whatever follows
    {"Help", {"--help"}, Prints(Action::Help)},
    {"HelpShort", {"-h"}, Prints(Action::Help)},
    {"HelpBeforeUnknownOption", {"--help", "--frob"}, Prints(Action::Help)},
    {"HelpAfterAFile", {"a.xyf", "b.xyf", "--help"}, Prints(Action::Help)},
    {"UnknownOptionBeforeHelp", {"--frob", "--help"}, Fails("unknown option '--frob'")},
    {"Version", {"--version"}, Prints(Action::Version)},
    {"VersionShort", {"-V"}, Prints(Action::Version)},
    {"HelpWithAValue", {"--help=yes"}, Fails("option '--help' doesn't allow an argument")},

    // Runs
    {"RunValueApart", {"--run", "a.xyf"}, Runs("a.xyf")},
    {"RunValueJoined", {"--run=a.xyf"}, Runs("a.xyf")},
    {"RunValueMayBeginWithADash", {"--run", "-a.xyf"}, Runs("-a.xyf")},
    {"RunValueKeepsEqualsSigns", {"--run=a=b.xyf"}, Runs("a=b.xyf")},
    {"RunEverySetting",
     {"--run", "a.xyf", "--interval", "10", "--clicks=5", "--minutes", "0", "--button", "right",
      "--exit-when-done"},
     Runs("a.xyf",
          [](CommandLine& c) {
              c.interval = 10;
              c.clicks = 5;
              // Zero is a given value here, not a missing one; Show prints it as 0, and an unset
              // setting as "-".
              c.minutes = 0;
              // Right is expected as 1 and left as 0.
              c.button = 1;
              c.exitWhenDone = true;
          })},
    {"SettingsBeforeRun",
     {"--button=left", "--minutes=3", "--run", "a.xyf"},
     Runs("a.xyf",
          [](CommandLine& c) {
              c.button = 0;
              c.minutes = 3;
          })},
    {"LastRepeatedSettingWins",
     {"--run", "a", "--interval", "1", "--interval=2"},
     Runs("a", [](CommandLine& c) { c.interval = 2; })},
    {"RunWithoutFile", {"--run"}, Fails("option '--run' requires an argument")},
    {"RunWithEmptyFile", {"--run="}, Fails("the file name is empty")},
    {"SettingWithoutValue",
     {"--run", "a", "--interval"},
     Fails("option '--interval' requires an argument")},
    {"FlagWithAValue",
     {"--run", "a", "--exit-when-done=1"},
     Fails("option '--exit-when-done' doesn't allow an argument")},
    {"SettingWithoutRun",
     {"--interval", "5"},
     Fails("option '--interval' is allowed only with '--run'")},
    {"FlagWithoutRun",
     {"a.xyf", "--exit-when-done"},
     Fails("option '--exit-when-done' is allowed only with '--run'")},
    {"FirstSettingWithoutRunIsNamed",
     {"--clicks=1", "--button", "left"},
     Fails("option '--clicks' is allowed only with '--run'")},

    // Numbers: plain unsigned 32-bit decimals
    {"NumberZero", {"--run=a", "--clicks=0"}, Runs("a", [](CommandLine& c) { c.clicks = 0; })},
    {"NumberLargest",
     {"--run=a", "--clicks=4294967295"},
     Runs("a", [](CommandLine& c) { c.clicks = 4294967295u; })},
    {"NumberLeadingZeros",
     {"--run=a", "--clicks=007"},
     Runs("a", [](CommandLine& c) { c.clicks = 7; })},
    {"NumberOneTooLarge",
     {"--run=a", "--clicks=4294967296"},
     Fails(BadNumber("4294967296", "--clicks"))},
    {"NumberFarTooLarge",
     {"--run=a", "--minutes", "99999999999999999999"},
     Fails(BadNumber("99999999999999999999", "--minutes"))},
    {"NumberNegative", {"--run=a", "--interval", "-1"}, Fails(BadNumber("-1", "--interval"))},
    {"NumberPlusSign", {"--run=a", "--interval=+1"}, Fails(BadNumber("+1", "--interval"))},
    {"NumberEmpty", {"--run=a", "--interval="}, Fails(BadNumber("", "--interval"))},
    {"NumberLeadingSpace", {"--run=a", "--interval= 1"}, Fails(BadNumber(" 1", "--interval"))},
    {"NumberTrailingGarbage",
     {"--run=a", "--interval=10ms"},
     Fails(BadNumber("10ms", "--interval"))},
    {"NumberHex", {"--run=a", "--interval=0x10"}, Fails(BadNumber("0x10", "--interval"))},
    {"NumberExponent", {"--run=a", "--interval=1e3"}, Fails(BadNumber("1e3", "--interval"))},
    {"NumberWideDigit",
     {"--run=a", "--interval=\xef\xbc\x91"},
     Fails(BadNumber("\xef\xbc\x91", "--interval"))},

    // Buttons
    {"ButtonLeft",
     {"--run=a", "--button", "left"},
     Runs("a", [](CommandLine& c) { c.button = 0; })},
    {"ButtonMiddle",
     {"--run=a", "--button", "middle"},
     Fails("invalid button 'middle' for '--button' (left or right)")},
    {"ButtonCapitalised",
     {"--run=a", "--button=Left"},
     Fails("invalid button 'Left' for '--button' (left or right)")},
    {"ButtonEmpty",
     {"--run=a", "--button="},
     Fails("invalid button '' for '--button' (left or right)")},

    // Unknown options: no abbreviations, no grouped short options, no toolkit options
    {"UnknownLong", {"--frob"}, Fails("unknown option '--frob'")},
    {"UnknownLongWithValue", {"--frob=1"}, Fails("unknown option '--frob'")},
    {"UnknownShort", {"-x"}, Fails("unknown option '-x'")},
    {"GroupedShort", {"-hV"}, Fails("unknown option '-hV'")},
    {"Abbreviated", {"--run=a", "--int=5"}, Fails("unknown option '--int'")},
    {"ToolkitDisplay", {"-display", ":0"}, Fails("unknown option '-display'")},
    {"ToolkitPlatformLong", {"--platform=offscreen"}, Fails("unknown option '--platform'")},
    {"SingleDashLongName", {"-run", "a"}, Fails("unknown option '-run'")},
};

// Stands in for a comparison and a printer of CommandLine, and a failing case shows both sides in
// words. A field missing here is not compared, so a new field of CommandLine has to be added.
std::string Show(const CommandLine& c) {
    std::ostringstream out;
    const auto number = [](const std::optional<std::uint32_t>& n) {
        return n ? std::to_string(*n) : std::string("-");
    };
    // The quotes keep a file named "-" (printed '-') apart from no file (printed - without
    // quotes). The action is cast because a scoped enum has no stream output.
    out << "action " << static_cast<int>(c.action) << ", file "
        << (c.file ? "'" + *c.file + "'" : std::string("-")) << ", run " << c.run << ", interval "
        << number(c.interval) << ", clicks " << number(c.clicks) << ", minutes "
        << number(c.minutes) << ", button " << (c.button ? std::to_string(*c.button) : "-")
        << ", exit when done " << c.exitWhenDone << ", exit code " << c.exitCode << ", message\n"
        << c.message;
    return out.str();
}

class Parse : public testing::TestWithParam<ParseCase> {};

TEST_P(Parse, GivesTheExpectedResult) {
    const ParseCase& c = GetParam();
    EXPECT_EQ(Show(ParseCommandLine(c.args)), Show(c.expected));
}

// The last argument names the tests after their cases, as in
// Cases/Parse.GivesTheExpectedResult/OneFile; without it they would be numbered.
INSTANTIATE_TEST_SUITE_P(Cases, Parse, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ParseCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(CommandLineTexts, VersionNamesTheProjectVersionAndTheLicence) {
    const std::string& text = CommandLineVersion();
    // Searching backwards from position 0 can match at the very start or not at all, so this is a
    // test for a prefix. The line break ends the version: an expected 1.2 would not accept 1.20.
    EXPECT_EQ(text.rfind(std::string("vantrel ") + VANTREL_EXPECTED_VERSION + "\n", 0), 0u) << text;
    EXPECT_NE(text.find("GPL-3.0-or-later"), std::string::npos) << text;
}

TEST(CommandLineTexts, UsageFitsAnEightyColumnTerminal) {
    std::istringstream lines(CommandLineUsage());
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        // getline has removed the line break, so this is the length of the text in bytes; 79
        // leaves the last of the eighty columns free.
        EXPECT_LE(line.size(), 79u) << line;
    }
    // An empty usage text would pass the loop without a single check; this catches it.
    EXPECT_GT(count, 10);
}

// Only the Linux build needs an X11 display; the Windows usage never speaks of one.
TEST(CommandLineTexts, UsageNamesTheDisplayOnlyWhereTheProgramNeedsOne) {
    const std::string& text = CommandLineUsage();
#ifdef _WIN32
    EXPECT_EQ(text.find("X11"), std::string::npos) << text;
    EXPECT_NE(text.find("1 when the program cannot start,"), std::string::npos) << text;
#else
    EXPECT_NE(text.find("cannot start (no X11\ndisplay)"), std::string::npos) << text;
#endif
}

// The manual page is written by hand; an option added to the parser and its
// usage text must not be missing there.
TEST(CommandLineTexts, ManualPageHasEveryOptionOfTheUsage) {
    std::ifstream in(VANTREL_MAN_PAGE, std::ios::binary);
    // Stops here when the page can't be opened, or every option would be reported as missing from
    // it.
    ASSERT_TRUE(in) << VANTREL_MAN_PAGE;
    // The extra parentheses keep this from being read as the declaration of a function.
    std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Manual pages write a literal hyphen as \-, so "\-\-run" has to become "--run" before the
    // names can be found.
    page = std::regex_replace(page, std::regex(R"(\\-)"), "-");

    // The regex iterators point into this string and to the pattern below, so both are named
    // objects that outlive the loop.
    const std::string& usage = CommandLineUsage();
    // Stops at the first character that is neither a small letter nor a hyphen: "--run=a" would
    // give "--run".
    const std::regex option("--[a-z][a-z-]*");
    // A set, as the usage may mention an option more than once.
    std::set<std::string> options;
    for (auto it = std::sregex_iterator(usage.begin(), usage.end(), option);
         it != std::sregex_iterator(); ++it)
        options.insert(it->str());
    // The table above accepts eight long options. Without this bound, a pattern that matched
    // nothing would let the loop below pass unchecked.
    EXPECT_GE(options.size(), 8u);
    for (const std::string& name : options)
        EXPECT_NE(page.find(name), std::string::npos) << name << " is not in " << VANTREL_MAN_PAGE;
}

}  // namespace
