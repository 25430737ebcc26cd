// What controls and windows do on the backend's real windows: static paint,
// cursor, capture, tooltips, lookup, always-on-top, the system menu, list
// and edit boxes, file dialogs.
#include <chrono>
#include <filesystem>
#include <optional>

#include "framework_fixture.h"

#if !defined(_WIN32) && !defined(VANTREL_HEADLESS_BACKEND)
#include <QApplication>
#include <QCursor>
#include <QWidget>

#include "qt_access.h"
#endif

namespace {

using FrameworkTest::PumpPending;
using FrameworkTest::PumpUntil;
using Picture = FrameworkTest::Picture;

Picture Grab(CWnd& wnd) {
    return FrameworkTest::Snapshot(&wnd);
}

// Text is antialiased: a pixel counts as red when red clearly leads.
bool Reddish(COLORREF p) {
    // The channel values promote to int before the subtraction, so a negative difference does not
    // wrap. Grey and white give 0 and never count; a blended edge of (224, 96, 96) leads by 128
    // and counts, while (240, 150, 150) leads by only 90 and does not.
    return GetRValue(p) - GetGValue(p) > 100 && GetRValue(p) - GetBValue(p) > 100;
}

// An empty picture also gives 0, so a caller that expects no red must first check that the picture
// has a size.
int CountReddish(const Picture& image) {
    int count = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) count += Reddish(image.At(x, y));
    }
    return count;
}

// The run restarts at 0 on each row, so strokes that touch the right edge of one row and the left
// edge of the next are not joined. A row with two red pixels, a gap and three red pixels gives 3.
int LongestReddishRow(const Picture& image) {
    int longest = 0;
    for (int y = 0; y < image.height; ++y) {
        int run = 0;
        for (int x = 0; x < image.width; ++x) {
            run = Reddish(image.At(x, y)) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

// The same control is painted three times: without an answer to the colour request, with one, and
// with an underlined copy of its font. Red pixels show that the colour was taken, and the longest
// red row tells plain text from underlined text.
TEST_F(FrameworkGui, StaticPaintTakesTheReflectedColourAndTheControlsFont) {
    if (!FrameworkTest::Has(FrameworkTest::Capability::Pixels))
        GTEST_SKIP() << "the backend paints no pixels to look at";
    CTestDlg dlg;
    dlg.RunWith([](CTestDlg& d) {
        d.m_probe.Invalidate();
        d.m_probe.UpdateWindow();
        EXPECT_GT(d.m_probe.ctlColorCalls, 0);  // asked even when it does not answer
        // Guards the next check: a picture without pixels would hold no red either and pass for
        // the wrong reason.
        ASSERT_GT(Grab(d.m_probe).width, 0);
        EXPECT_EQ(CountReddish(Grab(d.m_probe)), 0);

        d.m_probe.answerColour = true;
        d.m_probe.Invalidate();
        d.m_probe.UpdateWindow();
        const Picture plain = Grab(d.m_probe);
        EXPECT_GT(CountReddish(plain), 0);
        // The yardstick for both row checks is the width of eight capital I's in the control's own
        // font. That font has to be selected first, or the width would be that of whatever font
        // the device context holds.
        const CSize extent = [&] {
            CDC* dc = d.m_probe.GetDC();
            dc->SelectObject(d.m_probe.GetFont());
            const CSize size = dc->GetTextExtent(CString("IIIIIIII"));
            d.m_probe.ReleaseDC(dc);
            return size;
        }();
        // The two limits lie well apart so that antialiasing cannot blur them: for an extent of
        // 40, plain text must stay below 20 and underlined text must reach 32.
        EXPECT_LT(LongestReddishRow(plain), extent.cx / 2);  // upright strokes only

        LOGFONT lf;
        ASSERT_NE(d.m_probe.GetFont(), nullptr);
        // Fills the structure, which starts uninitialised. Only the underline is changed
        // afterwards, so the new font keeps the height that is compared further down.
        ASSERT_EQ(d.m_probe.GetFont()->GetLogFont(&lf), static_cast<int>(sizeof(LOGFONT)));
        lf.lfUnderline = 1;
        CFont underlined;
        ASSERT_TRUE(underlined.CreateFontIndirect(&lf));
        d.m_probe.SetFont(&underlined, TRUE);
        d.m_probe.Invalidate();
        d.m_probe.UpdateWindow();
        EXPECT_GE(LongestReddishRow(Grab(d.m_probe)), extent.cx * 4 / 5);  // the underline
        LOGFONT back;
        d.m_probe.GetFont()->GetLogFont(&back);
        EXPECT_EQ(back.lfUnderline, 1);
        EXPECT_EQ(back.lfHeight, lf.lfHeight);
        d.m_probe.SetFont(nullptr, FALSE);  // before `underlined` goes
    });
}

TEST_F(FrameworkGui, TextExtentCountsEveryCharacter) {
    CTestDlg dlg;
    dlg.RunWith([](CTestDlg& d) {
        CDC* dc = d.m_probe.GetDC();
        CFont* previous = dc->SelectObject(d.m_probe.GetFont());
        EXPECT_NE(previous, nullptr);
        // The ampersand has to be measured as a character of its own. If it were swallowed as a
        // mnemonic prefix, both strings would come out equally wide.
        const CSize withAmpersand = dc->GetTextExtent(CString("A&B"));
        const CSize without = dc->GetTextExtent(CString("AB"));
        EXPECT_GT(withAmpersand.cx, without.cx);
        EXPECT_EQ(withAmpersand.cy, without.cy);
        // SelectObject returns the font it replaces, so putting the previous one back must hand
        // out the control's font. This happens before the device context is released.
        EXPECT_EQ(dc->SelectObject(previous), d.m_probe.GetFont());
        EXPECT_EQ(d.m_probe.ReleaseDC(dc), 1);
    });
}

TEST_F(FrameworkGui, CursorRequestsCaptureAndToolTipsServeALinkControl) {
    CTestDlg dlg;
    dlg.RunWith([](CTestDlg& d) {
        CProbe& probe = d.m_probe;
        FrameworkTest::Mouse(&probe, WM_MOUSEMOVE, CPoint(3, 3));
        EXPECT_FALSE(FrameworkTest::ShowsHandCursor(&probe));
        probe.handCursor = true;
        // The flag alone is not what is checked: a second movement follows it, so that the control
        // is asked for its cursor again.
        FrameworkTest::Mouse(&probe, WM_MOUSEMOVE, CPoint(4, 3));
        EXPECT_TRUE(FrameworkTest::ShowsHandCursor(&probe));

        // SetCapture returns the former holder, which is null here because nothing has captured
        // the mouse yet.
        EXPECT_EQ(probe.SetCapture(), nullptr);
        EXPECT_EQ(CWnd::GetCapture(), &probe);
        const int moves = probe.mouseMoves;
        FrameworkTest::Mouse(&d, WM_MOUSEMOVE,
                             CPoint(150, 20));  // over the dialog, far from the probe
        // The movement was aimed at the dialog but counts at the probe. Its point arrives in the
        // probe's client coordinates, which is why it may lie outside the client rectangle, as
        // checked below.
        EXPECT_EQ(probe.mouseMoves, moves + 1);
        CRect client;
        probe.GetClientRect(&client);
        EXPECT_FALSE(client.PtInRect(probe.lastMove));
        ReleaseCapture();
        EXPECT_EQ(CWnd::GetCapture(), nullptr);

        CToolTipCtrl tip;
        ASSERT_TRUE(tip.Create(&probe));
        // The window and the id 1 together name this tool; the later calls for its text and
        // rectangle must pass the same pair.
        ASSERT_TRUE(tip.AddTool(&probe, "https://example.test/", &client, 1));
        // The position travels in lParam as client coordinates of the window named in the message;
        // the screen point at the end is left at zero.
        MSG inside{probe.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(2, 2), 0, {0, 0}};
        tip.RelayEvent(&inside);
        EXPECT_TRUE(tip.IsTipShown());
        EXPECT_EQ(FrameworkTest::ShownToolTipText(), "https://example.test/");
        tip.UpdateTipText("https://other.test/", &probe, 1);
        CString text;
        tip.GetText(text, &probe, 1);
        EXPECT_EQ(text, "https://other.test/");
        // Same window, but five pixels past the right edge of the tool's rectangle, so the tip has
        // to go although the message still names the probe.
        MSG outside{
            probe.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(client.right + 5, 2), 0, {0, 0}};
        tip.RelayEvent(&outside);
        EXPECT_FALSE(tip.IsTipShown());
        // The control reports the tip as gone at once, while the shown text is given some turns of
        // the event loop to disappear.
        EXPECT_TRUE(PumpUntil([] { return FrameworkTest::ShownToolTipText().empty(); }));
        CRect kept;
        // The tool keeps the rectangle it was given: shrinking the control afterwards must not
        // change it.
        probe.MoveWindow(0, 0, 10, 10);
        ASSERT_TRUE(tip.GetToolRect(kept, &probe, 1));
        EXPECT_EQ(kept, client);
    });
}

TEST_F(FrameworkGui, TheCaptureGetsOurMouse) {
    CTestDlg dlg;
    dlg.RunWith([](CTestDlg& d) {
        CProbe& probe = d.m_probe;
        CWnd* other = d.GetDlgItem(kOther);
        ASSERT_NE(other, nullptr);
        probe.SetCapture();

        // A click on another control is the holder's, and does nothing there.
        FrameworkTest::Mouse(other, WM_LBUTTONDOWN, CPoint(2, 2));
        FrameworkTest::Mouse(other, WM_LBUTTONUP, CPoint(2, 2));
        // Lets anything the click may have queued arrive first, otherwise a late click on the
        // other control would escape the count below.
        PumpPending();
        EXPECT_EQ(probe.buttonDowns, 1);
        EXPECT_EQ(d.otherClicks, 0);

        // A disabled dialog keeps no capture for its controls.
        d.EnableWindow(FALSE);
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
        d.EnableWindow(TRUE);
    });
}

#if !defined(_WIN32) && !defined(VANTREL_HEADLESS_BACKEND)
// On Qt the capture is the backend's own, with no pointer grab behind it (that would take
// the pointer from every other program): it learns that the pointer left from leave events.
// (A Win32 capture is the system's: it gets the mouse wherever the pointer goes.)
TEST_F(FrameworkGui, TheQtCaptureTakesNoPointerAndHearsThePointerLeave) {
    CTestDlg dlg;
    dlg.RunWith([](CTestDlg& d) {
        CProbe& probe = d.m_probe;
        CWnd* other = d.GetDlgItem(kOther);
        ASSERT_NE(other, nullptr);
        probe.SetCapture();
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << "no pointer grab behind the capture";

        // Leaving the holder, or its dialog, hands it a movement where the pointer is;
        // leaving any other control does not.
        const QPoint away = QtWidgetOf(&d)->mapToGlobal(QPoint(-40, -50));
        // A leave event carries no position, so the movement handed to the holder has to take it
        // from the real pointer, which is put up and left of the dialog here.
        QCursor::setPos(away);
        // The same screen point seen from the probe: with the probe at (10, 30) in the dialog,
        // (-40, -50) becomes (-50, -80).
        const QPoint expected = QtWidgetOf(&probe)->mapFromGlobal(away);
        struct Case {
            CWnd* left;
            int moves;
        } const cases[] = {{&probe, 1}, {&d, 1}, {other, 0}};
        for (const Case& c : cases) {
            const int before = probe.mouseMoves;
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(QtWidgetOf(c.left), &leave);
            EXPECT_EQ(probe.mouseMoves, before + c.moves) << c.left->GetDlgCtrlID();
        }
        // The last movement stems from leaving the dialog, since leaving the other control adds
        // none.
        EXPECT_EQ(probe.lastMove, CPoint(expected.x(), expected.y()));
    });
}
#endif

TEST_F(FrameworkGui, WindowsAreFoundByTitleAndNativeId) {
    CTestDlg dlg;
    dlg.RunWith([](CTestDlg& d) {
        d.SetWindowText("Vantrel Ver 1.0");
        // Titles are compared without regard to case but as a whole: a mere beginning or an extra
        // blank at the end finds nothing.
        EXPECT_EQ(CWnd::FindWindow("VANTREL ver 1.0"), &d);
        EXPECT_EQ(CWnd::FindWindow(nullptr, "vantrel ver 1.0"), &d);
        EXPECT_EQ(CWnd::FindWindow("Vantrel"), nullptr);
        EXPECT_EQ(CWnd::FindWindow("Vantrel Ver 1.0 "), nullptr);
        const std::uintptr_t id = d.GetNativeWindowId();
        EXPECT_NE(id, 0u);
        EXPECT_EQ(CWnd::FromNativeWindowId(id), &d);
        EXPECT_EQ(CWnd::FromNativeWindowId(id + 1), nullptr);
    });
    // The dialog object still exists here, but its window has ended, so the title must no longer
    // lead to it.
    EXPECT_EQ(CWnd::FindWindow("Vantrel Ver 1.0"), nullptr);
}

TEST_F(FrameworkGui, AlwaysOnTopChangesTheBandOnly) {
    CTestDlg dlg;
    dlg.RunWith([](CTestDlg& d) {
        CRect before, after;
        d.GetWindowRect(&before);
        // The two flags make the four zeros meaningless. Without them the call would also move the
        // window to the corner and shrink it to nothing.
        ASSERT_TRUE(d.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
        EXPECT_TRUE(d.GetExStyle() & WS_EX_TOPMOST);
        // The style bit is the framework's answer and the band is the backend's; both are checked
        // because one could change without the other.
        EXPECT_TRUE(FrameworkTest::InTopBand(&d));
        EXPECT_TRUE(d.IsWindowVisible());
        d.GetWindowRect(&after);
        EXPECT_EQ(after, before);
        ASSERT_TRUE(d.SetWindowPos(&CWnd::wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
        EXPECT_FALSE(d.GetExStyle() & WS_EX_TOPMOST);
        EXPECT_FALSE(FrameworkTest::InTopBand(&d));
        d.GetWindowRect(&after);
        EXPECT_EQ(after, before);
    });
}

// What opens for an always-on-top window joins its band (else another program's window in
// that band could hide it); what opens for an ordinary window does not.
TEST_F(FrameworkGui, DialogsAndBoxesOfAnAlwaysOnTopWindowOpenInItsBand) {
    FrameworkTest::ScriptMessageBoxes(false);  // the real box, closed from its own loop
    for (const bool topmost : {true, false}) {
        SCOPED_TRACE(topmost ? "always on top" : "ordinary");
        CTestDlg dlg;
        dlg.RunWith([&](CTestDlg& d) {
            d.SetWindowPos(topmost ? &CWnd::wndTopMost : &CWnd::wndNoTopMost, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE);
            CTestDlg child(&d);
            child.RunWith([&](CTestDlg& c) {
                EXPECT_EQ((c.GetExStyle() & WS_EX_TOPMOST) != 0, topmost);
                EXPECT_EQ(FrameworkTest::InTopBand(&c), topmost);
            });
            // Stays empty if no box was ever seen, which the comparison at the end tells apart
            // from a box seen outside the band.
            std::optional<bool> boxOnTop;
            const auto start = std::chrono::steady_clock::now();
            // Must be set up before MessageBox, which returns only once the box is answered; the
            // poll then runs from the box's own loop. Returning true keeps it going, for at most
            // ten seconds without a box.
            FrameworkTest::Every(5, [&] {
                const auto box = FrameworkTest::ShownMessageBox();
                if (!box) return std::chrono::steady_clock::now() - start < std::chrono::seconds(10);
                boxOnTop = box->inTopBand;
                FrameworkTest::AnswerShownMessageBox(IDOK);
                return false;
            });
            d.MessageBox("In the band?", "Box", MB_OK);
            EXPECT_EQ(boxOnTop, std::optional<bool>(topmost));
        });
    }
}

TEST_F(FrameworkGui, SystemMenuItemsSendSystemCommands) {
    CTestDlg dlg;
    dlg.RunWith([](CTestDlg& d) {
        CMenu* menu = d.GetSystemMenu(FALSE);
        ASSERT_NE(menu, nullptr);
        // The number of built-in items is not assumed. With five of them, the separator lands at
        // position 5, the new item at 6, and the count becomes 7.
        const int systemItems = menu->GetMenuItemCount();
        EXPECT_GT(systemItems, 0);
        menu->AppendMenu(MF_SEPARATOR);
        menu->AppendMenu(MF_STRING, 0x0010, "&About Test...");
        ASSERT_EQ(menu->GetMenuItemCount(), systemItems + 2);
        EXPECT_EQ(menu->GetMenuItemID(systemItems), 0u);
        CString text;
        menu->GetMenuString(systemItems + 1, text, MF_BYPOSITION);
        EXPECT_EQ(text, "&About Test...");
        // Asking again yields the same menu, so the appended items are still in it.
        EXPECT_EQ(d.GetSystemMenu(FALSE), menu);

        // Windows uses the low four bits of a system command internally, so an item's own id keeps
        // them clear, as 0x0010 does.
        ASSERT_TRUE(FrameworkTest::PickSystemMenuItem(&d, 0x0010));
        EXPECT_EQ(d.lastSysCommand, 0x0010u);
        EXPECT_TRUE(d.IsModalRunning());

        // Alt+Space is a system key: it opens the menu and is no plain key-down.
        d.log.clear();
        d.GetDlgItem(kNumber)->SetFocus();
        FrameworkTest::PressKey(VK_SPACE, FrameworkTest::ModAlt);
        EXPECT_TRUE(FrameworkTest::IsSystemMenuOpen(&d));
        EXPECT_TRUE(Entries(d.log, WM_KEYDOWN).empty());
        EXPECT_FALSE(Entries(d.log, WM_SYSKEYDOWN).empty());
        // Picked from the menu that Alt+Space opened. Close ends the dialog, so the command it
        // sent is checked after RunWith has returned.
        ASSERT_TRUE(FrameworkTest::PickSystemMenuItem(&d, SC_CLOSE));
    });
    EXPECT_EQ(dlg.lastSysCommand, static_cast<UINT>(SC_CLOSE));
}

TEST_F(FrameworkGui, SortedListAndDigitOnlyEdit) {
    CTestDlg dlg;
    dlg.RunWith([](CTestDlg& d) {
        CListBox* list = static_cast<CListBox*>(d.GetDlgItem(kList));
        // The list sorts character by character and ignores case, not by number: 1200 comes before
        // 2 because '1' precedes '2', and "x=2," comes before "X=20" because the comma precedes
        // '0'.
        for (const char* line : {"X=300, Y=5", "X=1200, Y=7", "x=2, Y=1", "X=20, Y=3"})
            list->AddString(line);
        ASSERT_EQ(list->GetCount(), 4);
        std::vector<std::string> lines;
        for (int i = 0; i < list->GetCount(); ++i) {
            CString line;
            EXPECT_GT(list->GetText(i, line), 0);
            lines.push_back(line.str());
        }
        EXPECT_EQ(lines,
                  (std::vector<std::string>{"X=1200, Y=7", "x=2, Y=1", "X=20, Y=3", "X=300, Y=5"}));
        CString none;
        // Valid places are 0 to 3 here; any place past the end answers -1.
        EXPECT_EQ(list->GetText(9, none), -1);
        list->ResetContent();
        EXPECT_EQ(list->GetCount(), 0);

        CWnd* edit = d.GetDlgItem(kNumber);
        edit->SetWindowText("");
        edit->SetFocus();
        FrameworkTest::PressKey('A');
        FrameworkTest::PressKey('5');
        CString typed;
        edit->GetWindowText(typed);
        EXPECT_EQ(typed, "5");
        FrameworkTest::SetClipboardText(" 7x");
        // The caret stands behind the 5, so the paste is appended. A digit-only box can therefore
        // hold text that is no number, and a pull has to cope with it.
        FrameworkTest::PressKey('V', FrameworkTest::ModControl);  // pasting is not filtered
        edit->GetWindowText(typed);
        EXPECT_EQ(typed, "5 7x");
    });
}

TEST_F(FrameworkGui, ScriptedFileDialogsRecordAndAnswer) {
    CFileDialog save(FALSE, "xyf", "points", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     "XY Files (*.xyf)|*.xyf|All Files (*.*)|*.*||", nullptr);
    save.m_ofn.lpstrTitle = "Save Points";
    bool whileOpen = false;
    // The queued path has no extension; the dialog appends the default one, so "points" comes back
    // as "points.xyf". The callback runs while the dialog counts as open.
    FrameworkTest::QueueFileDialogPath("/tmp/pts/points", [&] { whileOpen = true; });
    ASSERT_EQ(save.DoModal(), IDOK);
    EXPECT_TRUE(whileOpen);
    EXPECT_EQ(save.GetPathName(), "/tmp/pts/points.xyf");
    EXPECT_EQ(save.GetFileName(), "points.xyf");
    ASSERT_EQ(FrameworkTest::FileDialogs().size(), 1u);
    const auto& record = FrameworkTest::FileDialogs()[0];
    EXPECT_FALSE(record.open);
    EXPECT_EQ(record.title, "Save Points");
    EXPECT_EQ(record.filter, "XY Files (*.xyf)|*.xyf|All Files (*.*)|*.*||");
    EXPECT_EQ(record.defExt, "xyf");
    // The record keeps the name the dialog was opened with, not the path it was answered with.
    EXPECT_EQ(record.fileName, "points");
    EXPECT_EQ(record.flags, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);

    CFileDialog open(TRUE, "xyf", nullptr, OFN_HIDEREADONLY, "XY Files (*.xyf)|*.xyf||", nullptr);
    FrameworkTest::QueueFileDialogCancel();
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    // With no answer left in the queue, a scripted dialog cancels instead of waiting for a user.
    EXPECT_EQ(open.DoModal(), IDCANCEL);  // nothing queued
    EXPECT_TRUE(FrameworkTest::FileDialogs()[1].open);
}

TEST_F(FrameworkGui, ARealSaveDialogAddsTheDefaultExtension) {
    if (!FrameworkTest::Has(FrameworkTest::Capability::SystemFileDialog))
        GTEST_SKIP() << "the backend has no file dialog of the system's";
    FrameworkTest::ScriptFileDialogs(false);
    namespace fs = std::filesystem;
    // The clock value gives each run a directory of its own, so no earlier points.xyf is there to
    // raise the overwrite prompt, which would hold up the dialog.
    const fs::path dir = fs::temp_directory_path() / ("vantrel-save-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    ASSERT_TRUE(fs::create_directory(dir));
    CFileDialog save(FALSE, "xyf", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     "XY Files (*.xyf)|*.xyf|All Files (*.*)|*.*||", nullptr);
    save.m_ofn.lpstrTitle = "Save Points";
    std::optional<FrameworkTest::ShownFiles> shown;
    const auto start = std::chrono::steady_clock::now();
    // Set up before DoModal, which blocks until the dialog is answered. What was shown is kept in
    // `shown`, so that it can be examined after the dialog has closed.
    FrameworkTest::Every(5, [&] {
        shown = FrameworkTest::ShownFileDialog();
        if (!shown) return std::chrono::steady_clock::now() - start < std::chrono::seconds(10);
        FrameworkTest::AcceptShownFileDialog((dir / "points").string());
        return false;
    });
    const INT_PTR answer = save.DoModal();
    // Comes before the assertions, because a failing ASSERT leaves the test at once and would
    // leave the directory behind.
    fs::remove_all(dir);
    ASSERT_EQ(answer, IDOK);
    EXPECT_EQ(save.GetPathName(), (dir / "points.xyf").string());
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->title, "Save Points");
    // The filter string pairs a label with a pattern, separated by bars, so its four parts make
    // two entries, and each entry shows its label.
    ASSERT_EQ(shown->filters.size(), 2u);
    EXPECT_EQ(shown->filters[0], "XY Files (*.xyf)");
}

}  // namespace
