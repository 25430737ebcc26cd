// Starting programs and opening documents on Windows, with a stand-in program that records
// how it was started (win32_recorder.cpp).
#include "win32_shell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell.h"
#include "win32_sandbox.h"

namespace {

// Checks launching by its effect: a call under test starts a recorder program, and the arguments
// it writes back are compared with those that were sent. StartProgram gets argument lists
// directly, while StartShellOpen reaches the recorder through a file type registered for the test.
// The fixtures build on Sandbox, whose SetUp names the record file in the environment, so it must
// run before a launch for the child to inherit it. Launches that must fail are judged by their
// result code.
const std::string kRecorder = win32test::RecorderPath();
using win32test::Record;
using win32test::ScopedKey;

struct ArgumentCase {
    const char* name;
    std::vector<std::string> arguments;
};

// Spaces, quotation marks and backslashes in every position the command line rules treat
// apart, and text beyond ASCII.
const ArgumentCase kArgumentCases[] = {
    {"None", {}},
    {"PlainWords", {"one", "two"}},
    {"Empty", {"", "after-empty", ""}},
    {"Spaces", {"two words", " leading", "trailing "}},
    {"TabsAndNewlines", {"a\tb", "line\nnext", "v\vt"}},
    {"QuotationMarks", {"\"", "say \"hi\"", "\"\"", "end\""}},
    {"Backslashes", {"C:\\dir\\", "\\\\server\\share\\", "a\\\\b", "\\"}},
    {"BackslashesBeforeQuotes", {"a\\\"b", "a\\\\\"b", "\\\"", "x \\\\\" y"}},
    {"BeyondAscii",
     {"\xc3\xbc"
      "ber",
      "\xe2\x82\xac 5", "\xf0\x9f\x98\x80"}},
};

// Joins the sandbox to the table, so each row runs as a test with a folder and record of its own.
class StartedProgram : public win32test::Sandbox,
                       public testing::WithParamInterface<ArgumentCase> {};

// The C runtime and CommandLineToArgvW read the same arguments back.
TEST_P(StartedProgram, GetsExactlyItsArguments) {
    const ArgumentCase& c = GetParam();
    std::vector<std::string> argv{kRecorder};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    ASSERT_EQ(AwaitAnswer(StartProgram(argv)), kLaunchStarted);

    const std::optional<Record> record = AwaitRecord();
    ASSERT_TRUE(record);
    // Guards the begin() + 1 below, which skips the program's own name and would be undefined on
    // an empty list.
    ASSERT_FALSE(record->crtArgs.empty());
    EXPECT_EQ(std::vector<std::string>(record->crtArgs.begin() + 1, record->crtArgs.end()),
              c.arguments);
    ASSERT_FALSE(record->shellArgs.empty());
    EXPECT_EQ(record->shellArgs[0], kRecorder);
    EXPECT_EQ(std::vector<std::string>(record->shellArgs.begin() + 1, record->shellArgs.end()),
              c.arguments);
}

INSTANTIATE_TEST_SUITE_P(Cases, StartedProgram, testing::ValuesIn(kArgumentCases),
                         [](const testing::TestParamInfo<ArgumentCase>& info) {
                             // The name becomes part of the test's name, so it must be unique and
                             // hold only letters, digits or underscores. Sandbox turns the slash
                             // before it into an underscore for the folder name.
                             return std::string(info.param.name);
                         });

using StartProgramTest = win32test::Sandbox;

// The answer is there as soon as the program runs, before it has done anything.
TEST_F(StartProgramTest, AnswersAtOnceWhileTheProgramRunsOn) {
    // A single Poll without waiting: an answer that came only later would fail here.
    EXPECT_EQ(StartProgram({kRecorder, "started"})->Poll(), kLaunchStarted);
    const std::optional<Record> record = AwaitRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->crtArgs.back(), "started");
}

TEST_F(StartProgramTest, TellsWhyAProgramCouldNotStart) {
    const std::string notAProgram = PathIn("not-a-program.exe");
    ASSERT_TRUE(win32test::WriteFileText(notAProgram, "plain text, no program\r\n"));
    struct Case {
        std::vector<std::string> argv;
        int result;
    };
    // Only the file that exists but holds plain text gives 11; a missing file, an empty list and a
    // name with a quotation mark all give 2.
    const Case cases[] = {
        {{PathIn("missing.exe")}, 2},
        {{notAProgram}, 11},
        {{}, 2},
        {{"name\"with-quote.exe"}, 2},
    };
    for (const Case& c : cases) {
        const std::string shown = c.argv.empty() ? "(none)" : c.argv[0];
        EXPECT_EQ(StartProgram(c.argv)->Poll(), c.result) << shown;
    }
}

// Documents open with the program registered for their kind; the shell is given the
// document's name in UTF-16.
class ShellOpenTest : public win32test::Sandbox {
protected:
    // The base goes first because it makes the folder and sets the record path. The quotes around
    // %1 keep a document path with spaces together as one argument.
    void SetUp() override {
        Sandbox::SetUp();
        ASSERT_TRUE(m_extension.Valid() && m_type.Valid() && m_command.Valid());
        ASSERT_TRUE(m_extension.SetDefault("Vantrel.TestDocument"));
        ASSERT_TRUE(m_command.SetDefault("\"" + kRecorder + "\" \"%1\""));
    }

    // Members are destroyed in reverse order: m_command removes just its own key, then m_type
    // removes the shell\open keys left above it.
    ScopedKey m_extension{HKEY_CLASSES_ROOT, ".vantreltest"};
    ScopedKey m_type{HKEY_CLASSES_ROOT, "Vantrel.TestDocument"};
    ScopedKey m_command{HKEY_CLASSES_ROOT, "Vantrel.TestDocument\\shell\\open\\command"};
};

TEST_F(ShellOpenTest, OpensADocumentWithTheRegisteredProgram) {
    // The literal is split because a hex escape takes in every hex digit that follows, and the f
    // of "fung" is one.
    const std::string document = PathIn(
        "Pr\xc3\xbc"
        "fung \xe2\x82\xac.vantreltest");
    ASSERT_TRUE(win32test::WriteFileText(document, "x"));
    // No answer in time counts as 0 and so fails the comparison.
    EXPECT_GT(AwaitAnswer(StartShellOpen(document.c_str())).value_or(0), 32);
    const std::optional<Record> record = AwaitRecord();
    ASSERT_TRUE(record);
    ASSERT_EQ(record->crtArgs.size(), 2u);
    EXPECT_EQ(record->crtArgs[1], document);
}

TEST_F(ShellOpenTest, TellsWhyNothingOpened) {
    // A shell that has not answered within the wait counts as showing the document, and with
    // every core busy Wine's takes seconds to find that nothing opens a kind: here the wait
    // is long enough for the shell's own answer.
    const auto open = [](const char* target) {
        return AwaitAnswer(StartShellOpen(target, std::chrono::seconds(60)),
                           std::chrono::seconds(90));
    };
    EXPECT_EQ(open(PathIn("missing.vantreltest").c_str()), 2);
    EXPECT_EQ(open("vantrel-no-such-scheme:page"), 31);
    EXPECT_EQ(open(nullptr), 2);
    EXPECT_FALSE(win32test::FileExists(RecordPath()));
}

}  // namespace
