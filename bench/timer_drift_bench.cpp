// How evenly the run timer ticks on the real event loop: the gaps between
// WM_TIMER messages and the drift of the last tick from its ideal time, for
// a few periods. Prints one line per period. Built for both backends; under
// Wine: wine timer_drift_bench.exe [ticks]
//   timer_drift_bench [ticks]      (default 500)
#ifndef _WIN32
#include <QApplication>
#endif
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "framework.h"
#include "dialog_template.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr UINT kTemplate = 9001;
constexpr UINT_PTR kTimer = 1;

// Modal dialog that timestamps its own timer messages. The caller sets wanted and period before
// DoModal, because OnInitDialog starts the timer with them; start and ticks stay readable
// afterwards, since the object outlives its window.
class TickDlg : public CDialog {
public:
    TickDlg() : CDialog(kTemplate) {}
    std::vector<Clock::time_point> ticks;
    std::size_t wanted = 0;
    unsigned period = 0;
    Clock::time_point start;

    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // Taken just before the timer starts, so the first gap covers a full period like the later
        // ones.
        start = Clock::now();
        SetTimer(kTimer, period, nullptr);
        return TRUE;
    }

    afx_msg void OnTimer(UINT_PTR) {
        ticks.push_back(Clock::now());
        if (ticks.size() == wanted) {
            // Stopping the timer before ending the dialog keeps ticks at exactly the wanted count.
            KillTimer(kTimer);
            EndDialog(IDOK);
        }
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TickDlg, CDialog)
ON_WM_TIMER()
END_MESSAGE_MAP()

}  // namespace

int main(int argc, char** argv) {
#ifndef _WIN32
    // Must come before QApplication, which picks its platform plugin when constructed.
    if (!std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
#endif
    const std::size_t ticks = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 500;
    RegisterDialogTemplate({static_cast<int>(kTemplate),
                            0,
                            0,
                            80,
                            40,
                            WS_POPUP | WS_CAPTION,
                            0,
                            "ticks",
                            "MS Sans Serif",
                            8,
                            {}});

    std::printf("%8s %8s %10s %10s %10s %12s\n", "period", "ticks", "mean ms", "p99 ms", "max ms",
                "drift ms");
    for (unsigned period : {50u, 10u, 1u}) {
        // A new dialog for each period starts with an empty tick list.
        TickDlg dlg;
        dlg.wanted = ticks;
        dlg.period = period;
        dlg.DoModal();
        const Clock::time_point start = dlg.start;
        std::vector<double> gaps;
        // Starting from start gives one gap per tick, and the gaps add up to the last tick's
        // offset.
        Clock::time_point previous = start;
        for (const auto& t : dlg.ticks) {
            gaps.push_back(std::chrono::duration<double, std::milli>(t - previous).count());
            previous = t;
        }
        std::vector<double> sorted = gaps;
        std::sort(sorted.begin(), sorted.end());
        double sum = 0;
        for (double g : gaps) sum += g;
        // With 500 ticks of 10 ms the ideal end is 5000 ms, so a last tick at 5012 ms gives a
        // drift of 12.
        const double drift =
            std::chrono::duration<double, std::milli>(dlg.ticks.back() - start).count() -
            static_cast<double>(period) * static_cast<double>(ticks);
        // The p99 index rounds down: 500 gaps give 495, the 496th smallest. It stays below the
        // size, so it is in range for one gap or more.
        std::printf("%8u %8zu %10.3f %10.3f %10.3f %12.3f\n", period, ticks, sum / gaps.size(),
                    sorted[sorted.size() * 99 / 100], sorted.back(), drift);
    }
    return 0;
}
