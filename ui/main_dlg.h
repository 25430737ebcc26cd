// The program's one working window: the point list, the settings and the
// run's counters, bound to the click core.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "click_host.h"
#include "command_line.h"
#include "desktop_input.h"
#include "framework.h"
#include "hyperlink.h"
#include "keyboard_hook.h"
#include "point_table.h"
#include "run_controller.h"

// Installs the desktop-wide ESC and Pause keys for the window of that title.
using HotkeyInstaller = KeyboardHook* (*)(const std::string& windowTitle,
                                          std::vector<HotkeyFailure>* failures);

class CMainDlg : public CDialog, private ClickHost {
public:
    explicit CMainDlg(DesktopInput& desktop, CWnd* pParent = nullptr,
                      HotkeyInstaller installHotkeys = &InstallKeyboardHook);

    // Settings, a point file and a run asked for on the command line, applied once the window
    // is up. With exitWhenDone the window closes when that run ends: DoModal then returns IDOK,
    // or IDABORT when the run could not start.
    void SetStartOptions(const CommandLine& options) { m_start = options; }

    // Read access for tests.
    const RunController& Run() const { return m_run; }

    // Ends a run at once, with nothing shown: the program is about to end.
    void EndRunNow();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnDataExchangeFailure(int nIDC) override;

    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnCancelMode();
    void OnStart();
    void OnTimer(UINT_PTR nIDEvent);
    void OnSave();
    void OnLoad();
    void OnAlwaysTop();
    LRESULT OnStop(WPARAM wParam, LPARAM lParam);
    LRESULT OnPause(WPARAM wParam, LPARAM lParam);
    LRESULT OnStartUp(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // ClickHost: what the point table and the run controller ask of the window.
    std::optional<ScreenPoint> ReadCursor() override;
    void AddListLine(const std::string& line) override;
    void RemoveAllLines() override;
    void MoveCursor(std::int32_t x, std::int32_t y) override;
    void Click(std::int32_t x, std::int32_t y, MouseButton button) override;
    void StartTimer(unsigned id, std::uint32_t periodMs) override;
    void StopTimer(unsigned id) override;
    std::int64_t ReadClock() override;
    void EnableRunControls(bool enable) override;
    void ShowMessageBox(const std::string& text, const std::optional<std::string>& caption,
                        BoxIcon icon) override;
    void PullValues() override;
    void PushValues() override;

    void ReportHotkeyFailures(const std::vector<HotkeyFailure>& failures);
    // The command line's settings, applied before the window shows; its file and run wait
    // for the window (OnStartUp).
    void ApplyStartSettings();
    void CloseIfRunDone();
    void LoadPointFile(const CString& path);
    void ReportFileError(const CString& text);
    void RememberFolderOf(const CString& path);
    // Whether the user may be typing into the box: it has the keyboard focus,
    // or the focus is outside this window (a box or dialog of ours, another program).
    bool IsBeingEdited(const CWnd* pBox) const;
    // A pull for an operation that needs the values: it reports a box that
    // does not read even while the user is in it.
    void PullValuesNeeded();
    // Reports the box whose report waits for the user to leave it, if any.
    void ReportHeldFailure();


    DesktopInput& m_desktop;
    HotkeyInstaller m_installHotkeys;
    PointTable m_table{*this};
    RunController m_run{m_table, *this};

    CHyperLink m_link;
    CListBox m_list;
    BOOL m_bAlwaysTop = 0;
    HICON m_hIcon;

    CommandLine m_start;
    std::vector<HotkeyFailure> m_hotkeyFailures;  // told once the window is shown
    bool m_bStartRunPending = false;  // the command line's run is yet to end

    // The box whose unreadable text was last reported, and that text.
    int m_nReportedControl = 0;
    CString m_strReportedText;
    // The box that did not read while the user was in it: reported once the
    // focus moves on, or when Start, Save or Load needs the values.
    int m_nHeldControl = 0;
    bool m_bValuesNeeded = false;

};
