// The link control on the framework's backend (Qt offscreen; Win32 under Wine): colours,
// opening by button and key, failure report, tooltip, style changes, hover and capture, hand
// cursor and fitting. Opening goes through a stand-in for the desktop's opener that notes its
// calls (opener_stand_in.h), so LaunchUrl runs for real; its answer comes through the event
// loop, which the tests serve until it has come.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "opener_stand_in.h"
#include "hyperlink.h"
#include "launch_url.h"
#include "framework.h"
#include "test_seams.h"
#include "dialog_template.h"
#include "resource.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLinkDialogId = 9301;
constexpr int kCentredLinkId = 2301;
// The label is the bare host and the address carries the scheme, so a test that reads one where it
// expects the other fails. Opened() compares each logged target with kUrl.
constexpr const char* kLabel = "vantrel.example.org";
constexpr const char* kUrl = "https://vantrel.example.org/";

// The colours the tests expect, by state: blue for a link not yet opened, teal while engaged,
// purple once visited, red under the pointer. Where several states hold at once, red wins over
// teal and teal over purple.
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kTeal = RGB(0, 128, 128);
constexpr COLORREF kPurple = RGB(128, 0, 128);
constexpr COLORREF kRed = RGB(255, 0, 0);

// SetUp calls this before a test builds its dialog, as DoModal finds the template by its id. Both
// statics are 120 units wide, far wider than the text "centred" needs, so the fitting test can see
// that control shrink. One is left-aligned and one centred because fitting anchors them
// differently.
void RegisterLinkDialog() {
    DialogTemplate t;
    t.id = kLinkDialogId;
    t.x = 0;
    t.y = 0;
    t.cx = 200;
    t.cy = 80;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.exStyle = 0;
    t.caption = "Link test";
    t.fontName = "MS Sans Serif";
    t.fontPointSize = 8;
    t.controls = {
        {IDC_WEB_LINK, ControlClass::Static, kLabel, 10, 10, 120, 8, SS_LEFT | WS_GROUP},
        {kCentredLinkId, ControlClass::Static, "centred", 10, 25, 120, 8, SS_CENTER},
        {IDOK, ControlClass::Button, "OK", 10, 50, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    };
    RegisterDialogTemplate(t);
}

// Lets the tests look at what the control keeps.
class TestLink : public CHyperLink {
public:
    using CHyperLink::CtlColor;
    using CHyperLink::m_dwLinkStyle;
    using CHyperLink::m_launches;
    using CHyperLink::m_strLinkUrl;
    using CHyperLink::m_tipLink;

    // The text colour the control asks for when it is painted now.
    COLORREF TextColour() {
        // Calls CtlColor directly on a fresh device context and reads back the text colour it set
        // there. Nothing has to be painted first, so the answer reflects the link's state and
        // style at this moment.
        CDC* dc = GetDC();
        CtlColor(dc, CTLCOLOR_STATIC);
        const COLORREF colour = dc->GetTextColor();
        ReleaseDC(dc);
        return colour;
    }
    // Writes the state fields directly, without messages, focus or capture. The colour test can
    // thus build combinations such as hovering, engaged and visited together, and TextColour()
    // reads them at its next call.
    void SetStates(BOOL hovering, BOOL engaged, BOOL visited) {
        m_bHovering = hovering;
        m_bEngaged = engaged;
        m_bLinkVisited = visited;
    }
    CRect Client() {
        CRect r;
        GetClientRect(r);
        return r;
    }
    // The window rectangle comes in screen coordinates. It is turned into the parent's client
    // coordinates so that it can be compared with the rectangles taken before attachment, which
    // are converted the same way.
    CRect InParent() {
        CRect r;
        GetWindowRect(r);
        GetParent()->ScreenToClient(r);
        return r;
    }
};

// Hosts one or two links. Settings made on m_link or m_centred before DoModal, or in beforeAttach,
// are in place when the exchange attaches the objects to their controls, so attachment acts on
// them.
class LinkDialog : public CDialog {
public:
    LinkDialog() : CDialog(kLinkDialogId) {}

    TestLink m_link;
    TestLink m_centred;
    std::function<void(LinkDialog&)> beforeAttach;  // runs in OnInitDialog before the exchange
    bool attachCentred = false;

    void DoDataExchange(CDataExchange* pDX) override {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, IDC_WEB_LINK, m_link);
        // Without attachCentred the second static stays a plain control and m_centred has no
        // window, so tests that need a single link are not affected by a second attachment.
        if (attachCentred) DDX_Control(pDX, kCentredLinkId, m_centred);
    }
    BOOL OnInitDialog() override {
        // Has to run before CDialog::OnInitDialog, which performs the first data exchange and with
        // it the attachment. Run afterwards, the hook would find the links already attached, and
        // emptying a label there would no longer test what attachment fills in.
        if (beforeAttach) beforeAttach(*this);
        CDialog::OnInitDialog();
        return TRUE;
    }
    CWnd* OkButton() { return GetDlgItem(IDOK); }

    // Counts timer messages, as a sign that the dialog's event loop is being served while an
    // opener runs.
    int ticks = 0;

protected:
    afx_msg void OnTimer(UINT_PTR) { ++ticks; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(LinkDialog, CDialog)
ON_WM_TIMER()
END_MESSAGE_MAP()

class LinkControlTest : public testing::Test {
protected:
    void SetUp() override {
        FrameworkTest::Reset();
        FrameworkTest::ScriptMessageBoxes(true);
        FrameworkTest::SetUnscriptedMessageBoxHandler(
            [](const FrameworkTest::MessageBoxRecord& box) {
                ADD_FAILURE() << "unexpected message box: " << box.text;
                return IDOK;
            });
        RegisterLinkDialog();
        root_ = (fs::temp_directory_path() /
                 ("vantrel-linkgui-" +
                  std::to_string(std::chrono::steady_clock::now().time_since_epoch().count())))
                    .string();
        ASSERT_TRUE(fs::create_directory(root_));
        opener_.emplace(root_);
    }
    void TearDown() override {
        FrameworkTest::Reset();
        opener_.reset();
        fs::remove_all(root_);
    }

    // How many times the opener has been given the address, once `expected` have come (the
    // stand-in may still be noting one whose start was already reported).
    int Opened(int expected) const {
        int count = 0;
        for (const std::string& target : opener_->Targets(static_cast<std::size_t>(expected))) {
            EXPECT_EQ(target, kUrl);
            ++count;
        }
        return count;
    }

    // Serves the event loop until every opening of the link has had its answer.
    static void WaitForAnswers(TestLink& link) {
        EXPECT_TRUE(FrameworkTest::PumpUntil([&] { return link.m_launches.Following() == 0; }));
    }

    // Runs `body` inside the dialog's modal loop, then ends the dialog.
    void Run(LinkDialog& dialog, const std::function<void()>& body) {
        // Queued before DoModal because DoModal does not return until the dialog ends. The lambda
        // may capture by reference, as it runs while this call is still on the stack. An ASSERT
        // that fails in `body` returns from `body` alone, so EndDialog below still runs and the
        // test cannot hang in the loop.
        FrameworkTest::QueueModalAction([&](CDialog& d) {
            // Focus changes need the dialog to be the active window.
            EXPECT_TRUE(FrameworkTest::PumpUntil([] { return CWnd::GetFocus() != nullptr; }));
            body();
            d.EndDialog(IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
    }

    // The link of a dialog, attached with the main window's settings.
    static void LikeTheMainWindow(LinkDialog& dialog) {
        // The arguments of ChangeLinkStyle are the flags to remove, the flags to add and whether
        // to apply the change. Nothing is removed here, so the default flags stay beside the three
        // added ones. Meant as a beforeAttach hook.
        dialog.m_link.SetLinkUrl(kUrl);
        dialog.m_link.ChangeLinkStyle(
            0,
            CHyperLink::LINK_UNDERLINE | CHyperLink::LINK_HOVER | CHyperLink::LINK_FOLLOW_ON_PRESS,
            TRUE);
    }

    std::string root_;
    std::optional<OpenerStandIn> opener_;
};

// Each row gives flags and states and the colour they must yield. For example, hovering, engaged
// and visited all true give teal with the default flags, red once LINK_HOVER is added. With
// LINK_NO_ACTIVE_COLOUR the engaged state is passed over and visited decides between purple and
// blue.
TEST_F(LinkControlTest, ColourFollowsHoverThenEngagedThenVisited) {
    LinkDialog dialog;
    Run(dialog, [&] {
        TestLink& link = dialog.m_link;
        const struct {
            DWORD extraStyle;
            BOOL hovering, engaged, visited;
            COLORREF colour;
        } cases[] = {
            {0, FALSE, FALSE, FALSE, kBlue},
            {0, FALSE, FALSE, TRUE, kPurple},
            {0, FALSE, TRUE, TRUE, kTeal},
            {0, TRUE, TRUE, TRUE, kTeal},  // hovering shows only with LINK_HOVER
            {CHyperLink::LINK_HOVER, TRUE, TRUE, TRUE, kRed},
            {CHyperLink::LINK_HOVER, TRUE, FALSE, FALSE, kRed},
            {CHyperLink::LINK_HOVER, FALSE, TRUE, FALSE, kTeal},
            {CHyperLink::LINK_NO_ACTIVE_COLOUR, FALSE, TRUE, TRUE, kPurple},
            {CHyperLink::LINK_NO_ACTIVE_COLOUR, FALSE, TRUE, FALSE, kBlue},
            {CHyperLink::LINK_NO_ACTIVE_COLOUR | CHyperLink::LINK_HOVER, TRUE, TRUE, FALSE, kRed},
        };
        const DWORD base = link.m_dwLinkStyle;
        for (const auto& c : cases) {
            // Each case starts from the same base, so the flags of one row do not leak into the
            // next. The field is written directly to leave font and window alone.
            link.m_dwLinkStyle = base | c.extraStyle;
            link.SetStates(c.hovering, c.engaged, c.visited);
            EXPECT_EQ(link.TextColour(), c.colour)
                << "style " << link.m_dwLinkStyle << " hover " << c.hovering << " engaged "
                << c.engaged << " visited " << c.visited;
        }
        CDC* dc = link.GetDC();
        // Set to OPAQUE first, so that the TRANSPARENT found below can only come from CtlColor.
        // With the null brush this leaves the parent's background visible behind the text.
        dc->SetBkMode(OPAQUE);
        EXPECT_EQ(link.CtlColor(dc, CTLCOLOR_STATIC),
                  static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
        EXPECT_EQ(dc->GetBkMode(), TRANSPARENT);
        link.ReleaseDC(dc);
    });
}

// Whether a column of the label, top to bottom, shows the colour somewhere
// (the underline crosses every column of the text).
bool ColumnShows(TestLink& link, COLORREF colour) {
    const CRect client = link.Client();
    for (int y = 0; y < client.Height(); ++y) {
        // Samples the middle column of the client area and stops at the first pixel of exactly
        // this colour. It reads what is on the control, so a pending repaint must be served before
        // the call.
        if (FrameworkTest::PixelAt(&link, CPoint(client.Width() / 2, y)) == colour) return true;
    }
    return false;
}

TEST_F(LinkControlTest, PaintsTheUnderlinedLabelInTheColourItAsksFor) {
    if (!FrameworkTest::Has(FrameworkTest::Capability::Pixels))
        GTEST_SKIP() << "the backend paints no pixels to look at";
    LinkDialog dialog;
    dialog.beforeAttach = LikeTheMainWindow;
    Run(dialog, [&] {
        TestLink& link = dialog.m_link;
        EXPECT_TRUE(ColumnShows(link, kBlue));
        FrameworkTest::Mouse(&link, WM_MOUSEMOVE, CPoint(2, 2));
        FrameworkTest::PumpPending();
        EXPECT_TRUE(ColumnShows(link, kRed));
        EXPECT_FALSE(ColumnShows(link, kBlue));
    });
}

TEST_F(LinkControlTest, AClickThatGaveTheFocusShowsTealUntilTheFocusGoesThenPurple) {
    LinkDialog dialog;
    dialog.beforeAttach = [](LinkDialog& d) {
        d.m_link.ChangeLinkStyle(0, CHyperLink::LINK_HOVER);
    };
    dialog.m_link.SetLinkUrl(kUrl);
    Run(dialog, [&] {
        TestLink& link = dialog.m_link;
        EXPECT_EQ(link.TextColour(), kBlue);
        FrameworkTest::Mouse(&link, WM_MOUSEMOVE, CPoint(2, 2));
        FrameworkTest::Click(&link);
        WaitForAnswers(link);
        EXPECT_EQ(Opened(1), 1);
        EXPECT_EQ(CWnd::GetFocus(), &link);
        EXPECT_EQ(link.TextColour(), kRed) << "the pointer is still over the link";
        FrameworkTest::Mouse(&link, WM_MOUSEMOVE, CPoint(-20, -20));
        EXPECT_EQ(link.TextColour(), kTeal);
        dialog.OkButton()->SetFocus();
        EXPECT_EQ(link.TextColour(), kPurple);
    });
}

TEST_F(LinkControlTest, FollowOnPressOpensOnceOnTheButtonDown) {
    LinkDialog dialog;
    dialog.beforeAttach = LikeTheMainWindow;
    Run(dialog, [&] {
        FrameworkTest::Mouse(&dialog.m_link, WM_LBUTTONDOWN, CPoint(2, 2));
        EXPECT_EQ(dialog.m_link.m_launches.Following(), 1u);
        FrameworkTest::Mouse(&dialog.m_link, WM_LBUTTONUP, CPoint(2, 2));
        EXPECT_EQ(dialog.m_link.m_launches.Following(), 1u) << "no second opening";
        WaitForAnswers(dialog.m_link);
        EXPECT_EQ(Opened(1), 1);
    });
}

TEST_F(LinkControlTest, WithoutFollowOnPressTheButtonUpOpens) {
    LinkDialog dialog;
    dialog.m_link.SetLinkUrl(kUrl);
    Run(dialog, [&] {
        TestLink& link = dialog.m_link;
        FrameworkTest::Mouse(&link, WM_LBUTTONDOWN, CPoint(2, 2));
        EXPECT_EQ(link.m_launches.Following(), 0u);
        FrameworkTest::Mouse(&link, WM_LBUTTONUP, CPoint(2, 2));
        EXPECT_EQ(link.m_launches.Following(), 1u);
        WaitForAnswers(link);
        EXPECT_EQ(Opened(1), 1);
        // The link has the focus, so it is engaged: a button-up alone opens it.
        FrameworkTest::Mouse(&link, WM_LBUTTONUP, CPoint(2, 2));
        WaitForAnswers(link);
        EXPECT_EQ(Opened(2), 2);
    });
}

TEST_F(LinkControlTest, SpaceOpensWhenTheKeyReachesTheControl) {
    LinkDialog dialog;
    dialog.m_link.SetLinkUrl(kUrl);
    Run(dialog, [&] {
        dialog.m_link.SetFocus();
        FrameworkTest::PressKey('A');
        EXPECT_EQ(dialog.m_link.m_launches.Following(), 0u);
        FrameworkTest::PressKey(VK_SPACE);
        WaitForAnswers(dialog.m_link);
        EXPECT_EQ(Opened(1), 1);
    });
}

TEST_F(LinkControlTest, AFailedOpeningBeepsOnceShowsOneBoxAndKeepsTheVisitedState) {
    const char* kNoHandler =
        "Can't open link:\n\nThere is no application associated\nwith the given filename "
        "extension.";
    LinkDialog dialog;
    dialog.m_link.SetLinkUrl(kUrl);
    // The visited colour shows even while the link is engaged.
    dialog.m_link.ChangeLinkStyle(0, CHyperLink::LINK_NO_ACTIVE_COLOUR);
    Run(dialog, [&] {
        TestLink& link = dialog.m_link;
        const auto failingClick = [&] {
            opener_->Refuses();
            const std::size_t beeps = FrameworkTest::Beeps().size();
            FrameworkTest::QueueMessageBoxAnswer(IDOK, [&] {
                EXPECT_EQ(FrameworkTest::Beeps().size(), beeps + 1) << "the beep comes first";
            });
            FrameworkTest::Click(&link);
            WaitForAnswers(link);
        };

        failingClick();
        EXPECT_EQ(link.TextColour(), kBlue);
        opener_->Opens();
        FrameworkTest::Click(&link);
        WaitForAnswers(link);
        EXPECT_EQ(link.TextColour(), kPurple);
        failingClick();
        EXPECT_EQ(link.TextColour(), kPurple);

        // Each click reached the opener where a refusal is the opener's own.
        const int asked = OpenerStandIn::kRefusalNotesTheTarget ? 3 : 1;
        EXPECT_EQ(Opened(asked), asked);
        EXPECT_EQ(FrameworkTest::Beeps(),
                  (std::vector<UINT>{MB_ICONEXCLAMATION, MB_ICONEXCLAMATION}));
        const auto& boxes = FrameworkTest::MessageBoxes();
        ASSERT_EQ(boxes.size(), 2u);
        for (const auto& box : boxes) {
            EXPECT_EQ(box.text, kNoHandler);
            EXPECT_EQ(box.type & MB_ICONMASK, MB_ICONEXCLAMATION);
            EXPECT_EQ(box.type & MB_TYPEMASK, MB_OK);
        }
    });
}

// An opener that takes its time: the window's timer goes on ticking while it
// runs, and its answer is shown once it has ended.
TEST_F(LinkControlTest, TheWindowGoesOnWhileTheOpenerRunsAndItsAnswerComesLater) {
#ifdef _WIN32
    GTEST_SKIP() << "the Windows shell answers once the opener has started, never when it ends, "
                    "and refuses only without starting one: no opener's answer comes later";
#else
    const std::string hold = root_ + "/hold";
    ASSERT_EQ(mkfifo(hold.c_str(), 0600), 0);
    opener_->RefusesAfter("read line < '" + hold + "'");
    LinkDialog dialog;
    dialog.m_link.SetLinkUrl(kUrl);
    Run(dialog, [&] {
        TestLink& link = dialog.m_link;
        dialog.SetTimer(7, 5, nullptr);
        FrameworkTest::Click(&link);
        ASSERT_EQ(link.m_launches.Following(), 1u);
        const int ticksAtClick = dialog.ticks;
        EXPECT_TRUE(FrameworkTest::PumpUntil([&] { return dialog.ticks >= ticksAtClick + 10; }));
        EXPECT_EQ(link.m_launches.Following(), 1u) << "the opener still runs";
        EXPECT_TRUE(FrameworkTest::MessageBoxes().empty());

        const int opener = open(hold.c_str(), O_WRONLY);
        ASSERT_GE(opener, 0);
        ASSERT_EQ(write(opener, "go\n", 3), 3);
        close(opener);
        FrameworkTest::QueueMessageBoxAnswer(IDOK);
        WaitForAnswers(link);
        ASSERT_EQ(FrameworkTest::MessageBoxes().size(), 1u);
        EXPECT_EQ(FrameworkTest::MessageBoxes()[0].text, LinkErrorText(31));
        EXPECT_EQ(FrameworkTest::Beeps(), std::vector<UINT>{MB_ICONEXCLAMATION});
        dialog.KillTimer(7);
    });
#endif
}

TEST_F(LinkControlTest, AttachmentFillsAnEmptyAddressOrLabelFromTheOther) {
    LinkDialog dialog;
    dialog.attachCentred = true;
    dialog.beforeAttach = [](LinkDialog& d) {
        // m_centred has no window yet at this point, so the label is emptied through the dialog.
        // That gives the two directions: m_link has a label and no address, m_centred an address
        // and no label.
        d.GetDlgItem(kCentredLinkId)->SetWindowText("");
        d.m_centred.SetLinkUrl(kUrl);
    };
    Run(dialog, [&] {
        CString text;
        EXPECT_EQ(dialog.m_link.m_strLinkUrl, kLabel);
        dialog.m_link.GetWindowText(text);
        EXPECT_EQ(text, kLabel);
        dialog.m_centred.GetWindowText(text);
        EXPECT_EQ(text, kUrl);
    });
}

TEST_F(LinkControlTest, SetLinkUrlChangesTheTipRefitsAndShowsButKeepsTheLabel) {
    LinkDialog dialog;
    dialog.m_link.SetLinkUrl(kUrl);
    Run(dialog, [&] {
        TestLink& link = dialog.m_link;
        CString text;
        // The tip is registered as tool 1 of the link itself. Its text is the address, and its
        // rectangle is the client area as it was once attachment had fitted the control.
        link.m_tipLink.GetText(text, &link, 1);
        EXPECT_EQ(text, kUrl);
        CRect tool;
        ASSERT_TRUE(link.m_tipLink.GetToolRect(tool, &link, 1));
        EXPECT_EQ(tool, link.Client());

        // A label the host changes is not refitted by itself...
        const CRect before = link.Client();
        link.SetWindowText("a much longer label than the host name");
        EXPECT_EQ(link.Client(), before);
        // Hidden on purpose, so that the visibility check after SetLinkUrl shows that the call
        // brings the control back.
        link.ShowWindow(SW_HIDE);
        // ...but with the next address.
        link.SetLinkUrl("https://other.example/");
        EXPECT_GT(link.Client().Width(), before.Width());
        EXPECT_TRUE(link.IsWindowVisible());
        link.GetWindowText(text);
        EXPECT_EQ(text, "a much longer label than the host name");
        link.m_tipLink.GetText(text, &link, 1);
        EXPECT_EQ(text, "https://other.example/");
        ASSERT_TRUE(link.m_tipLink.GetToolRect(tool, &link, 1));
        EXPECT_EQ(tool, before) << "the tool keeps the rectangle of the attachment";
    });
}

TEST_F(LinkControlTest, ChangeLinkStyleRefusesAFlagBothRemovedAndAdded) {
    // The first half needs no window: flags can be changed before attachment. Removing
    // LINK_AUTOSIZE (0x4) from 0x15 and adding LINK_HOVER (0x2) gives 0x13.
    TestLink unattached;
    EXPECT_STREQ(unattached.GetRuntimeClass()->m_lpszClassName, "CHyperLink");
    EXPECT_TRUE(unattached.IsKindOf(RUNTIME_CLASS(CStatic)));
    EXPECT_EQ(unattached.m_dwLinkStyle, 0x15u);
    EXPECT_FALSE(unattached.ChangeLinkStyle(CHyperLink::LINK_HOVER, CHyperLink::LINK_HOVER));
    EXPECT_EQ(unattached.m_dwLinkStyle, 0x15u);
    EXPECT_TRUE(unattached.ChangeLinkStyle(CHyperLink::LINK_AUTOSIZE, CHyperLink::LINK_HOVER));
    EXPECT_EQ(unattached.m_dwLinkStyle, 0x13u);

    LinkDialog dialog;
    Run(dialog, [&] {
        TestLink& link = dialog.m_link;
        const auto underlined = [&] {
            LOGFONT lf{};
            link.GetFont()->GetLogFont(&lf);
            return lf.lfUnderline != 0;
        };
        ASSERT_NE(link.GetFont(), nullptr);
        EXPECT_TRUE(underlined());
        // One flag in both sets refuses the whole call, so neither the style nor the font may have
        // changed afterwards.
        EXPECT_FALSE(link.ChangeLinkStyle(CHyperLink::LINK_UNDERLINE | CHyperLink::LINK_HOVER,
                                          CHyperLink::LINK_UNDERLINE));
        EXPECT_EQ(link.m_dwLinkStyle, 0x15u);
        EXPECT_TRUE(underlined());
        // Not applied: the flags change, the font waits.
        EXPECT_TRUE(link.ChangeLinkStyle(CHyperLink::LINK_UNDERLINE, 0, FALSE));
        EXPECT_EQ(link.m_dwLinkStyle, 0x14u);
        EXPECT_TRUE(underlined());
        EXPECT_TRUE(link.ChangeLinkStyle(0, CHyperLink::LINK_UNDERLINE, TRUE));
        EXPECT_TRUE(underlined());
        link.ShowWindow(SW_HIDE);
        EXPECT_TRUE(link.ChangeLinkStyle(CHyperLink::LINK_UNDERLINE, 0, TRUE));
        EXPECT_FALSE(underlined());
        EXPECT_TRUE(link.IsWindowVisible()) << "a font change shows the control";
    });
}

TEST_F(LinkControlTest, LosingTheFocusEndsTheHoverButKeepsTheCapture) {
#ifdef _WIN32
    GTEST_SKIP() << "the system's leave tracking makes the pointer's leaving a movement of its "
                    "own, so a single movement outside cannot be delivered alone";
#endif
    LinkDialog dialog;
    dialog.beforeAttach = LikeTheMainWindow;
    Run(dialog, [&] {
        TestLink& link = dialog.m_link;
        FrameworkTest::Mouse(&link, WM_MOUSEMOVE, CPoint(2, 2));
        EXPECT_EQ(link.TextColour(), kRed);
        EXPECT_EQ(CWnd::GetCapture(), &link);
        FrameworkTest::Mouse(&link, WM_MOUSEMOVE, CPoint(3, 2));
        EXPECT_EQ(link.TextColour(), kRed) << "moving inside keeps the hover";

        link.SetFocus();
        dialog.OkButton()->SetFocus();
        EXPECT_EQ(link.TextColour(), kBlue);
        EXPECT_EQ(CWnd::GetCapture(), &link);
        // The next movement, even outside, starts a hover again...
        FrameworkTest::Mouse(&link, WM_MOUSEMOVE, CPoint(-30, -30));
        EXPECT_EQ(link.TextColour(), kRed);
        EXPECT_EQ(CWnd::GetCapture(), &link);
        // ...and the one after it ends it and lets the capture go.
        FrameworkTest::Mouse(&link, WM_MOUSEMOVE, CPoint(-30, -30));
        EXPECT_EQ(link.TextColour(), kBlue);
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
    });
}

TEST_F(LinkControlTest, TheFirstLinkWithoutNoHandCursorGivesEveryLinkTheHand) {
    // The cursor handle is shared by all links and outlives a dialog, so it is cleared here to
    // make the result independent of the tests that ran before.
    CHyperLink::s_hHandCursor = nullptr;  // as in a fresh process
    {
        LinkDialog dialog;
        dialog.m_link.ChangeLinkStyle(0, CHyperLink::LINK_NO_HAND_CURSOR);
        Run(dialog, [&] {
            FrameworkTest::Mouse(&dialog.m_link, WM_MOUSEMOVE, CPoint(2, 2));
            EXPECT_EQ(CHyperLink::s_hHandCursor, nullptr);
            EXPECT_FALSE(FrameworkTest::ShowsHandCursor(&dialog.m_link));
        });
    }
    LinkDialog dialog;
    // The second link lacks LINK_NO_HAND_CURSOR, so its attachment fills the shared handle. From
    // then on the first link shows the hand too, in spite of its flag.
    dialog.attachCentred = true;
    dialog.m_link.ChangeLinkStyle(0, CHyperLink::LINK_NO_HAND_CURSOR);
    Run(dialog, [&] {
        EXPECT_NE(CHyperLink::s_hHandCursor, nullptr);
        FrameworkTest::Mouse(&dialog.m_link, WM_MOUSEMOVE, CPoint(2, 2));
        EXPECT_TRUE(FrameworkTest::ShowsHandCursor(&dialog.m_link));
    });
}

TEST_F(LinkControlTest, AttachmentFitsTheControlToItsLabel) {
    LinkDialog dialog;
    dialog.attachCentred = true;
    CRect leftBefore, centredBefore;
    dialog.beforeAttach = [&](LinkDialog& d) {
        d.GetDlgItem(IDC_WEB_LINK)->GetWindowRect(leftBefore);
        d.ScreenToClient(leftBefore);
        d.GetDlgItem(kCentredLinkId)->GetWindowRect(centredBefore);
        d.ScreenToClient(centredBefore);
    };
    Run(dialog, [&] {
        for (TestLink* link : {&dialog.m_link, &dialog.m_centred}) {
            CString label;
            link->GetWindowText(label);
            CDC* dc = link->GetDC();
            CFont* previous = dc->SelectObject(link->GetFont());
            const CSize extent = dc->GetTextExtent(label);
            dc->SelectObject(previous);
            link->ReleaseDC(dc);
            // A centred label keeps its middle: the room it gives up is taken from both
            // sides alike, so an odd pixel of it stays.
            if (link == &dialog.m_centred) {
                EXPECT_GE(link->Client().Width(), extent.cx) << label;
                EXPECT_LE(link->Client().Width(), extent.cx + 1) << label;
            } else {
                EXPECT_EQ(link->Client().Width(), extent.cx) << label;
            }
            EXPECT_EQ(link->Client().Height(), extent.cy) << label;
        }
        EXPECT_EQ(dialog.m_link.InParent().TopLeft(), leftBefore.TopLeft());
        const CRect centred = dialog.m_centred.InParent();
        EXPECT_EQ(centred.top, centredBefore.top);
        EXPECT_NEAR(centred.left + centred.right, centredBefore.left + centredBefore.right, 1)
            << "the middle stays";
        EXPECT_LT(centred.Width(), centredBefore.Width());
    });
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // CTest lists the cases to register them one by one: no display for that.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    return FrameworkTest::WithApplication(argc, argv, [] { return RUN_ALL_TESTS(); });
}
