// Where the backend paints no pixels, what a static's paint drew stands in for them: the
// colour and background its parent's reflected answer set, and the control's own font.
#include "framework_fixture.h"
#include "headless_seams.h"

namespace {

std::vector<HeadlessTest::DrawnText> Repainted(CWnd& wnd) {
    wnd.Invalidate();
    wnd.UpdateWindow();
    return HeadlessTest::LastPaint(&wnd);
}

TEST_F(FrameworkGui, AStaticsPaintDrawsItsTextInTheReflectedColourAndItsOwnFont) {
    CTestDlg dlg;
    dlg.RunWith([](CTestDlg& d) {
        CProbe& probe = d.m_probe;
        std::vector<HeadlessTest::DrawnText> drawn = Repainted(probe);
        EXPECT_GT(probe.ctlColorCalls, 0);  // asked even when it does not answer
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].text, "IIIIIIII");
        EXPECT_EQ(drawn[0].colour, RGB(0, 0, 0));
        EXPECT_FALSE(drawn[0].transparent);
        EXPECT_FALSE(drawn[0].hollowBackground);
        LOGFONT lf;
        ASSERT_EQ(probe.GetFont()->GetLogFont(&lf), static_cast<int>(sizeof(LOGFONT)));
        EXPECT_EQ(drawn[0].font.lfHeight, lf.lfHeight);
        EXPECT_EQ(drawn[0].font.lfUnderline, 0);

        probe.answerColour = true;
        drawn = Repainted(probe);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].colour, probe.colour);
        EXPECT_TRUE(drawn[0].transparent);
        EXPECT_TRUE(drawn[0].hollowBackground);

        lf.lfUnderline = 1;
        CFont underlined;
        ASSERT_TRUE(underlined.CreateFontIndirect(&lf));
        probe.SetFont(&underlined, TRUE);
        drawn = Repainted(probe);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].font.lfUnderline, 1);
        EXPECT_EQ(drawn[0].font.lfHeight, lf.lfHeight);
        probe.SetFont(nullptr, FALSE);  // before `underlined` goes

        // A disabled static is drawn as disabled.
        probe.EnableWindow(FALSE);
        drawn = Repainted(probe);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_FALSE(drawn[0].enabled);
    });
}

}  // namespace
