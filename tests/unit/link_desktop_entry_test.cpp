// Reading a desktop entry's command line: the Exec value, its field codes and its quoting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop_entry.h"

namespace {

TEST(DesktopExec, IsTakenFromTheEntryGroupWithValueEscapesResolved) {
    // Only one line may count. The comment, both action groups and TryExec are decoys. The wanted
    // line also has spaces around its equals sign, an \s for a space, a carriage return at its
    // end, and four backslashes that resolve to two.
    const char* file =
        "# Exec=commented out\n"
        "[Desktop Action new-window]\n"
        "Exec=browser --new-window %u\n"
        "[Desktop Entry]\n"
        "Name=Browser\n"
        "TryExec=browser-tryexec\n"
        "Exec = \"/opt/my browser/run\"\\s--flag \\\\\\\\ %u\r\n"
        "[Desktop Action private]\n"
        "Exec=browser --private %u\n";
    std::string exec;
    ASSERT_TRUE(FindDesktopExec(file, &exec));
    EXPECT_EQ(exec, "\"/opt/my browser/run\" --flag \\\\ %u");
}

TEST(DesktopExec, IsMissingWithoutAnExecKeyInTheEntryGroup) {
    // A failed search must leave the caller's string as it was, which the last check relies on.
    std::string exec = "untouched";
    EXPECT_FALSE(FindDesktopExec("[Desktop Entry]\nName=x\n[Other]\nExec=x\n", &exec));
    EXPECT_FALSE(FindDesktopExec("Exec=before any group\n", &exec));
    EXPECT_EQ(exec, "untouched");
}

TEST(FieldCodes, FileAndUrlCodesBecomeTheMarkerAndTheRestIsDropped) {
    // Dropped codes leave the spaces around them: nine codes in a row become ten spaces. The \x01
    // literals are split because a following digit 1 would be read as part of the hex escape.
    const struct {
        const char* exec;
        const char* translated;
    } cases[] = {
        {"browser %u", "browser %1"},
        {"b %U %f %F", "b %1 %1 %1"},
        {"b %i %c %k %d %D %n %N %v %m x", "b          x"},
        // An escaped % stays apart from the marker until the command is split.
        {"b --zoom=100%% %u", "b --zoom=100\x01 %1"},
        {"b --x=%%1 %u",
         "b --x=\x01"
         "1 %1"},
        {"b trailing %", "b trailing "},
        {"no codes", "no codes"},
    };
    for (const auto& c : cases) {
        std::string text = c.exec;
        // The text is changed in place and can only keep its length or shrink, since each
        // two-character code becomes two characters or fewer.
        TranslateFieldCodes(text.data());
        // Read up to the terminating zero, because the string object still has its old size after
        // the text has shrunk.
        EXPECT_EQ(std::string(text.c_str()), c.translated) << c.exec;
    }
}

TEST(ExecQuoting, SplitsIntoArguments) {
    using Args = std::vector<std::string>;
    // Inside quotes a backslash is removed only before a quote, backtick, dollar or backslash, so
    // \q keeps its own. The \x01 left by the field codes turns back into a percent sign here.
    const struct {
        const char* command;
        Args args;
    } cases[] = {
        {"browser  -a\t-b ", {"browser", "-a", "-b"}},
        {"\"/opt/my browser/run\" --profile \"a b\"", {"/opt/my browser/run", "--profile", "a b"}},
        {"sh -c \"echo \\\"hi\\\" \\`x\\` \\$HOME \\\\ \\q\"",
         {"sh", "-c", "echo \"hi\" `x` $HOME \\ \\q"}},
        {"b \"\" x", {"b", "", "x"}},
        {"b 100\x01 \"a\x01"
         "1\"",
         {"b", "100%", "a%1"}},
        {"b pre\"fix and\"post", {"b", "prefix andpost"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        // The old element must be gone afterwards: the result replaces the list and is not
        // appended to it.
        Args args{"stale"};
        ASSERT_TRUE(SplitExecCommand(c.command, &args)) << c.command;
        EXPECT_EQ(args, c.args) << c.command;
    }
}

TEST(ExecQuoting, RefusesAnUnterminatedQuotation) {
    std::vector<std::string> args;
    EXPECT_FALSE(SplitExecCommand("sh -c \"browser ", &args));
    // The escaped quote does not close the quotation, so this one is open to the end as well.
    EXPECT_FALSE(SplitExecCommand("b \"a\\\"", &args));
    EXPECT_TRUE(args.empty());
}

}  // namespace
