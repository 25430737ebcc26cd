// What controls and windows do on real Qt widgets (offscreen): static paint,
// cursor, capture, tooltips, lookup, always-on-top, the system menu, list
// and edit boxes, file dialogs.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <optional>

#include "framework_fixture.h"
#include "qt_access.h"

namespace {

using FrameworkTest::PumpPending;
using FrameworkTest::PumpUntil;

// QWidget::grab renders the widget and its children straight into an image, so the result does not
// depend on what covers the window, and each call paints afresh.
QImage Grab(CWnd& wnd) {
    return QtWidgetOf(&wnd)->grab().toImage();
}

// Text is antialiased: a pixel counts as red when red clearly leads.
bool Reddish(QRgb p) {
    // Both leads must exceed 100: (255, 0, 0) counts, the pale (255, 160, 160) leads by only 95
    // and does not, and any grey leads by 0.
    return qRed(p) - qGreen(p) > 100 && qRed(p) - qBlue(p) > 100;
}

int CountReddish(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) count += Reddish(image.pixel(x, y));
    }
    return count;
}

// Tells an underline from letters: an underline is one long run of red, upright strokes are many
// short ones. The run restarts in each row and after every pixel that is not red, so the pixels R
// R . R R R count 1 2 0 1 2 3 and give 3.
int LongestReddishRow(const QImage& image) {
    int longest = 0;
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            run = Reddish(image.pixel(x, y)) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

TEST_F(FrameworkGui, StaticPaintTakesTheReflectedColourAndTheControlsFont) {
    CTestDlg dlg;
    dlg.RunWith([](CTestDlg& d) {
        d.m_probe.UpdateWindow();
        EXPECT_GT(d.m_probe.ctlColorCalls, 0);  // asked even when it does not answer
        EXPECT_EQ(CountReddish(Grab(d.m_probe)), 0);

        // The count was zero just before, so any red from here on can only come from the probe's
        // answer.
        d.m_probe.answerColour = true;
        d.m_probe.UpdateWindow();
        const QImage plain = Grab(d.m_probe);
        EXPECT_GT(CountReddish(plain), 0);
        // Measured in the control's own font, so the two limits below scale with it instead of
        // being fixed pixel counts. With an extent of 40, the plain text must stay under a run of
        // 20 and the underlined text must reach 32.
        const CSize extent = [&] {
            CDC* dc = d.m_probe.GetDC();
            dc->SelectObject(d.m_probe.GetFont());
            const CSize size = dc->GetTextExtent(CString("IIIIIIII"));
            d.m_probe.ReleaseDC(dc);
            return size;
        }();
        EXPECT_LT(LongestReddishRow(plain), extent.cx / 2);  // upright strokes only

        LOGFONT lf;
        // An ASSERT_ macro returns from this lambda only, not from the test, so whatever follows
        // RunWith still runs after a failure here.
        ASSERT_NE(d.m_probe.GetFont(), nullptr);
        ASSERT_EQ(d.m_probe.GetFont()->GetLogFont(&lf), static_cast<int>(sizeof(LOGFONT)));
        // Only the underline differs from the font in use, which keeps the extent measured above
        // valid for the new one.
        lf.lfUnderline = 1;
        CFont underlined;
        ASSERT_TRUE(underlined.CreateFontIndirect(&lf));
        d.m_probe.SetFont(&underlined, TRUE);
        d.m_probe.UpdateWindow();
        EXPECT_GE(LongestReddishRow(Grab(d.m_probe)), extent.cx * 4 / 5);  // the underline
        // Reads the font back through the control, to show that it uses the one it was given with
        // the height unchanged.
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
        // SelectObject hands back the font it replaces. It is kept so that it can be selected
        // again before the release, and that second call must in turn return the control's font.
        CFont* previous = dc->SelectObject(d.m_probe.GetFont());
        EXPECT_NE(previous, nullptr);
        // In a label an ampersand marks the access key and is not drawn, but measuring here takes
        // the string literally: "A&B" is wider than "AB", and as both are one line, equally high.
        const CSize withAmpersand = dc->GetTextExtent(CString("A&B"));
        const CSize without = dc->GetTextExtent(CString("AB"));
        EXPECT_GT(withAmpersand.cx, without.cx);
        EXPECT_EQ(withAmpersand.cy, without.cy);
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
        // The flag is followed by a move to a new position, since the cursor shape is looked at in
        // answer to mouse movement.
        probe.handCursor = true;
        FrameworkTest::Mouse(&probe, WM_MOUSEMOVE, CPoint(4, 3));
        EXPECT_TRUE(FrameworkTest::ShowsHandCursor(&probe));

        // SetCapture returns the previous holder, and null means that there was none.
        EXPECT_EQ(probe.SetCapture(), nullptr);
        EXPECT_EQ(CWnd::GetCapture(), &probe);
        const int moves = probe.mouseMoves;
        FrameworkTest::Mouse(&d, WM_MOUSEMOVE,
                             CPoint(150, 20));  // over the dialog, far from the probe
        // The move was sent to the dialog but arrives at the holder, translated to the holder's
        // client coordinates. That puts it outside the client rectangle, which is how a link
        // control can notice that the pointer has left it.
        EXPECT_EQ(probe.mouseMoves, moves + 1);
        CRect client;
        probe.GetClientRect(&client);
        EXPECT_FALSE(client.PtInRect(probe.lastMove));
        ReleaseCapture();
        EXPECT_EQ(CWnd::GetCapture(), nullptr);

        CToolTipCtrl tip;
        ASSERT_TRUE(tip.Create(&probe));
        // The tool is known by its window and the id 1 together; the later calls must name the
        // same pair to reach it.
        ASSERT_TRUE(tip.AddTool(&probe, "https://example.test/", &client, 1));
        // A message made by hand: the position travels in the lParam, in client coordinates, while
        // the time and the screen point stay zero.
        MSG inside{probe.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(2, 2), 0, {0, 0}};
        tip.RelayEvent(&inside);
        EXPECT_TRUE(tip.IsTipShown());
        EXPECT_EQ(FrameworkTest::ShownToolTipText(), "https://example.test/");
        tip.UpdateTipText("https://other.test/", &probe, 1);
        CString text;
        tip.GetText(text, &probe, 1);
        EXPECT_EQ(text, "https://other.test/");
        MSG outside{
            probe.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(client.right + 5, 2), 0, {0, 0}};
        // Five pixels past the right edge of the tool's rectangle, so the relayed move has to take
        // the tip down.
        tip.RelayEvent(&outside);
        EXPECT_FALSE(tip.IsTipShown());
        // The control's own state changes at once, but the tip on screen may take a moment to
        // vanish, so events are pumped until its text is gone.
        EXPECT_TRUE(PumpUntil([] { return FrameworkTest::ShownToolTipText().empty(); }));
        CRect kept;
        // The tool keeps the rectangle it was added with; shrinking the window must not change it.
        probe.MoveWindow(0, 0, 10, 10);
        ASSERT_TRUE(tip.GetToolRect(kept, &probe, 1));
        EXPECT_EQ(kept, client);
    });
}

TEST_F(FrameworkGui, TheCaptureTakesNoPointerButGetsOurMouseAndHearsThePointerLeave) {
    CTestDlg dlg;
    dlg.RunWith([](CTestDlg& d) {
        CProbe& probe = d.m_probe;
        CWnd* other = d.GetDlgItem(kOther);
        ASSERT_NE(other, nullptr);
        probe.SetCapture();
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << "no pointer grab behind the capture";

        // A click on another control is the holder's, and does nothing there.
        FrameworkTest::Mouse(other, WM_LBUTTONDOWN, CPoint(2, 2));
        FrameworkTest::Mouse(other, WM_LBUTTONUP, CPoint(2, 2));
        // Lets any queued notification arrive first, so that the zero for the other control's
        // clicks means something.
        PumpPending();
        EXPECT_EQ(probe.buttonDowns, 1);
        EXPECT_EQ(d.otherClicks, 0);

        // Leaving the holder, or its dialog, hands it a movement where the pointer is;
        // leaving any other control does not.
        const QPoint away = QtWidgetOf(&d)->mapToGlobal(QPoint(-40, -50));
        // The leave event sent below carries no position, so the holder must get it from the real
        // pointer, placed here 40 left of and 50 above the dialog's client origin.
        QCursor::setPos(away);
        const QPoint expected = QtWidgetOf(&probe)->mapFromGlobal(away);
        // Each row gives the window being left and how many moves the holder should gain from it.
        // Counting from a fresh `before` keeps the rows independent.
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
        // Leaving the other control added no move, so this is still the position handed over when
        // the dialog was left.
        EXPECT_EQ(probe.lastMove, CPoint(expected.x(), expected.y()));

        // A disabled dialog keeps no capture for its controls.
        d.EnableWindow(FALSE);
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
        d.EnableWindow(TRUE);
    });
}

TEST_F(FrameworkGui, WindowsAreFoundByTitleAndNativeId) {
    CTestDlg dlg;
    dlg.RunWith([](CTestDlg& d) {
        d.SetWindowText("Vantrel Ver 1.0");
        // The whole title must match, without regard to case: a mere beginning ("Vantrel") or an
        // extra trailing space finds nothing.
        EXPECT_EQ(CWnd::FindWindow("VANTREL ver 1.0"), &d);
        EXPECT_EQ(CWnd::FindWindow(nullptr, "vantrel ver 1.0"), &d);
        EXPECT_EQ(CWnd::FindWindow("Vantrel"), nullptr);
        EXPECT_EQ(CWnd::FindWindow("Vantrel Ver 1.0 "), nullptr);
        const std::uintptr_t id = d.GetNativeWindowId();
        EXPECT_NE(id, 0u);
        EXPECT_EQ(CWnd::FromNativeWindowId(id), &d);
        EXPECT_EQ(CWnd::FromNativeWindowId(id + 1), nullptr);
    });
    // The dialog object still exists here, but its window has ended with RunWith, and a lookup
    // must no longer return it.
    EXPECT_EQ(CWnd::FindWindow("Vantrel Ver 1.0"), nullptr);
}

TEST_F(FrameworkGui, AlwaysOnTopChangesTheBandOnly) {
    CTestDlg dlg;
    dlg.RunWith([](CTestDlg& d) {
        CRect before, after;
        d.GetWindowRect(&before);
        // The two flags make the four zeros meaningless. Without them the window would be moved to
        // 0,0 and given no size.
        ASSERT_TRUE(d.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
        EXPECT_TRUE(d.GetExStyle() & WS_EX_TOPMOST);
        EXPECT_TRUE(QtWidgetOf(&d)->windowFlags() & Qt::WindowStaysOnTopHint);
        // Qt hides a window when its flags change, so the framework has to show it again, and in
        // the same place.
        EXPECT_TRUE(d.IsWindowVisible());
        d.GetWindowRect(&after);
        EXPECT_EQ(after, before);
        ASSERT_TRUE(d.SetWindowPos(&CWnd::wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
        EXPECT_FALSE(d.GetExStyle() & WS_EX_TOPMOST);
        EXPECT_FALSE(QtWidgetOf(&d)->windowFlags() & Qt::WindowStaysOnTopHint);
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
                EXPECT_EQ(QtWidgetOf(&c)->windowFlags().testFlag(Qt::WindowStaysOnTopHint),
                          topmost);
            });
            // Stays empty if no box is ever seen. A plain false would let the ordinary case pass
            // without a box.
            std::optional<bool> boxOnTop;
            // MessageBox blocks until the box is closed, so the closing is queued beforehand and
            // runs from the box's own event loop.
            QTimer::singleShot(0, [&] {
                PumpUntil([] { return QApplication::activeModalWidget() != nullptr; });
                QWidget* box = QApplication::activeModalWidget();
                if (box == nullptr) return;
                boxOnTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
                box->close();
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
        // The number of system items is not fixed, so it serves as the offset of the added ones:
        // with 3 of them, the separator is at 3, the About item at 4, and the count is 5.
        const int systemItems = menu->GetMenuItemCount();
        EXPECT_GT(systemItems, 0);
        menu->AppendMenu(MF_SEPARATOR);
        // Windows uses the low four bits of a system command internally, so an added item needs an
        // id with those bits clear, as 0x0010 has.
        menu->AppendMenu(MF_STRING, 0x0010, "&About Test...");
        ASSERT_EQ(menu->GetMenuItemCount(), systemItems + 2);
        EXPECT_EQ(menu->GetMenuItemID(systemItems), 0u);
        CString text;
        menu->GetMenuString(systemItems + 1, text, MF_BYPOSITION);
        EXPECT_EQ(text, "&About Test...");
        // Asking again with FALSE must give the same menu, or the items added to it would be lost.
        EXPECT_EQ(d.GetSystemMenu(FALSE), menu);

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
        // Comes last because closing ends the modal loop; the command it sent is checked on the
        // dialog object afterwards.
        ASSERT_TRUE(FrameworkTest::PickSystemMenuItem(&d, SC_CLOSE));
    });
    EXPECT_EQ(dlg.lastSysCommand, static_cast<UINT>(SC_CLOSE));
}

TEST_F(FrameworkGui, SortedListAndDigitOnlyEdit) {
    CTestDlg dlg;
    dlg.RunWith([](CTestDlg& d) {
        CListBox* list = static_cast<CListBox*>(d.GetDlgItem(kList));
        // Chosen so that text order differs from both number order and plain character codes.
        // Compared without case, "1200" sorts before "2", "2," before "20" because a comma
        // precedes a digit, and "300" comes last. By character code the small x would be last.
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
        // An index past the end answers -1, the list box error value, rather than a length.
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
        // The digit filter covers typing only: 'A' was dropped and '5' kept, but the paste at the
        // caret goes in whole, making "5 7x". Code that reads such a field must expect other
        // characters.
        QGuiApplication::clipboard()->setText(QStringLiteral(" 7x"));
        FrameworkTest::PressKey('V', FrameworkTest::ModControl);  // pasting is not filtered
        edit->GetWindowText(typed);
        EXPECT_EQ(typed, "5 7x");
    });
}

// An edit whose text changes repaints alone: it paints opaquely over what lies beneath it
// (the dialog and group boxes), drawn as it would show through, also after what lies
// beneath has changed. An edit with another kind of control beneath it stays transparent.
TEST_F(FrameworkGui, EditsOverGroupBoxesPaintOpaquelyAndLookAsTheyWouldShowThrough) {
    constexpr int kLayers = 9002, kBox = 1201, kFramed = 1202, kBare = 1203, kUnder = 1204,
                  kOverStatic = 1205;
    // In dialog units, the box spans 5 to 85 across and 5 to 60 down, which takes in both the
    // framed edit (12 to 52, 18 to 32) and the bare one (12 to 52, 38 to 50). The last edit (96 to
    // 136, 64 to 76) overlaps the static text instead.
    RegisterDialogTemplate({kLayers,
                            0,
                            0,
                            140,
                            90,
                            DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION,
                            0,
                            "Layers",
                            "MS Sans Serif",
                            8,
                            {
                                {kBox, ControlClass::Button, "Box", 5, 5, 80, 55, BS_GROUPBOX},
                                {kFramed, ControlClass::Edit, "12", 12, 18, 40, 14,
                                 ES_NUMBER | WS_BORDER},
                                {kBare, ControlClass::Edit, "34", 12, 38, 40, 12, ES_READONLY},
                                {kUnder, ControlClass::Static, "beneath", 90, 66, 40, 8, SS_LEFT},
                                {kOverStatic, ControlClass::Edit, "56", 96, 64, 40, 12,
                                 ES_READONLY},
                            }});
    CTestDlg dlg(nullptr, kLayers);
    dlg.RunWith([&](CTestDlg& d) {
        QWidget* framed = QtWidgetOf(d.GetDlgItem(kFramed));
        QWidget* bare = QtWidgetOf(d.GetDlgItem(kBare));
        EXPECT_TRUE(framed->testAttribute(Qt::WA_OpaquePaintEvent));
        EXPECT_TRUE(bare->testAttribute(Qt::WA_OpaquePaintEvent));
        EXPECT_FALSE(QtWidgetOf(d.GetDlgItem(kOverStatic))->testAttribute(Qt::WA_OpaquePaintEvent));
        // Makes the reference picture: with the attribute off, Qt first paints what lies beneath
        // the edits. The attribute is set again before returning, since the other grabs rely on
        // it.
        auto showingThrough = [&] {
            framed->setAttribute(Qt::WA_OpaquePaintEvent, false);
            bare->setAttribute(Qt::WA_OpaquePaintEvent, false);
            const QImage image = Grab(d);
            framed->setAttribute(Qt::WA_OpaquePaintEvent, true);
            bare->setAttribute(Qt::WA_OpaquePaintEvent, true);
            return image;
        };
        EXPECT_EQ(Grab(d), showingThrough());

        // A new text shows in the very next paint.
        const QImage before = Grab(d);
        d.GetDlgItem(kBare)->SetWindowText("77");
        EXPECT_NE(Grab(d), before);
        // Going back to the old text must restore the picture exactly, with nothing of "77" left
        // behind.
        d.GetDlgItem(kBare)->SetWindowText("34");
        EXPECT_EQ(Grab(d), before);

        // The box's frame now runs beneath both edits.
        CRect box;
        d.GetDlgItem(kBox)->GetWindowRect(&box);
        // GetWindowRect gives screen coordinates, while MoveWindow on a child takes those of the
        // dialog's client area.
        d.ScreenToClient(&box);
        CRect edit;
        d.GetDlgItem(kFramed)->GetWindowRect(&edit);
        d.ScreenToClient(&edit);
        // Only the left edge changes, to the middle of the framed edit: with an edit at 20 and 60
        // wide, to 50. Both edits have the same left and width, so the frame line crosses both.
        d.GetDlgItem(kBox)->MoveWindow(edit.left + edit.Width() / 2, box.top, box.Width(),
                                       box.Height(), TRUE);
        PumpPending();
        EXPECT_EQ(Grab(d), showingThrough());
    });
}

TEST_F(FrameworkGui, ScriptedFileDialogsRecordAndAnswer) {
    CFileDialog save(FALSE, "xyf", "points", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     "XY Files (*.xyf)|*.xyf|All Files (*.*)|*.*||", nullptr);
    save.m_ofn.lpstrTitle = "Save Points";
    bool whileOpen = false;
    // The queued path has no extension, so the ".xyf" expected below must come from the default
    // one. The callback runs while the dialog counts as open.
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
    // This is the name suggested to the constructor, not the answer that was queued.
    EXPECT_EQ(record.fileName, "points");
    EXPECT_EQ(record.flags, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);

    CFileDialog open(TRUE, "xyf", nullptr, OFN_HIDEREADONLY, "XY Files (*.xyf)|*.xyf||", nullptr);
    FrameworkTest::QueueFileDialogCancel();
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    // The one queued cancel is used up, and an empty queue also answers with a cancel instead of
    // waiting for a user.
    EXPECT_EQ(open.DoModal(), IDCANCEL);  // nothing queued
    EXPECT_TRUE(FrameworkTest::FileDialogs()[1].open);
}

TEST_F(FrameworkGui, ARealSaveDialogAddsTheDefaultExtension) {
    FrameworkTest::ScriptFileDialogs(false);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CFileDialog save(FALSE, "xyf", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     "XY Files (*.xyf)|*.xyf|All Files (*.*)|*.*||", nullptr);
    save.m_ofn.lpstrTitle = "Save Points";
    QString title;
    QStringList filters;
    QElapsedTimer clock;
    clock.start();
    QTimer driver;
    // DoModal blocks, so the dialog is driven by a timer that fires inside its event loop. Ticks
    // that find no file dialog yet just wait for the next one.
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (files == nullptr) {
            if (clock.elapsed() > 10000) driver.stop();
            return;
        }
        // Title and filters are copied while the dialog is open and compared after DoModal has
        // returned.
        title = files->windowTitle();
        filters = files->nameFilters();
        files->selectFile(dir.filePath(QStringLiteral("points")));
        // Called by name because accept is protected in QFileDialog, and queued so that the dialog
        // closes only after this handler has returned.
        QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
        driver.stop();
    });
    driver.start(5);
    const INT_PTR answer = save.DoModal();
    driver.stop();
    ASSERT_EQ(answer, IDOK);
    EXPECT_EQ(save.GetPathName(), dir.filePath(QStringLiteral("points.xyf")).toStdString());
    EXPECT_EQ(title, QStringLiteral("Save Points"));
    // The filter string holds two pairs of label and pattern, and its closing "||" must not add an
    // empty third filter.
    ASSERT_EQ(filters.size(), 2);
    EXPECT_EQ(filters[0], QStringLiteral("XY Files (*.xyf)"));
}

}  // namespace
