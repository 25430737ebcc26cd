// Opening the link's address on Windows: the registry's default values, the shell, the
// command registered for web pages, and the Help program's hand cursor, each for real under
// the system (Wine in the test runs), with a stand-in program as the browser.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "launch_command.h"
#include "launch_url.h"
#include "module_cursor.h"
#include "registry_value.h"
#include "win32_sandbox.h"

namespace {

using win32test::Record;
using win32test::ScopedKey;

// Runs the registry reader, the opening of addresses and the copying of a cursor against the real
// system. The first tests store default values under a key of the current user and read them back.
// The LaunchUrl tests register a recorder program as the handler of a scheme or of ".htm" pages,
// start it through LaunchUrl and check the command line it recorded. They change
// HKEY_CLASSES_ROOT, which other programs share, so their fixture saves the ".htm" value before a
// test and puts it back afterwards. The last tests write a cursor into a copy of the recorder and
// fetch it with CopyModuleCursor.
const std::string kTestKey = "Software\\Vantrel-test-keys";
const std::string kRecorder = win32test::RecorderPath();

// --- ReadKeyDefaultValue ---

struct KeyCase {
    const char* name;
    DWORD type;  // REG_NONE: the key has no default value
    // UTF-8 text; not used for REG_NONE and REG_DWORD.
    std::string stored;
    LONG result;
    std::string read;  // when result is ERROR_SUCCESS
};

// The limit counts UTF-8 bytes with the terminator, so kKeyValueSize - 1 bytes are the most that
// fit. TooLongAsUtf8 has kKeyValueSize - 2 letters and one two-byte character: kKeyValueSize - 1
// characters, which would fit, but kKeyValueSize bytes, which don't.
const KeyCase kKeyCases[] = {
    {"Text", REG_SZ, "C:\\web\\browser.exe \"%1\"", ERROR_SUCCESS, "C:\\web\\browser.exe \"%1\""},
    {"BeyondAscii", REG_SZ, "Br\xc3\xb6wser \xe2\x82\xac", ERROR_SUCCESS,
     "Br\xc3\xb6wser \xe2\x82\xac"},
    {"NoDefaultValueReadsEmpty", REG_NONE, "", ERROR_SUCCESS, ""},
    {"LongestThatFits", REG_SZ, std::string(kKeyValueSize - 1, 'x'), ERROR_SUCCESS,
     std::string(kKeyValueSize - 1, 'x')},
    {"OneByteTooLong", REG_SZ, std::string(kKeyValueSize, 'x'), ERROR_MORE_DATA, ""},
    {"TooLongAsUtf8", REG_SZ, std::string(kKeyValueSize - 2, 'x') + "\xc3\xa9", ERROR_MORE_DATA,
     ""},
    {"ExpandableNamesTheirValues", REG_EXPAND_SZ, "%VANTREL_TEST_TOOLS%\\browser.exe %1",
     ERROR_SUCCESS, "C:\\tools\\browser.exe %1"},
    {"NotText", REG_DWORD, "", ERROR_INVALID_DATA, ""},
};

class KeyDefaultValue : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyDefaultValue, IsReadAsUtf8OrLeavesTheBufferAlone) {
    const KeyCase& c = GetParam();
    ScopedKey key(HKEY_CURRENT_USER, kTestKey);
    ASSERT_TRUE(key.Valid());
    if (c.type == REG_DWORD) {
        // The number doesn't matter, just that the value is not text.
        ASSERT_TRUE(key.SetDefaultNumber(7));
    } else if (c.type != REG_NONE) {
        ASSERT_TRUE(key.SetDefault(c.stored, c.type));
    }
    // Set in this process, where the name in the expandable value is looked up:
    // "%VANTREL_TEST_TOOLS%\browser.exe" has to read as "C:\tools\browser.exe".
    SetEnvironmentVariableW(L"VANTREL_TEST_TOOLS", L"C:\\tools");

    char value[kKeyValueSize];
    // Fills the buffer with a known text of kKeyValueSize - 1 characters, so that after a failed
    // read even a single changed byte at its start, or a terminator put there, shows in the
    // comparison.
    std::memset(value, '#', sizeof value);
    value[sizeof value - 1] = '\0';
    const std::string untouched = value;
    EXPECT_EQ(ReadKeyDefaultValue(HKEY_CURRENT_USER, kTestKey.c_str(), value), c.result);
    EXPECT_EQ(std::string(value), c.result == ERROR_SUCCESS ? c.read : untouched);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyDefaultValue, testing::ValuesIn(kKeyCases),
                         [](const testing::TestParamInfo<KeyCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(KeyDefaultValueOther, AMissingKeyIsReportedAndTheBufferKept) {
    char value[kKeyValueSize] = "kept";
    EXPECT_EQ(ReadKeyDefaultValue(HKEY_CURRENT_USER, "Software\\Vantrel-no-such-key", value),
              ERROR_FILE_NOT_FOUND);
    EXPECT_STREQ(value, "kept");
}

// The value is longer than the key's name, so the name is gone once the value is written: the
// reader must have finished with the name by then.
TEST(KeyDefaultValueOther, NameAndValueMayShareTheBuffer) {
    ScopedKey key(HKEY_CURRENT_USER, kTestKey);
    ASSERT_TRUE(key.SetDefault("a value longer than the key's name, which it overwrites"));
    char buffer[kCommandBufferSize];
    std::strcpy(buffer, kTestKey.c_str());
    EXPECT_EQ(ReadKeyDefaultValue(HKEY_CURRENT_USER, buffer, buffer), ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "a value longer than the key's name, which it overwrites");
}

// --- LaunchUrl ---

// An address the shell has no program for, so the fallback runs.
constexpr char kUnknownAddress[] = "vantrel-no-such-scheme:/a b";

// The ".htm" key of the system is given back as it was.
class LaunchUrlTest : public win32test::Sandbox {
protected:
    void SetUp() override {
        Sandbox::SetUp();
        char value[kKeyValueSize];
        // When the read fails, the saved value stays empty, and TearDown then deletes the key
        // instead of writing a value.
        if (ReadKeyDefaultValue(HKEY_CLASSES_ROOT, ".htm", value) == ERROR_SUCCESS) {
            m_savedPageType = value;
        }
        // Each test starts without a page type; the case with no registered pages depends on it.
        DeletePageKeyValue();
    }

    void TearDown() override {
        // The command key lies below the type key, so it is let go first: a plain key deletion
        // fails while subkeys remain.
        m_pageCommand.reset();
        m_pageType.reset();
        if (m_savedPageType) {
            SetPageType(*m_savedPageType);
        } else {
            RegDeleteKeyW(HKEY_CLASSES_ROOT, L".htm");
        }
        Sandbox::TearDown();
    }

    // ".htm" pages are of type Vantrel.TestPage, opened with `command` (none when null).
    void RegisterPages(const char* command) {
        SetPageType("Vantrel.TestPage");
        m_pageType.emplace(HKEY_CLASSES_ROOT, "Vantrel.TestPage");
        if (command != nullptr) {
            m_pageCommand.emplace(HKEY_CLASSES_ROOT, "Vantrel.TestPage\\shell\\open\\command");
            ASSERT_TRUE(m_pageCommand->SetDefault(command));
        }
    }

private:
    // Opens ".htm" or creates it if missing. ASSERT_EQ returns from the function it stands in,
    // which therefore has to return void.
    static void SetPageType(const std::string& value) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, L".htm", 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        EXPECT_TRUE(win32test::SetDefaultText(key, value));
        RegCloseKey(key);
    }

    static void DeletePageKeyValue() {
        HKEY key = nullptr;
        // A missing key is no failure: there is no value to delete then.
        if (RegOpenKeyExW(HKEY_CLASSES_ROOT, L".htm", 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
            // A null name means the key's default value.
            RegDeleteValueW(key, nullptr);
            RegCloseKey(key);
        }
    }

    std::optional<std::string> m_savedPageType;
    std::optional<ScopedKey> m_pageType;
    std::optional<ScopedKey> m_pageCommand;
};

TEST_F(LaunchUrlTest, HandsTheAddressToTheShellFirst) {
    ScopedKey scheme(HKEY_CLASSES_ROOT, "vantrel-test-ok");
    ASSERT_TRUE(scheme.SetDefault("URL:Vantrel test"));
    // The shell takes a key for an address scheme when a value of this name is present; its text
    // may be empty. The size is that of the terminator alone.
    ASSERT_EQ(RegSetKeyValueW(HKEY_CLASSES_ROOT, L"vantrel-test-ok", L"URL Protocol", REG_SZ, L"",
                              sizeof(wchar_t)),
              ERROR_SUCCESS);
    ScopedKey open(HKEY_CLASSES_ROOT, "vantrel-test-ok\\shell\\open\\command");
    ASSERT_TRUE(open.SetDefault("\"" + kRecorder + "\" \"%1\""));
    // The additional word "fallback" would show up in the record if the page command were started
    // instead of the scheme's own.
    RegisterPages(("\"" + kRecorder + "\" fallback \"%1\"").c_str());

    // As with ShellExecute, answers above 32 mean success. No answer in time counts as 0 and so
    // fails.
    EXPECT_GT(AwaitAnswer(LaunchUrl("vantrel-test-ok:page", 5)).value_or(0), 32);
    const std::optional<Record> record = AwaitRecord();
    ASSERT_TRUE(record);
    // The marker is quoted in the command, so the address arrives as one argument after the
    // program's own path.
    EXPECT_EQ(record->crtArgs, (std::vector<std::string>{kRecorder, "vantrel-test-ok:page"}));
}

TEST_F(LaunchUrlTest, FallsBackToTheRegisteredPageCommandCutAtItsMarker) {
    // The command is cut where the quoted marker begins, so "-dde" is dropped. The blank before
    // the marker stays and another comes before the address, hence the two blanks expected below.
    RegisterPages(("\"" + kRecorder + "\" -nohome \"%1\" -dde").c_str());
    EXPECT_GT(AwaitAnswer(LaunchUrl(kUnknownAddress, 5)).value_or(0), 32);
    const std::optional<Record> record = AwaitRecord();
    ASSERT_TRUE(record);
    // The address goes unquoted: with a space it is two words.
    EXPECT_EQ(record->commandLine, "\"" + kRecorder + "\" -nohome  " + kUnknownAddress);
    EXPECT_EQ(record->crtArgs,
              (std::vector<std::string>{kRecorder, "-nohome", "vantrel-no-such-scheme:/a", "b"}));
}

struct FallbackFailure {
    const char* name;
    bool registerPages;
    const char* command;  // null: the page type has no open command
    std::string address;
    int result;
};

// In the last case the address alone has more than kCommandBufferSize characters, so it can't fit
// however short the command is.
const FallbackFailure kFallbackFailures[] = {
    {"NoPageTypeGivesTheShellsReason", false, nullptr, kUnknownAddress, 31},
    {"NoOpenCommandGivesTheShellsReason", true, nullptr, kUnknownAddress, 31},
    {"AMissingBrowser", true, "C:\\vantrel-missing-browser.exe \"%1\"", kUnknownAddress, 2},
    {"AnAddressTooLongForTheCommandLine", true, "C:\\browser.exe \"%1\"",
     "vantrel-no-such-scheme:" + std::string(kCommandBufferSize, 'a'), kCommandTooLong},
};

// WithParamInterface adds just the parameter. TestWithParam would bring in testing::Test a second
// time, beside the one from the sandbox.
class LaunchUrlFallbackFailure : public LaunchUrlTest,
                                 public testing::WithParamInterface<FallbackFailure> {};

TEST_P(LaunchUrlFallbackFailure, ReportsTheCauseAndStartsNothing) {
    const FallbackFailure& c = GetParam();
    if (c.registerPages) RegisterPages(c.command);
    // The answer is optional; if none came, it equals no number and the check fails.
    EXPECT_EQ(AwaitAnswer(LaunchUrl(c.address.c_str(), 5)), c.result);
    EXPECT_FALSE(win32test::FileExists(RecordPath()));
}

INSTANTIATE_TEST_SUITE_P(Cases, LaunchUrlFallbackFailure, testing::ValuesIn(kFallbackFailures),
                         [](const testing::TestParamInfo<FallbackFailure>& info) {
                             return std::string(info.param.name);
                         });

// --- The hand cursor out of another program's resources ---

#pragma pack(push, 2)
struct CursorGroup {
    WORD reserved = 0;
    WORD type = 2;  // cursors
    WORD count = 1;
    WORD width = 32;
    WORD height = 64;  // the two masks
    WORD planes = 1;
    WORD bitCount = 1;
    // Filled in by the test with the size of the cursor resource. Seven WORDs come before it, so
    // it must lie at offset 14; default packing would move it to 16 and make the 20-byte structure
    // 24 bytes long.
    DWORD bytes = 0;
    // The number under which the test stores the cursor image itself.
    WORD id = 1;
};
#pragma pack(pop)

// A 32x32 monochrome cursor resource with its hot spot at (5, 7).
std::string CursorResource() {
    // 4 bytes of hot spot, a 40-byte header, two palette entries of 4 bytes and two masks of 128
    // bytes (32 rows of 32 bits), 308 in all. Parts not written below stay zero.
    std::string data(4 + sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD) + 2 * 128, '\0');
    const WORD hotSpot[2] = {5, 7};
    std::memcpy(data.data(), hotSpot, sizeof hotSpot);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = 32;
    header.biHeight = 64;
    header.biPlanes = 1;
    header.biBitCount = 1;
    std::memcpy(data.data() + 4, &header, sizeof header);
    const RGBQUAD white{255, 255, 255, 0};
    // Fills the second palette entry; the first stays black from the zeros.
    std::memcpy(data.data() + 4 + sizeof header + sizeof(RGBQUAD), &white, sizeof white);
    return data;
}

using ModuleCursorTest = win32test::Sandbox;

TEST_F(ModuleCursorTest, CopiesTheCursorOutOfAModuleReadAsData) {
    const std::wstring module = WideText(PathIn("with-cursor.exe"));
    // The cursor goes into a copy, so the recorder itself stays without one, as the last test
    // needs.
    ASSERT_TRUE(CopyFileW(WideText(kRecorder).c_str(), module.c_str(), FALSE));
    std::string cursor = CursorResource();
    CursorGroup group;
    group.bytes = static_cast<DWORD>(cursor.size());
    const HANDLE update = BeginUpdateResourceW(module.c_str(), FALSE);
    ASSERT_NE(update, nullptr);
    // The two updates belong together: the group, stored as 106, is what a program asks for, and
    // it leads to the image stored as 1.
    ASSERT_TRUE(UpdateResourceW(update, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(1),  // RT_CURSOR
                                MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), cursor.data(),
                                static_cast<DWORD>(cursor.size())));
    ASSERT_TRUE(UpdateResourceW(update, MAKEINTRESOURCEW(12), MAKEINTRESOURCEW(106),  // group
                                MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), &group, sizeof group));
    // FALSE means the changes are not discarded: the updates reach the file here, so the module
    // must not be read before this.
    ASSERT_TRUE(EndUpdateResourceW(update, FALSE));

    const HCURSOR copy = CopyModuleCursor(module.c_str(), 106);
    ASSERT_NE(copy, nullptr);
    // The module is let go; the copy is a cursor of its own with the resource's hot spot.
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(copy, &info));
    // False marks a cursor rather than an icon.
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 5u);
    EXPECT_EQ(info.yHotspot, 7u);
    // GetIconInfo makes new bitmaps that belong to the caller. A monochrome cursor has no colour
    // bitmap, so either handle is checked before it is deleted.
    if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
    if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
    EXPECT_TRUE(DestroyCursor(copy));
    // The module still opens and holds a cursor, but not under this number.
    EXPECT_EQ(CopyModuleCursor(module.c_str(), 107), nullptr) << "no such cursor";
}

TEST_F(ModuleCursorTest, NoModuleOrNoCursorGivesNone) {
    // Two different causes with the same result: first a file that doesn't exist, then a real
    // program without a cursor 106.
    EXPECT_EQ(CopyModuleCursor(WideText(PathIn("missing.exe")).c_str(), 106), nullptr);
    EXPECT_EQ(CopyModuleCursor(WideText(kRecorder).c_str(), 106), nullptr);
}

}  // namespace
