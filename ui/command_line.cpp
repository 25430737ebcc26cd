// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.h"

#include <limits>

#include "version.h"

namespace {

// Turns the argument list into a CommandLine in one pass from left to right, and holds the texts
// of --help and --version. Each option is looked up in a table that says whether it takes a value,
// then a switch stores the checked value in the result. The first mistake met ends the parse with
// an Error result, and a help or version option ends it too, so nothing to its right is looked at.
// Rules that span several arguments are checked after the loop, which leaves the user free to
// order the options.
enum class Option { Help, Version, Run, Interval, Clicks, Minutes, Button, ExitWhenDone };

struct OptionInfo {
    const char* longName;  // without the leading "--"
    char shortName;        // 0: none
    bool takesValue;
    Option option;
};

// No abbreviations: a later option cannot change what an old command means.
constexpr OptionInfo kOptions[] = {
    {"help", 'h', false, Option::Help},  {"version", 'V', false, Option::Version},
    {"run", 0, true, Option::Run},       {"interval", 0, true, Option::Interval},
    {"clicks", 0, true, Option::Clicks}, {"minutes", 0, true, Option::Minutes},
    {"button", 0, true, Option::Button}, {"exit-when-done", 0, false, Option::ExitWhenDone},
};

// Starts from a fresh CommandLine, so settings read before the mistake are dropped and the caller
// gets only the message and the exit code.
CommandLine Fail(const std::string& what) {
    CommandLine result;
    result.action = CommandLine::Action::Error;
    result.message = "vantrel: " + what + "\nTry 'vantrel --help' for more information.\n";
    result.exitCode = kCommandLineErrorExitCode;
    return result;
}

CommandLine Print(CommandLine::Action action, const std::string& text) {
    CommandLine result;
    result.action = action;
    result.message = text;
    result.exitCode = 0;
    return result;
}

// Plain decimal digits only: "+1", "-1", " 1", "1e3", "0x10" are refused
// rather than read the way strtoul would.
std::optional<std::uint32_t> ParseUnsigned(const std::string& text) {
    // Without this an empty text would skip the loop and read as 0, so "--clicks=" is refused
    // here.
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Checked after each digit, so the 64-bit value never grows far enough to wrap:
        // "4294967296" stands at 429496729 before its last digit, then passes the limit and is
        // refused. Leading zeros do no harm: "007" gives 7.
        if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

// Takes the name without its dashes and compares it whole. The pointer leads into the constant
// table, so it stays valid; null means an unknown option.
const OptionInfo* FindLong(const std::string& name) {
    for (const OptionInfo& entry : kOptions)
        if (name == entry.longName) return &entry;
    return nullptr;
}

// Rows with shortName 0 are skipped, so a zero character cannot match an option that has no short
// form.
const OptionInfo* FindShort(char name) {
    for (const OptionInfo& entry : kOptions)
        if (entry.shortName != 0 && name == entry.shortName) return &entry;
    return nullptr;
}

}  // namespace

// The exit status, in the words of the system the build is for: only Linux needs a display.
#ifdef _WIN32
#define VANTREL_USAGE_EXIT_STATUS \
    "Exit status: 0 when all went well, 1 when the program cannot start,\n" \
    "2 for a wrong command line.\n"
#else
#define VANTREL_USAGE_EXIT_STATUS \
    "Exit status: 0 when all went well, 1 when the program cannot start (no X11\n" \
    "display), 2 for a wrong command line, 3 when the X11 display went away.\n"
#endif

const std::string& CommandLineUsage() {
    // Built on the first call and kept, so the returned reference stays good. The default of 500
    // is only text here: the main window sets the real one, and the two must be changed together.
    static const std::string text =
        "Usage: vantrel [FILE]\n"
        "  or:  vantrel --run FILE [--interval MS] [--clicks N] [--minutes M]\n"
        "                          [--button left|right] [--exit-when-done]\n"
        "Clicks the mouse at the screen points you capture.\n"
        "\n"
        "With FILE, the window opens with the points of that point file (.XYF) loaded.\n"
        "\n"
        "      --run FILE        load FILE and start the run at once\n"
        "      --interval MS     milliseconds from one click to the next (default 500)\n"
        "      --clicks N        end the run after N clicks (default 0: no limit)\n"
        "      --minutes M       end the run after M whole minutes (default 0: no limit)\n"
        "      --button BUTTON   the button to click: left (the default) or right\n"
        "      --exit-when-done  close the program once the run has ended\n"
        "  -h, --help            print this help and exit\n"
        "  -V, --version         print the version and exit\n"
        "\n"
        "The settings after --run are allowed only with --run. Numbers are whole\n"
        "decimal numbers from 0 to 4294967295. A value may also follow an equals\n"
        "sign (--clicks=10), and '--' ends the options (for a FILE beginning with '-').\n"
        "\n"
        "In the window: SPACE captures the pointer's position, DEL clears the list,\n"
        "Enter starts the run; ESC stops it and Pause pauses it, anywhere on the\n"
        "desktop. F1 opens the help.\n"
        "\n"
        VANTREL_USAGE_EXIT_STATUS;
    return text;
}

const std::string& CommandLineVersion() {
    static const std::string text =
        std::string("vantrel ") + VANTREL_VERSION +
        "\n"
        "License GPL-3.0-or-later <https://gnu.org/licenses/gpl.html>: free software, "
        "NO WARRANTY.\n";
    return text;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine result;
    std::vector<std::string> files;
    std::string firstRunSetting;  // the first setting that needs --run, for the error
    bool optionsEnded = false;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // "-" alone is a name, as with the usual tools.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            // An empty argument lands here too and is refused after the loop. Once "--" has been
            // seen, even "--run" or a second "--" is a file name.
            files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }

        const OptionInfo* known = nullptr;
        std::string shown;  // the option as the user wrote it, without any value
        std::optional<std::string> value;
        if (arg[1] == '-') {
            const std::size_t equals = arg.find('=');
            // "--clicks=10" splits into "--clicks" and "10". Without an equals sign, find gives
            // npos and substr takes the whole argument.
            shown = arg.substr(0, equals);
            if (equals != std::string::npos) value = arg.substr(equals + 1);
            known = FindLong(shown.substr(2));
        } else {
            shown = arg;
            // Short options cannot be joined or carry a value: "-hV" leaves known null and is
            // reported whole as unknown.
            if (arg.size() == 2) known = FindShort(arg[1]);
        }
        if (!known) return Fail("unknown option '" + shown + "'");
        if (known->takesValue && !value) {
            if (i + 1 == args.size()) return Fail("option '" + shown + "' requires an argument");
            // The next argument is taken as it stands, even with a leading dash: "--run --help"
            // names a file "--help". Advancing i keeps the loop from reading it again.
            value = args[++i];
        }
        if (!known->takesValue && value) {
            return Fail("option '" + shown + "' doesn't allow an argument");
        }

        switch (known->option) {
            case Option::Help:
                return Print(CommandLine::Action::Help, CommandLineUsage());
            case Option::Version:
                return Print(CommandLine::Action::Version, CommandLineVersion());
            case Option::Run:
                result.run = true;
                // The file goes into the same list as a bare FILE, so "--run a.XYF b.XYF" and a
                // repeated --run both meet the one-file check below.
                files.push_back(*value);
                break;
            case Option::Interval:
            case Option::Clicks:
            case Option::Minutes: {
                // The value is present here, as the check before the switch refused an option that
                // lacks one.
                const std::optional<std::uint32_t> number = ParseUnsigned(*value);
                if (!number) {
                    return Fail("invalid number '" + *value + "' for '" + shown +
                                "' (a whole number from 0 to 4294967295)");
                }
                // A given 0 is stored as a value, which differs from a setting left out: the main
                // window keeps its own default only for the latter.
                if (known->option == Option::Interval) result.interval = number;
                if (known->option == Option::Clicks) result.clicks = number;
                if (known->option == Option::Minutes) result.minutes = number;
                break;
            }
            case Option::Button:
                if (*value == "left") {
                    result.button = 0;
                } else if (*value == "right") {
                    result.button = 1;
                } else {
                    return Fail("invalid button '" + *value + "' for '" + shown +
                                "' (left or right)");
                }
                break;
            case Option::ExitWhenDone:
                result.exitWhenDone = true;
                break;
        }
        // Help and version have already returned, so whatever is left besides --run counts as a
        // run setting. A new option that may stand without --run must be excluded here.
        if (known->option != Option::Run && firstRunSetting.empty()) firstRunSetting = shown;
    }

    if (files.size() > 1) {
        return Fail("only one point file can be given ('" + files[0] + "', then '" + files[1] +
                    "')");
    }
    // This can be judged only after the loop, since --run may follow its settings: "--clicks 5
    // --run a.XYF" is accepted.
    if (!result.run && !firstRunSetting.empty()) {
        return Fail("option '" + firstRunSetting + "' is allowed only with '--run'");
    }
    if (!files.empty()) {
        // Catches "--run=" and an empty FILE argument. As --run always adds a name, a result with
        // run set also has its file set.
        if (files[0].empty()) return Fail("the file name is empty");
        result.file = files[0];
    }
    result.action = CommandLine::Action::Open;
    result.exitCode = 0;
    return result;
}
