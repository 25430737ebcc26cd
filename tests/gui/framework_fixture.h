// A small dialog for the framework's gui tests: its template, a probe
// control that subclasses one static, and a dialog that logs what its
// pre-translation sees.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework.h"
#include "test_seams.h"
#include "dialog_template.h"

constexpr int kTestTemplate = 9001;
constexpr int kOther = 1111;
constexpr int kFirst = 1102;
constexpr int kNumber = 1101;
constexpr int kText = 1103;
constexpr int kCheck = 1104;
constexpr int kRadioA = 1105;
constexpr int kRadioB = 1106;
constexpr int kGroupPush = 1107;
constexpr int kGroupEnd = 1108;
constexpr int kList = 1109;
constexpr int kProbe = 1110;
constexpr int kRadioC = 1112;
constexpr int kBodyDone = 99;  // DoModal's answer when the test body ended the dialog
constexpr UINT kProbeMessage = WM_USER + 50;

DialogTemplate TestTemplate();

// Logs "<who>@<target id>:<message>" for each pre-translated message (the
// dialog's id is 0).
using Log = std::vector<std::string>;
constexpr int kAnyTarget = -2;
// Who pre-translated `message`, in order, for messages to `target`.
std::vector<std::string> Entries(const Log& log, UINT message, int target = kAnyTarget);

class CProbe : public CStatic {
public:
    Log* log = nullptr;
    UINT consume = 0;  // message this object's pre-translation consumes
    int subclassCalls = 0;
    int ctlColorCalls = 0;
    bool answerColour = false;
    COLORREF colour = RGB(255, 0, 0);
    bool handCursor = false;
    int mouseMoves = 0;
    CPoint lastMove;
    int buttonDowns = 0;
    int keyDowns = 0;

    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);

protected:
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void PreSubclassWindow() override { ++subclassCalls; }
    afx_msg LRESULT OnNcHitTest(CPoint) { return HTCLIENT; }
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg LRESULT OnProbeMessage(WPARAM, LPARAM) { return 77; }
    DECLARE_MESSAGE_MAP()
};

class CTestDlg : public CDialog {
public:
    explicit CTestDlg(CWnd* parent = nullptr, UINT templateId = kTestTemplate)
        : CDialog(templateId, parent) {}

    Log log;
    UINT consume = 0;
    bool reportFailures = true;
    bool pullFirst = false;  // pre-translation pulls first, as a main window does
    std::vector<int> failures;
    std::function<void(CTestDlg&)> onInit;
    BOOL initAnswer = TRUE;
    std::function<void()> onOther;
    int otherClicks = 0;
    int timerTicks = 0;
    int exchanges = 0;  // DoDataExchange runs
    std::vector<UINT_PTR> timerIds;
    int stops = 0;
    int pauses = 0;
    UINT lastSysCommand = 0;

    UINT m_first = 0;
    UINT m_number = 0;
    CString m_text;
    int m_check = 0;
    int m_radio = -1;
    CProbe m_probe;

    // Runs `body` inside this dialog's modal loop; ends the dialog with
    // kBodyDone afterwards if the body did not end it.
    INT_PTR RunWith(std::function<void(CTestDlg&)> body);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnDataExchangeFailure(int nIDC) override {
        failures.push_back(nIDC);
        return reportFailures;
    }
    afx_msg void OnOther();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnStop(WPARAM, LPARAM);
    afx_msg LRESULT OnPause(WPARAM, LPARAM);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// Boxes and file dialogs scripted (an unscripted box fails the test), the
// test template registered, every seam reset afterwards.
class FrameworkGui : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};
