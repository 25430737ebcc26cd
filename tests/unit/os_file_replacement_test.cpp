// Replacing a file in one step, on a real disk: the target is the old file or the whole new
// one, and nothing of the new file is left behind when it does not take the old one's place.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "file_replacement.h"

namespace {

namespace fs = std::filesystem;

class FileReplacementTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vantrel-replace-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }

    static void WriteText(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string ReadText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Every name in the folder: a new file that did not take its place would show here.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path m_dir;
};

TEST_F(FileReplacementTest, MakesANewFileOrReplacesTheOldOneKeepingItsPermissions) {
    const std::string path = PathOf("file");
    ASSERT_TRUE(ReplaceFileContents(path, "first"));
    EXPECT_EQ(ReadText(path), "first");

    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(ReplaceFileContents(path, std::string("sec\0nd", 6)));
    EXPECT_EQ(ReadText(path), std::string("sec\0nd", 6));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Names(), std::vector<std::string>{"file"});
}

TEST_F(FileReplacementTest, TheOldFileStaysUntilTheCommitAndWhenItIsAbandoned) {
    const std::string path = PathOf("file");
    WriteText(path, "old");
    {
        const auto replacement = BeginFileReplacement(path);
        ASSERT_NE(replacement, nullptr);
        ASSERT_TRUE(replacement->Write("new", 3));
        EXPECT_EQ(ReadText(path), "old") << "replaced before the commit";
    }
    EXPECT_EQ(ReadText(path), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"file"});
}

// The disk refuses the new file's bytes, as a full disk or a quota would.
TEST_F(FileReplacementTest, AFailedWriteKeepsTheOldFileAndLeavesNothingBehind) {
    const std::string path = PathOf("file");
    WriteText(path, "old");
    struct sigaction ignore {};
    struct sigaction before {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &before), 0);
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit small{16, limit.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    const bool replaced = ReplaceFileContents(path, std::string(64, 'n'));

    setrlimit(RLIMIT_FSIZE, &limit);
    sigaction(SIGXFSZ, &before, nullptr);
    EXPECT_FALSE(replaced);
    EXPECT_EQ(ReadText(path), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"file"});
}

TEST_F(FileReplacementTest, WhatIsNoWritableFileIsRefused) {
    fs::create_directory(PathOf("folder"));
    EXPECT_EQ(BeginFileReplacement(PathOf("folder")), nullptr);
    EXPECT_EQ(BeginFileReplacement(PathOf("missing/file")), nullptr) << "no folder to write in";
    EXPECT_EQ(BeginFileReplacement(""), nullptr);
    if (geteuid() != 0) {  // root may write any file
        WriteText(PathOf("read-only"), "old");
        ASSERT_EQ(chmod(PathOf("read-only").c_str(), 0444), 0);
        EXPECT_FALSE(ReplaceFileContents(PathOf("read-only"), "new"));
        EXPECT_EQ(ReadText(PathOf("read-only")), "old");
    }
    EXPECT_TRUE(fs::is_directory(PathOf("folder")));
}

TEST_F(FileReplacementTest, ALinkKeepsPointingAtTheReplacedFile) {
    WriteText(PathOf("target"), "old");
    fs::create_symlink("target", PathOf("link"));
    ASSERT_TRUE(ReplaceFileContents(PathOf("link"), "new"));
    EXPECT_TRUE(fs::is_symlink(PathOf("link")));
    EXPECT_EQ(ReadText(PathOf("target")), "new");
    EXPECT_EQ(Names(), (std::vector<std::string>{"link", "target"}));
}

}  // namespace
