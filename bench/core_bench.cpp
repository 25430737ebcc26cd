// The work of one click period in the core, and a save and load of the
// point file, with a window side that does nothing.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "disk_files.h"
#include "run_controller.h"

namespace {

// Times the click core without a real window: the host stub answers calls with constants or does
// nothing, so the figures leave out screen, timer and dialog work. Each benchmark fills a point
// table through the stub before its timed loop, then drives either the run controller or the file
// functions.
class NullHost : public ClickHost {
public:
    std::optional<ScreenPoint> ReadCursor() override { return ScreenPoint{10, 20}; }
    void AddListLine(const std::string&) override {}
    void RemoveAllLines() override {}
    void MoveCursor(std::int32_t x, std::int32_t y) override { benchmark::DoNotOptimize(x + y); }
    void Click(std::int32_t x, std::int32_t y, MouseButton) override {
        benchmark::DoNotOptimize(x + y);
    }
    void StartTimer(unsigned, std::uint32_t) override {}
    void StopTimer(unsigned) override {}
    // Moves on one second per reading, so no two readings are equal.
    std::int64_t ReadClock() override { return ++m_clock; }
    void EnableRunControls(bool) override {}
    void ShowMessageBox(const std::string&, const std::optional<std::string>&, BoxIcon) override {}
    void PullValues() override {}
    void PushValues() override {}

private:
    std::int64_t m_clock = 0;
};

void BM_Tick(benchmark::State& state) {
    NullHost host;
    PointTable table(host);
    for (int i = 0; i < state.range(0); ++i) table.Capture();
    RunController run(table, host);
    // Called once before timing, so the loop measures ticks of a started run.
    run.Start();
    for (auto _ : state) run.Tick(IDT_RUN);
}
BENCHMARK(BM_Tick)->Arg(3)->Arg(1000);

void BM_SaveAndLoad(benchmark::State& state) {
    NullHost host;
    PointTable table(host);
    for (int i = 0; i < 1000; ++i) table.Capture();
    const std::string path =
        (std::filesystem::temp_directory_path() / "vantrel-bench.xyf").string();
    for (auto _ : state) {
        // Writing first ensures the file exists for the read. From the second pass on, the table
        // written is the one the previous read left.
        WritePointFile(path, table);
        ReadPointFile(path, table);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveAndLoad);

}  // namespace
