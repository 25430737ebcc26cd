#include <gtest/gtest.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "core_fixture.h"
#include "disk_files.h"
#ifndef _WIN32
#include "pipe_rescue.h"
#endif

namespace fs = std::filesystem;

namespace {

// What a save must keep of the file it replaces: its permissions on POSIX, its attributes (here
// "hidden") on Windows. MarkForKeeping sets it on a file, IsMarked reads it back.
#ifdef _WIN32
void MarkForKeeping(const std::string& path) {
    SetFileAttributesW(fs::u8path(path).c_str(), FILE_ATTRIBUTE_HIDDEN);
}
bool IsMarked(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(fs::u8path(path).c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing file would
    // count as hidden.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
}
#else
// This is mode 0640. A file made under the common umask 022 gets 0644 and one from mkstemp gets
// 0600, so neither passes for a kept mode by chance.
constexpr fs::perms kKeptPermissions =
    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
void MarkForKeeping(const std::string& path) {
    fs::permissions(path, kKeptPermissions);
}
bool IsMarked(const std::string& path) {
    // The mask drops the set-id and sticky bits; the rest must match exactly, so an extra
    // permission fails as much as a lost one.
    return (fs::status(path).permissions() & fs::perms::all) == kKeptPermissions;
}
#endif

// Whether a file that only its owner may read cannot be written: root writes anywhere on POSIX,
// while Windows' read-only attribute binds every user.
bool ReadOnlyBindsThisUser() {
#ifdef _WIN32
    return true;
#else
    return ::geteuid() != 0;
#endif
}

// Builds the eight bytes of one point, x before y, low byte first. Shifting an unsigned copy gives
// the same bytes on any host and defines the result for negatives: -2 becomes FE FF FF FF.
std::vector<std::uint8_t> Record(std::int32_t x, std::int32_t y) {
    std::vector<std::uint8_t> bytes;
    for (std::int32_t v : {x, y}) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    return bytes;
}

std::vector<std::uint8_t> Concat(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A reader or writer that works for the first `budget` bytes and then fails,
// as a bad sector or a full disk would.
class FailingFiles : public PointFileSystem {
public:
    // Budgets are counted in bytes and copied into each reader or writer, so every file opened
    // through one object starts with the full amount.
    FailingFiles(std::size_t readBudget, std::size_t writeBudget, bool failCommit = false)
        : m_readBudget(readBudget), m_writeBudget(writeBudget), m_failCommit(failCommit) {}

    std::unique_ptr<PointFileReader> OpenRead(const std::string& path) override {
        auto inner = m_disk.OpenRead(path);
        // A null is passed on unwrapped, so a file that cannot be opened still looks like that to
        // the caller and not like a failing read.
        if (!inner) return nullptr;
        return std::make_unique<Reader>(std::move(inner), m_readBudget);
    }
    std::unique_ptr<PointFileWriter> CreateReplacement(const std::string& path) override {
        auto inner = m_disk.CreateReplacement(path);
        if (!inner) return nullptr;
        return std::make_unique<Writer>(std::move(inner), m_writeBudget, m_failCommit);
    }

private:
    struct Reader : PointFileReader {
        Reader(std::unique_ptr<PointFileReader> in, std::size_t budget)
            : inner(std::move(in)), left(budget) {}
        // A request past the budget is cut short and still succeeds; the error comes on the next
        // call. With 12 bytes left, a request for 8000 yields at most 12, and once those are used
        // up the following read returns false.
        bool Read(std::uint8_t* buffer, std::size_t n, std::size_t& got) override {
            if (left == 0) return false;
            const bool ok = inner->Read(buffer, std::min(n, left), got);
            left -= got;
            return ok;
        }
        std::unique_ptr<PointFileReader> inner;
        std::size_t left;
    };
    struct Writer : PointFileWriter {
        Writer(std::unique_ptr<PointFileWriter> in, std::size_t budget, bool failCommit)
            : inner(std::move(in)), left(budget), failCommit(failCommit) {}
        bool Write(const std::uint8_t* bytes, std::size_t n) override {
            if (n > left) {
                // The part that still fits is really written before the failure is reported, so
                // the replacement holds partial data, as on a full disk. A write that exactly uses
                // up the budget succeeds.
                inner->Write(bytes, left);
                return false;
            }
            left -= n;
            return inner->Write(bytes, n);
        }
        // With failCommit set the inner Commit is never reached, so the finished data is not put
        // in place and the inner writer is simply destroyed uncommitted.
        bool Commit() override { return !failCommit && inner->Commit(); }
        std::unique_ptr<PointFileWriter> inner;
        std::size_t left;
        bool failCommit;
    };

    DiskFileSystem m_disk;
    std::size_t m_readBudget, m_writeBudget;
    bool m_failCommit;
};

class PointFileTest : public CoreTest {
protected:
    void SetUp() override {
        // The process id and test name keep tests running in parallel out of each other's folders.
        // Removing the folder first clears what an aborted run with the same id may have left.
        m_dir = fs::temp_directory_path() /
                ("vantrel-pointfile-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        // Read-only files cannot be removed on Windows.
        for (const auto& entry : fs::recursive_directory_iterator(m_dir))
            fs::permissions(entry.path(), fs::perms::owner_all);
        // On POSIX, deleting entries needs write and search rights on the folder itself, whatever
        // the modes of the files in it.
        fs::permissions(m_dir, fs::perms::owner_all);
        fs::remove_all(m_dir);
    }

    // Paths are UTF-8 text, as the program holds them.
    std::string PathOf(const char* name) const { return (m_dir / fs::u8path(name)).u8string(); }

    static std::vector<std::uint8_t> Bytes(const std::string& path) {
        // Binary mode stops Windows from translating line ends. A file that cannot be opened gives
        // an empty vector, the same as an empty file.
        std::ifstream in(fs::u8path(path), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(fs::u8path(path), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    }

    // A load as the window does it: pushes afterwards.
    LoadResult Load(const std::string& path) {
        const LoadResult r = ReadPointFile(path, table);
        // The push follows failed loads too, so tests of a refused load also show that pushing
        // afterwards does not disturb the list.
        host.PushValues();
        return r;
    }

    fs::path m_dir;
};

TEST_F(PointFileTest, SaveWritesTheWholeTableAsLittleEndianRecords) {
    CaptureAt(300, 40);
    // A negative value and one beyond 16 bits exercise all four bytes: 70000 is 0x00011170, stored
    // as 70 11 01 00.
    CaptureAt(-2, 70000);
    const std::string path = PathOf("three.xyf");
    ASSERT_EQ(WritePointFile(path, table), SaveResult::Saved);
    std::vector<std::uint8_t> expected = Concat({Record(300, 40), Record(-2, 70000)});
    // The file has a fixed size of 8000 bytes, 1000 records of 8; slots without a point are
    // written as zeros.
    expected.resize(8000, 0);
    EXPECT_EQ(Bytes(path), expected);
    EXPECT_EQ(expected[0], 0x2C);  // 300 = 0x012C, low byte first
    EXPECT_EQ(expected[1], 0x01);
}

TEST_F(PointFileTest, LoadCountsAndListsThePointsOfFilesOfAnyLength) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::uint32_t count;
        std::vector<std::string> lines;
        std::vector<ScreenPoint> firstSlots;
    };
    std::vector<std::uint8_t> longer = Concat({Record(5, 6)});
    longer.resize(8000, 0);
    const auto tail = Record(9, 9);  // past the 8000th byte: ignored
    longer.insert(longer.end(), tail.begin(), tail.end());
    const Case cases[] = {
        {"empty", {}, 0, {}, {{0, 0}}},
        {"short",
         Concat({Record(1, 2), Record(30, 40)}),
         2,
         {"X=1 Y=2", "X=30 Y=40"},
         {{1, 2}, {30, 40}, {0, 0}}},
        {"partial record", Concat({Record(1, 2), {7, 0, 0}}), 1, {"X=1 Y=2"}, {{1, 2}, {7, 0}}},
        {"longer", longer, 1, {"X=5 Y=6"}, {{5, 6}, {0, 0}}},
        // The slots stay as the file holds them; only the points are listed.
        {"gapped",
         Concat({Record(0, 0), Record(4, 5), Record(-3, 8), Record(6, 7)}),
         2,
         {"X=4 Y=5", "X=6 Y=7"},
         {{0, 0}, {4, 5}, {-3, 8}, {6, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureAt(50, 50);
        const std::string path = PathOf(c.name);
        WriteBytes(path, c.bytes);
        ASSERT_EQ(Load(path), LoadResult::Loaded);
        EXPECT_EQ(table.m_nPointCount, c.count);
        EXPECT_EQ(host.list, c.lines);
        EXPECT_EQ(table.LastPoint(), (ScreenPoint{0, 0}));
        for (std::size_t i = 0; i < c.firstSlots.size(); ++i)
            EXPECT_EQ(table.Slot(i), c.firstSlots[i]);
    }
}

TEST_F(PointFileTest, SavedTableOfThreeHundredPointsComesBackWholeAndRunsInSlotOrder) {
    // Each point is different, so a lost or swapped slot shows: slot 299 must hold (300, 700).
    for (int i = 1; i <= 300; ++i) CaptureAt(i, 1000 - i);
    const std::string path = PathOf("many.xyf");
    ASSERT_EQ(WritePointFile(path, table), SaveResult::Saved);
    ClearPoints();
    ASSERT_EQ(Load(path), LoadResult::Loaded);
    EXPECT_EQ(table.m_nPointCount, 300u);
    EXPECT_EQ(host.list.size(), 300u);
    EXPECT_EQ(host.list[299], "X=300 Y=700");

    run.Start();
    // Start makes the first click itself, so 300 ticks bring the total to 301. A click logs three
    // entries, move, down and up, which puts the move of click k, counted from 0, at index 3 * k.
    for (int i = 0; i < 300; ++i) run.Tick(IDT_RUN);
    const auto clicks = host.Clicks();
    EXPECT_EQ(clicks[0], "move 1,999");
    EXPECT_EQ(clicks[3 * 299], "move 300,700");
    EXPECT_EQ(clicks[3 * 300], "move 1,999");  // the cycle wraps after the last loaded point

    // A capture after the load goes behind the loaded points.
    CaptureAt(2000, 2000);
    EXPECT_EQ(table.Slot(300), (ScreenPoint{2000, 2000}));
    EXPECT_EQ(host.list.back(), "X=2000, Y=2000");
}

// A file is kept as it was loaded: saved back, it is byte for byte its first 8000 bytes
// (a shorter one padded with zeros), and a run clicks exactly its points, each once per
// cycle, in slot order.
TEST_F(PointFileTest, LoadedFilesRunTheirPointsAndSaveBackByteForByte) {
    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;
        std::vector<ScreenPoint> points;  // the points a run clicks, in order
    };
    // A file of 1000 records, with `at(i)` in record i.
    const auto fileOf = [](const std::function<ScreenPoint(int)>& at) {
        std::vector<std::uint8_t> bytes;
        std::vector<ScreenPoint> points;
        for (int i = 0; i < 1000; ++i) {
            const ScreenPoint p = at(i);
            const auto record = Record(p.x, p.y);
            bytes.insert(bytes.end(), record.begin(), record.end());
            if (p.x >= 1 && p.y >= 1) points.push_back(p);
        }
        return Case{"", bytes, points};
    };
    Case full = fileOf([](int i) { return ScreenPoint{i + 1, 2000 - i}; });
    full.name = "full table";
    Case past199 = fileOf([](int i) {
        return i == 3 || i == 199 || i == 200 || i == 999 ? ScreenPoint{i, 7} : ScreenPoint{};
    });
    past199.name = "points past slot 199";
    std::vector<std::uint8_t> longer = full.bytes;
    longer.insert(longer.end(), {9, 0, 0, 0, 9, 0, 0, 0});
    const Case cases[] = {
        {"no gap",
         Concat({Record(300, 40), Record(5, 6), Record(10, 20)}),
         {{300, 40}, {5, 6}, {10, 20}}},
        {"gaps",
         Concat({Record(0, 0), Record(4, 5), Record(0, 0), Record(0, 0), Record(6, 7)}),
         {{4, 5}, {6, 7}}},
        {"non-points between points",
         Concat({Record(0, 250), Record(4, 5), Record(-3, 8), Record(6, 0), Record(7, 7),
                 Record(-1, -1)}),
         {{4, 5}, {7, 7}}},
        past199,
        full,
        {"longer than a table", longer, full.points},
        {"short file, its last record cut short",
         Concat({Record(11, 12), Record(0, 3), {13, 0, 0, 0, 14}}),
         {{11, 12}, {13, 14}}},
        {"no point at all", Concat({Record(0, 5), Record(-2, 3)}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearPoints();
        host.log.clear();
        host.boxes.clear();
        const std::string path = PathOf("loaded.xyf");
        WriteBytes(path, c.bytes);
        ASSERT_EQ(Load(path), LoadResult::Loaded);
        EXPECT_EQ(table.m_nPointCount, c.points.size());
        EXPECT_EQ(host.list.size(), c.points.size());

        const std::string again = PathOf("again.xyf");
        ASSERT_EQ(WritePointFile(again, table), SaveResult::Saved);
        std::vector<std::uint8_t> expected = c.bytes;
        expected.resize(8000, 0);
        EXPECT_TRUE(Bytes(again) == expected) << "the saved file differs from the loaded one";

        run.Start();
        if (c.points.empty()) {
            ASSERT_EQ(host.boxes.size(), 1u);
            EXPECT_EQ(host.boxes[0].text, "No Point.");
            EXPECT_TRUE(host.Clicks().empty());
            continue;
        }
        // Two whole cycles and the first point of the third.
        for (std::size_t i = 1; i <= 2 * c.points.size(); ++i) run.Tick(IDT_RUN);
        run.Stop();
        std::vector<std::string> moves;
        for (const std::string& e : host.Clicks())
            if (e.rfind("move ", 0) == 0) moves.push_back(e);
        std::vector<std::string> want;
        for (int cycle = 0; cycle < 2; ++cycle)
            for (const ScreenPoint& p : c.points)
                want.push_back("move " + std::to_string(p.x) + "," + std::to_string(p.y));
        want.push_back(want.front());
        EXPECT_TRUE(moves == want) << "first move " << moves.front() << ", " << moves.size()
                                   << " moves for " << want.size();
    }
}

TEST_F(PointFileTest, LoadThatCannotOpenOrIsNoRegularFileChangesNothing) {
    CaptureAt(3, 4);
    EXPECT_EQ(Load(PathOf("missing.xyf")), LoadResult::CannotOpen);
    // A folder gives a different result from a missing path: ReadFailed, not CannotOpen.
    EXPECT_EQ(Load(m_dir.u8string()), LoadResult::ReadFailed);  // a folder
#ifndef _WIN32
    {
        // A pipe with no writer is refused at once, not waited on.
        const std::string fifo = PathOf("pipe.xyf");
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        // Opening a pipe for reading normally blocks until a writer appears, so the rescue has to
        // exist before the load starts, or a regression would hang the test.
        PipeRescue rescue(fifo);
        EXPECT_EQ(Load(fifo), LoadResult::ReadFailed);
        EXPECT_FALSE(rescue.Finish()) << "the load waited for a writer";
    }
#endif
    EXPECT_EQ(table.m_nPointCount, 1u);
    // The comma form shows that the captured entry is still there and the list was not rebuilt.
    EXPECT_EQ(host.list, (std::vector<std::string>{"X=3, Y=4"}));
    EXPECT_EQ(table.LastPoint(), (ScreenPoint{3, 4}));
}

TEST_F(PointFileTest, ReadErrorLeavesTableListCountAndLastPointAsTheyWere) {
    const std::string path = PathOf("points.xyf");
    auto bytes = Concat({Record(11, 12), Record(13, 14)});
    bytes.resize(8000, 0);
    WriteBytes(path, bytes);
    CaptureAt(3, 4);
    // Twelve bytes cover the first record and only the x of the second, so the error strikes after
    // usable data has arrived. Neither point may reach the table.
    FailingFiles files(/*readBudget=*/12, /*writeBudget=*/8000);
    EXPECT_EQ(ReadPointFile(path, table, files), LoadResult::ReadFailed);
    EXPECT_EQ(table.m_nPointCount, 1u);
    EXPECT_EQ(table.Slot(0), (ScreenPoint{3, 4}));
    EXPECT_EQ(table.Slot(1), (ScreenPoint{0, 0}));
    EXPECT_EQ(host.list, (std::vector<std::string>{"X=3, Y=4"}));
    EXPECT_EQ(table.LastPoint(), (ScreenPoint{3, 4}));
}

TEST_F(PointFileTest, FailedSaveLeavesTheOldFileIntactAndNoTemporaryBehind) {
    const std::string path = PathOf("keep.xyf");
    CaptureAt(1, 2);
    ASSERT_EQ(WritePointFile(path, table), SaveResult::Saved);
    const auto before = Bytes(path);
    // The table now differs from the saved file, so a replacement that slipped through would
    // change the bytes.
    CaptureAt(3, 4);
    for (bool failCommit : {false, true}) {
        SCOPED_TRACE(failCommit);
        // The first pass runs out at 4096 of 8000 bytes; the second has room for exactly 8000, so
        // all the data is written and only the commit fails.
        FailingFiles files(8000, failCommit ? 8000 : 4096, failCommit);
        EXPECT_EQ(WritePointFile(path, table, files), SaveResult::WriteFailed);
        EXPECT_EQ(Bytes(path), before);
        // The one entry is keep.xyf itself; a leftover temporary would make two.
        EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
    }
}

TEST_F(PointFileTest, SaveThatCannotCreateItsFileSaysSoAndWritesNothing) {
    CaptureAt(1, 2);
    EXPECT_EQ(WritePointFile(PathOf("no/such/folder.xyf"), table), SaveResult::CannotCreate);
    EXPECT_EQ(WritePointFile(m_dir.u8string(), table), SaveResult::CannotCreate);
    if (ReadOnlyBindsThisUser()) {
        const std::string locked = PathOf("locked.xyf");
        WriteBytes(locked, {1, 2, 3});
        // On POSIX, renaming over a file needs write access to its folder, not to the file, so a
        // save by replacement has to respect the file's own mode for this to be refused.
        fs::permissions(locked, fs::perms::owner_read);
        EXPECT_EQ(WritePointFile(locked, table), SaveResult::CannotCreate);
        EXPECT_EQ(Bytes(locked), (std::vector<std::uint8_t>{1, 2, 3}));
    }
}

TEST_F(PointFileTest, SaveReplacesAnExistingFileKeepingItsPermissions) {
    const std::string path = PathOf("replace.xyf");
    // Longer than a saved table, so the size check below also proves that none of the old content
    // remains at the end.
    WriteBytes(path, std::vector<std::uint8_t>(20000, 0xFF));
    // Marked only after it is filled, since Windows denies reopening a hidden file for truncation.
    MarkForKeeping(path);
    // Without this check a mark that never took hold would be blamed on the save.
    ASSERT_TRUE(IsMarked(path));
    CaptureAt(5, 6);
    ASSERT_EQ(WritePointFile(path, table), SaveResult::Saved);
    auto bytes = Bytes(path);
    // Has to stop the test on failure, because the next line reads the first eight bytes.
    ASSERT_EQ(bytes.size(), 8000u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 8), Record(5, 6));
    EXPECT_TRUE(IsMarked(path));
}

TEST_F(PointFileTest, FoldersAndNamesBeyondAsciiSaveAndLoad) {
    // Latin letters with accents and a character outside the Basic Multilingual Plane, which
    // takes two UTF-16 units on Windows.
    const char* folder = u8"Punkte f\u00fcr Jos\u00e9";
    // A u8 literal converts to const char* only before C++20, which gives it the type char8_t.
    const char* name = u8"\u00e9t\u00e9 \U0001F600.xyf";
    fs::create_directories(fs::u8path(PathOf(folder)));
    const std::string path = (fs::u8path(PathOf(folder)) / fs::u8path(name)).u8string();
    CaptureAt(7, 8);
    CaptureAt(9, 10);
    ASSERT_EQ(WritePointFile(path, table), SaveResult::Saved);

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::u8path(PathOf(folder))))
        names.push_back(entry.path().filename().u8string());
    // Exactly one entry with the very same bytes: the name was not altered in conversion and no
    // temporary stayed beside it.
    EXPECT_EQ(names, std::vector<std::string>{name});
    EXPECT_EQ(Bytes(path).size(), 8000u);

    ClearPoints();
    ASSERT_EQ(Load(path), LoadResult::Loaded);
    EXPECT_EQ(host.list, (std::vector<std::string>{"X=7 Y=8", "X=9 Y=10"}));
}

#ifdef _WIN32
TEST_F(PointFileTest, SaveOverAFileAnotherProgramHoldsSaysSoAndLeavesIt) {
    const std::string path = PathOf("held.xyf");
    WriteBytes(path, {1, 2, 3});
    // Open with no sharing at all, as a program that keeps the file to itself does.
    const HANDLE held = CreateFileW(fs::u8path(path).c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    CaptureAt(1, 2);
    EXPECT_EQ(WritePointFile(path, table), SaveResult::CannotCreate);
    // Must come before the bytes are read: while the handle is open with no sharing, the test's
    // own read would be refused as well.
    CloseHandle(held);
    EXPECT_EQ(Bytes(path), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
}
#endif

}  // namespace
