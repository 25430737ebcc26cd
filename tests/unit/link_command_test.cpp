// The fallback's command line: cut at the document marker, then " " and the address.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "launch_command.h"

namespace {

// One row of the table: the registered command, the address, and the exact text the buffer must
// hold afterwards. The name becomes the test's suffix, so it may hold only letters, digits and
// underscores.
struct CommandCase {
    const char* name;
    const char* registered;
    const char* address;
    const char* commandLine;
};

// The cut keeps the space before the marker and a separator is then added, hence two spaces in
// "browser  " where a marker stood alone. A quoted marker wins over an earlier bare one: that row
// keeps "browser %1 -x ".
const CommandCase kCommandCases[] = {
    {"QuotedMarkerAndSwitchesAfterIt", "C:\\web\\browser.exe -nohome \"%1\" -dde -x", "http://a/",
     "C:\\web\\browser.exe -nohome  http://a/"},
    {"BareMarker", "browser %1 -flag", "http://a/", "browser  http://a/"},
    {"BareMarkerBeforeQuotedOne", "browser %1 -x \"%1\" -y", "http://a/",
     "browser %1 -x  http://a/"},
    {"NoMarker", "browser -new", "http://a/", "browser -new http://a/"},
    {"EmptyCommand", "", "http://a/", " http://a/"},
    {"MarkerInsideAnArgument", "browser --url=%1", "http://a/", "browser --url= http://a/"},
    {"AddressWithSpaces", "browser \"%1\"", "http://a/b c d", "browser  http://a/b c d"},
};

class CommandLine : public testing::TestWithParam<CommandCase> {};

TEST_P(CommandLine, IsCutAtTheMarkerAndTakesTheAddress) {
    const CommandCase& c = GetParam();
    char buffer[kCommandBufferSize];
    std::strcpy(buffer, c.registered);
    // No row keeps 999 characters, so a count that is never written shows up below.
    std::size_t kept = 999;
    ASSERT_TRUE(MakeCommandLine(buffer, c.address, &kept));
    EXPECT_EQ(std::string(buffer), c.commandLine);
    // BareMarker: 18 characters of result, less 9 of address and 1 separator, leave 8, the length
    // of "browser ".
    EXPECT_EQ(kept, std::strlen(c.commandLine) - std::strlen(c.address) - 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLine, testing::ValuesIn(kCommandCases),
                         [](const testing::TestParamInfo<CommandCase>& info) {
                             return std::string(info.param.name);
                         });

// Command, space, address and the terminating zero must fit into 520 characters.
TEST(CommandLineBuffer, TakesExactlyWhatFitsAndRefusesOneMore) {
    const std::string address = "http://vantrel.example.org/";
    // With a 27-character address this is 520 - 1 - 27 - 1 = 491; the second round keeps 492 and
    // needs one character too many.
    const std::size_t keptThatFits = kCommandBufferSize - 1 - address.size() - 1;
    for (const std::size_t kept : {keptThatFits, keptThatFits + 1}) {
        SCOPED_TRACE(kept);
        char buffer[kCommandBufferSize + 8];
        std::memset(buffer, '#', sizeof buffer);  // guard bytes past the buffer
        // The space before the marker is kept too.
        const std::string registered = std::string(kept - 1, 'b') + " \"%1\" -switch";
        // The registered text is only 12 characters longer than the kept part, 503 or 504, so the
        // input fits in both rounds and only the result can be too long.
        std::memcpy(buffer, registered.c_str(), registered.size() + 1);
        // Shows the callee just the first kCommandBufferSize bytes; the eight guard bytes lie
        // behind them.
        auto& commandBuffer = reinterpret_cast<char(&)[kCommandBufferSize]>(buffer);
        const bool fits = MakeCommandLine(commandBuffer, address.c_str(), nullptr);
        if (kept == keptThatFits) {
            ASSERT_TRUE(fits);
            EXPECT_EQ(std::strlen(buffer), kCommandBufferSize - 1);
            EXPECT_EQ(std::string(buffer), std::string(kept - 1, 'b') + "  " + address);
        } else {
            EXPECT_FALSE(fits);
            EXPECT_EQ(std::string(buffer), registered) << "a refused command line is left alone";
        }
        for (std::size_t i = kCommandBufferSize; i < sizeof buffer; ++i) {
            EXPECT_EQ(buffer[i], '#') << "written past the command buffer at " << i;
        }
    }
}

}  // namespace
