// The portable half of the test seams: boxes, file dialogs, beeps, clock, help,
// modal actions, and the input and looks that are made of other seams.
#include "test_seams.h"
#include "timers.h"

#include <deque>

#include "backend.h"
#include "filedialog.h"
#include "framework_rules.h"
#include "seam_state.h"
#include "shell.h"
#include "testing_internal.h"
#include "wnd.h"

namespace {

// Keeps what a test has scripted, and what the framework asked for, in one shared state behind the
// framework's hooks. Tests fill the queues and read the records through the FrameworkTest
// functions; the framework reaches the same state through the lambdas that Install puts in the
// hook table, and these look at it anew on each call. Answers are taken from the front, in the
// order they were queued. Some setters only store their value, so it has an effect only once
// another call, such as a reset, has filled the hooks.
struct QueuedAnswer {
    int answer;
    std::string path;
    std::function<void()> whileOpen;
};

// The default values are the unscripted state, so a reset is a plain assignment of a new object
// and a field added here is reset with the rest.
struct SeamState {
    bool boxesScripted = false;
    std::deque<QueuedAnswer> boxAnswers;
    std::function<int(const FrameworkTest::MessageBoxRecord&)> unscripted;
    std::vector<FrameworkTest::MessageBoxRecord> boxes;
    std::vector<UINT> beeps;
    bool filesScripted = false;
    std::deque<QueuedAnswer> fileAnswers;
    std::vector<FrameworkTest::FileDialogRecord> files;
    std::optional<std::int64_t> clock;
    std::function<int(const char*)> helpOpener;
    std::deque<std::function<void(CDialog&)>> modalActions;
};

SeamState& State() {
    // Built on first use, so it does not depend on the order in which static objects of different
    // sources are set up.
    static SeamState state;
    return state;
}

// Fills the framework's hooks once; each consults the state above.
void Install() {
    static bool s_installed = false;
    if (s_installed) return;
    s_installed = true;
    seams::Hooks& hooks = seams::Installed();
    hooks.messageBox = [](CWnd* owner, const std::string& text, const std::string& caption,
                          UINT type) {
        SeamState& s = State();
        if (!s.boxesScripted) return backend::ShowMessageBox(owner, text, caption, type);
        // The handler gets this local copy, not the element in the list, which could move if the
        // handler led to another box.
        FrameworkTest::MessageBoxRecord record{text, caption, type, owner};
        s.boxes.push_back(record);
        if (s.boxAnswers.empty()) return s.unscripted ? s.unscripted(record) : IDOK;
        // Taken off the queue before whileOpen runs, because that may open a further box. With
        // IDYES and IDNO queued, a box opened from the first one's whileOpen gets IDNO, and the
        // outer box then returns IDYES.
        QueuedAnswer next = std::move(s.boxAnswers.front());
        s.boxAnswers.pop_front();
        if (next.whileOpen) next.whileOpen();
        return next.answer;
    };
    hooks.fileDialog = [](CFileDialog& dialog, CWnd* owner, std::string* path) {
        SeamState& s = State();
        if (!s.filesScripted) {
            return backend::ShowFileDialog(dialog, owner, path) ? IDOK : IDCANCEL;
        }
        // The null checks are needed because a std::string must not be built from a null pointer.
        s.files.push_back(FrameworkTest::FileDialogRecord{
            dialog.IsOpenDialog() != FALSE, dialog.m_ofn.lpstrTitle ? dialog.m_ofn.lpstrTitle : "",
            dialog.m_ofn.lpstrFilter ? dialog.m_ofn.lpstrFilter : "",
            dialog.m_ofn.lpstrDefExt ? dialog.m_ofn.lpstrDefExt : "", dialog.GetInitialFileName(),
            dialog.m_ofn.lpstrInitialDir ? dialog.m_ofn.lpstrInitialDir : "", dialog.m_ofn.Flags});
        if (s.fileAnswers.empty()) return IDCANCEL;
        QueuedAnswer next = std::move(s.fileAnswers.front());
        s.fileAnswers.pop_front();
        if (next.whileOpen) next.whileOpen();
        // On a cancel, *path is left as the caller had it.
        if (next.answer != IDOK) return IDCANCEL;
        *path = ApplyDefaultExtension(next.path,
                                      dialog.m_ofn.lpstrDefExt ? dialog.m_ofn.lpstrDefExt : "");
        return IDOK;
    };
    hooks.beep = [](UINT type) { State().beeps.push_back(type); };
    hooks.clock = [] { return State().clock; };
    hooks.helpOpener = [](const char* path) {
        const auto& opener = State().helpOpener;
        return opener ? KnownLaunch(opener(path)) : StartShellOpen(path);
    };
    hooks.takeModalAction = []() -> std::function<void(CDialog&)> {
        auto& actions = State().modalActions;
        if (actions.empty()) return {};
        auto action = std::move(actions.front());
        actions.pop_front();
        return action;
    };
}

}  // namespace

namespace testing_internal {

void InstallHooks() {
    Install();
}

void ResetPortableSeams() {
    Install();
    // Drops unused answers and actions without a word, and empties the lists that MessageBoxes,
    // Beeps and FileDialogs refer to.
    State() = SeamState();
}

}  // namespace testing_internal

namespace FrameworkTest {

void ScriptMessageBoxes(bool scripted) {
    Install();
    State().boxesScripted = scripted;
}

void QueueMessageBoxAnswer(int answer, std::function<void()> whileOpen) {
    // Queuing does not switch scripting on: the answer waits until ScriptMessageBoxes has been
    // called.
    State().boxAnswers.push_back(QueuedAnswer{answer, {}, std::move(whileOpen)});
}

void SetUnscriptedMessageBoxHandler(std::function<int(const MessageBoxRecord&)> handler) {
    State().unscripted = std::move(handler);
}

const std::vector<MessageBoxRecord>& MessageBoxes() {
    // This is the live list, not a copy: it grows with later boxes, and a reference to one element
    // may not outlive the next.
    return State().boxes;
}

void ClearMessageBoxes() {
    State().boxes.clear();
}

const std::vector<UINT>& Beeps() {
    return State().beeps;
}

void ScriptFileDialogs(bool scripted) {
    Install();
    State().filesScripted = scripted;
}

void QueueFileDialogPath(const std::string& path, std::function<void()> whileOpen) {
    State().fileAnswers.push_back(QueuedAnswer{IDOK, path, std::move(whileOpen)});
}

void QueueFileDialogCancel(std::function<void()> whileOpen) {
    // Unlike an empty queue, which cancels too, a queued cancel can run whileOpen first.
    State().fileAnswers.push_back(QueuedAnswer{IDCANCEL, {}, std::move(whileOpen)});
}

const std::vector<FileDialogRecord>& FileDialogs() {
    return State().files;
}

void SetHelpOpener(std::function<int(const char* path)> opener) {
    State().helpOpener = std::move(opener);
}

void SetClock(std::int64_t seconds) {
    Install();
    State().clock = seconds;
}

void AdvanceClock(std::int64_t seconds) {
    Install();
    SeamState& s = State();
    // With no clock set, counting starts at 0 and not at the present time: AdvanceClock(60) alone
    // gives 60, after SetClock(1000) it gives 1060.
    s.clock = s.clock.value_or(0) + seconds;
}

void UseRealClock() {
    Install();
    State().clock.reset();
}

void QueueModalAction(std::function<void(CDialog&)> action) {
    Install();
    State().modalActions.push_back(testing_internal::WhenShown(std::move(action)));
}

void UseManualTimers(bool manual) {
    framework::SetManualTimers(manual);
}

bool FireTimer(CWnd* pWnd, UINT_PTR nIDEvent) {
    return pWnd != nullptr && framework::FireTimer(pWnd->m_hWnd, nIDEvent);
}

std::optional<unsigned> TimerPeriod(const CWnd* pWnd, UINT_PTR nIDEvent) {
    if (pWnd == nullptr) return std::nullopt;
    return framework::TimerPeriod(pWnd->m_hWnd, nIDEvent);
}

std::optional<std::int64_t> TimerDeadline(const CWnd* pWnd, UINT_PTR nIDEvent) {
    if (pWnd == nullptr) return std::nullopt;
    return framework::TimerDeadline(pWnd->m_hWnd, nIDEvent);
}

void SetTimerClock(std::int64_t nowNs) {
    framework::SetTimerClock(nowNs);
}

void UseRealTimerClock() {
    framework::SetTimerClock(std::nullopt);
}

bool IsTimerSet(const CWnd* pWnd, UINT_PTR nIDEvent) {
    return TimerPeriod(pWnd, nIDEvent).has_value();
}

void PressKey(UINT vk, unsigned modifiers) {
    KeyDown(vk, modifiers);
    // The release looks for its target afresh, so if the press moved the focus, it goes to the
    // newly focused window.
    KeyUp(vk, modifiers);
}

void Click(CWnd* pWnd) {
    if (pWnd == nullptr || pWnd->m_hWnd == nullptr) return;
    CRect client;
    pWnd->GetClientRect(&client);
    // Whole-number halves: a client area of 101 by 41 is clicked at (50, 20).
    const CPoint middle(client.Width() / 2, client.Height() / 2);
    // pWnd is used again for each step, so the object must outlive whatever the press sets off.
    Mouse(pWnd, WM_MOUSEMOVE, middle);
    Mouse(pWnd, WM_LBUTTONDOWN, middle);
    Mouse(pWnd, WM_LBUTTONUP, middle);
}

COLORREF PixelAt(CWnd* pWnd, CPoint clientPoint) {
    // Takes a picture of the whole client area for one pixel; to read many, take one Snapshot and
    // use At.
    const Picture picture = Snapshot(pWnd);
    if (clientPoint.x < 0 || clientPoint.y < 0 || clientPoint.x >= picture.width ||
        clientPoint.y >= picture.height) {
        // A failed snapshot is 0 by 0, so every point falls outside it. The 0 returned is also the
        // value of black, so a test for black cannot tell the two apart.
        return 0;
    }
    return picture.At(clientPoint.x, clientPoint.y);
}

}  // namespace FrameworkTest
