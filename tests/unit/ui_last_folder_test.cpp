// SPDX-License-Identifier: GPL-3.0-or-later
// The remembered folder of the point files, on real files in a sandbox.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <streambuf>

#include "last_folder.h"

namespace fs = std::filesystem;

namespace {

// Checks how the folder of the last point file is remembered and found again, using real files.
// The fixture gives each test a temporary sandbox and an environment pointing into it;
// RememberFileFolder writes the state file below its configuration folder, and InitialFolder reads
// that file back or falls back to the home. Some tests plant contents or obstacles at the state
// file's place themselves, or read its bytes, so that writing and reading are also checked apart.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The parent folders are made first because a stream does not create them. The stream is a
// temporary, closed at the end of its statement, so the text is on file when this returns.
void WriteAll(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A home folder and a configuration folder of their own, removed afterwards.
class LastFolderTest : public testing::Test {
protected:
    LastFolderTest() {
        std::random_device seed;
        // The random number keeps test processes running side by side out of each other's sandbox.
        sandbox = fs::temp_directory_path() / ("vantrel-last-folder-" + std::to_string(seed()));
        // Just the home is made. The configuration folder is left missing, so the first
        // RememberFileFolder has to create it.
        fs::create_directories(sandbox / "home");
        env.xdgConfigHome = (sandbox / "config").u8string();
        env.home = (sandbox / "home").u8string();
    }
    ~LastFolderTest() override {
        // With an error code, remove_all reports a failure without throwing; an exception leaving
        // a destructor would end the whole test run.
        std::error_code ignored;
        fs::remove_all(sandbox, ignored);
    }

    fs::path StateFile() const { return sandbox / "config" / "vantrel" / "last-folder"; }

    // A folder of points in the sandbox, made on the disk.
    fs::path Folder(const std::string& name) const {
        // The names are UTF-8 bytes; u8path reads them as such on Windows too, where a plain path
        // would use the system's code page.
        const fs::path folder = sandbox / fs::u8path(name);
        fs::create_directories(folder);
        return folder;
    }

    fs::path sandbox;
    UserFolders env;
};

TEST_F(LastFolderTest, FileComesFromTheEnvironment) {
    const std::string base = sandbox.u8string();
    const fs::path b = sandbox;
    struct Case {
        const char* name;
        UserFolders env;
        fs::path file;  // empty: none
    };
    const Case cases[] = {
        {"ConfigHome", {base + "/cfg", base + "/h", "", ""}, b / "cfg" / "vantrel" / "last-folder"},
        {"HomeWithoutConfigHome",
         {"", base + "/h", "", ""},
         b / "h" / ".config" / "vantrel" / "last-folder"},
        {"RelativeConfigHomeIgnored",
         {"cfg", base + "/h", "", ""},
         b / "h" / ".config" / "vantrel" / "last-folder"},
        {"AppDataWithoutHome",
         {"", "", base + "/ad", base + "/up"},
         b / "ad" / "vantrel" / "last-folder"},
        {"RelativeHomeIgnored", {"", "h", "", ""}, fs::path()},
        {"Nothing", {"", "", "", ""}, fs::path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compared as paths, so that on Windows "/" and "\" count as the same separator. An empty
        // string gives the empty path that stands for none.
        EXPECT_EQ(fs::u8path(LastFolderFile(c.env)), c.file);
    }
}

TEST_F(LastFolderTest, WithoutMemoryTheHomeIsFirst) {
    EXPECT_EQ(InitialFolder(env), env.home);
    // The fourth string serves as the home here. The third is where the state file would be, but
    // "ad" is never created, so nothing is remembered.
    UserFolders windows{"", "", (sandbox / "ad").u8string(), (sandbox / "home").u8string()};
    EXPECT_EQ(InitialFolder(windows), env.home);
    EXPECT_EQ(InitialFolder(UserFolders{}), "");
}

TEST_F(LastFolderTest, RememberedFolderIsTheNextStartsFirst) {
    // The last name shows that just one line break may be taken off when reading: the file then
    // ends in two, and the first belongs to the folder's name. Windows allows no line breaks in
    // names.
    const char* names[] = {
        "plain",     "with space",          "\xc3\xbcml\xc3\xa4ut", "deeper/than/one",
#ifndef _WIN32
        "new\nline", "ends in a newline\n",
#endif
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const fs::path folder = Folder(name);
        // The point file itself is never created; its folder is enough.
        RememberFileFolder(env, (folder / "points.XYF").u8string());
        EXPECT_EQ(InitialFolder(env), folder.lexically_normal().u8string());
    }
}

TEST_F(LastFolderTest, FileHoldsThePathAndANewline) {
    const fs::path folder = Folder("points");
    // "sub" does not exist, so "points/sub/../a.XYF" must be shortened to "points" by its text
    // alone.
    RememberFileFolder(env, (folder / "sub" / ".." / "a.XYF").u8string());
    EXPECT_EQ(ReadAll(StateFile()), folder.u8string() + "\n");
}

TEST_F(LastFolderTest, ReplacingLeavesNoTemporaryFileBehind) {
    RememberFileFolder(env, (Folder("one") / "a.XYF").u8string());
    RememberFileFolder(env, (Folder("two") / "b.XYF").u8string());
    EXPECT_EQ(InitialFolder(env), (sandbox / "two").u8string());
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(StateFile().parent_path()))
        names.push_back(entry.path().filename().u8string());
    // The second call had an existing file to replace; anything beside it would be a leftover.
    EXPECT_EQ(names, std::vector<std::string>{"last-folder"});
}

TEST_F(LastFolderTest, RelativeFileIsTakenFromTheCurrentFolder) {
    const fs::path folder = Folder("here");
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    RememberFileFolder(env, "points.XYF");
    // The current folder belongs to the whole process, so it is put back before the check, and
    // before the sandbox is removed.
    fs::current_path(before);
    EXPECT_EQ(fs::u8path(InitialFolder(env)), fs::absolute(folder));
}

TEST_F(LastFolderTest, WhatCannotBeUsedFallsBackToTheHome) {
    const std::string existing = Folder("exists").u8string();
    struct Case {
        const char* name;
        std::string content;
        std::string initial;
    };
    // AFileNotAFolder names the state file itself, which is sure to exist as a plain file at the
    // time of reading.
    const Case cases[] = {
        {"Empty", "", env.home},
        {"OnlyANewline", "\n", env.home},
        {"RelativePath", "exists\n", env.home},
        {"FolderGone", (sandbox / "gone").u8string() + "\n", env.home},
        {"AFileNotAFolder", StateFile().u8string() + "\n", env.home},
        {"NoNewlineIsStillAPath", existing, existing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(StateFile(), c.content);
        EXPECT_EQ(InitialFolder(env), c.initial);
    }
}

TEST_F(LastFolderTest, RemovedFolderFallsBackToTheHome) {
    const fs::path folder = Folder("soon gone");
    RememberFileFolder(env, (folder / "a.XYF").u8string());
    // Works because the folder is empty: a.XYF was only named, never written.
    fs::remove(folder);
    EXPECT_EQ(InitialFolder(env), env.home);
}

TEST_F(LastFolderTest, FailuresToWriteAreSilent) {
    const fs::path folder = Folder("points");
    // A plain file where the configuration folder would be.
    WriteAll(sandbox / "config", "in the way");
    // "config" is a file, so no "vantrel" folder can be made below it.
    RememberFileFolder(env, (folder / "a.XYF").u8string());
    EXPECT_EQ(InitialFolder(env), env.home);
    EXPECT_EQ(ReadAll(sandbox / "config"), "in the way");

    // A folder where the file would be: the rename fails and the temporary file goes.
    fs::remove(sandbox / "config");
    fs::create_directories(StateFile());
    RememberFileFolder(env, (folder / "a.XYF").u8string());
    EXPECT_EQ(InitialFolder(env), env.home);
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(StateFile().parent_path()))
        left.push_back(entry.path());
    // The list must hold the obstructing folder alone, which shows that no temporary file stayed
    // beside it.
    EXPECT_EQ(left, std::vector<fs::path>{StateFile()});

    // Nowhere to write at all, and no file name.
    RememberFileFolder(UserFolders{}, (folder / "a.XYF").u8string());
    RememberFileFolder(env, "");
    EXPECT_EQ(InitialFolder(env), env.home);
}

// An endless stream of '/' that counts what is taken from it: a path that never ends.
class EndlessSlashes : public std::streambuf {
public:
    EndlessSlashes() { std::fill(std::begin(m_chunk), std::end(m_chunk), '/'); }
    std::size_t taken = 0;

protected:
    int_type underflow() override {
        setg(m_chunk, m_chunk, m_chunk + sizeof m_chunk);
        taken += sizeof m_chunk;
        return traits_type::to_int_type('/');
    }

private:
    char m_chunk[512];
};

// The file is read no further than a path can go, so a huge or endless one costs nothing.
TEST(RememberedFolderContent, IsReadNoFurtherThanAPathCanBe) {
    EndlessSlashes endless;
    std::istream in(&endless);
    EXPECT_EQ(ReadRememberedFolder(in), std::nullopt);
    EXPECT_LE(endless.taken, kLongestPathBytes + 2 + 512);

#ifdef _WIN32
    const std::string root = "C:/";
#else
    const std::string root = "/";
#endif
    const std::string longest = root + std::string(kLongestPathBytes - root.size(), 'a');
    struct Case {
        const char* name;
        std::string content;
        std::optional<std::string> folder;
    };
    const Case cases[] = {
        {"TheLongestPath", longest + "\n", longest},
        {"TheLongestPathWithoutNewline", longest, longest},
        {"OneByteLonger", longest + "a\n", std::nullopt},
        {"ANewlineInTheName", root + "a\nb\n", root + "a\nb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream content(c.content);
        EXPECT_EQ(ReadRememberedFolder(content), c.folder);
    }
}

}  // namespace
