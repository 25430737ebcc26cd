// The link control's hover capture on a real display: the framework and the link on a private
// Xvfb, the pointer moved and clicked with xdotool, another program's window beside it. The
// capture must leave the pointer to everybody else (a message box's button, another program)
// and still tell the link when the pointer has left it.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <optional>
#include <string>

#include "dialog_template.h"
#include "framework.h"
#include "hyperlink.h"
#include "qt_access.h"
#include "test_seams.h"
#include "qt_on_xvfb.h"
#include "x11_fixture.h"

namespace {

using namespace std::chrono_literals;
using x11test::RunCommand;
using x11test::StartsWith;
using x11test::XTargetWindow;

constexpr int kTemplateId = 9401;
constexpr int kLinkId = 1401;

class TestLink : public CHyperLink {
public:
    bool Hovering() const { return m_bHovering != FALSE; }
};

class LinkDialog : public CDialog {
public:
    LinkDialog() : CDialog(kTemplateId) {}
    TestLink m_link;

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, kLinkId, m_link);
    }
};

void Pump() {
    FrameworkTest::PumpPending();
}

bool Run(const std::vector<std::string>& argv) {
    const auto r = RunCommand(argv, 10s, Pump);
    return r && r->status == 0;
}

bool MoveTo(const QPoint& p) {
    return Run(x11test::SyncMoveTo(p.x(), p.y()));
}

bool ClickAt(const QPoint& p) {
    return Run(x11test::SyncMoveTo(p.x(), p.y(), {"click", "1"}));
}

class LinkCaptureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterDialogTemplate(
            {kTemplateId,
             0,
             0,
             200,
             80,
             WS_POPUP | WS_CAPTION | WS_SYSMENU,
             0,
             "Link capture",
             "MS Sans Serif",
             8,
             {{kLinkId, ControlClass::Static, "vantrel.example.org", 10, 10, 120, 8, SS_LEFT},
              {IDOK, ControlClass::Button, "OK", 10, 50, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP}}});
    }
    void SetUp() override {
        // The other program, in the top left corner; the dialog opens in the middle.
        m_target = std::make_unique<XTargetWindow>(VANTREL_XTARGET_PATH, "Target", "200x150+0+0");
        ASSERT_TRUE(m_target->Ready());
    }
    void TearDown() override { FrameworkTest::Reset(); }

    // Runs `whileOpen` inside the dialog's modal loop, then closes it.
    void RunDialog(LinkDialog& dialog, const std::function<void(LinkDialog&)>& whileOpen) {
        FrameworkTest::QueueModalAction([&](CDialog& open) {
            QWidget* widget = QtWidgetOf(&open);
            ASSERT_TRUE(FrameworkTest::PumpUntil(
                [&] { return widget->windowHandle() && widget->windowHandle()->isExposed(); },
                10000));
            whileOpen(dialog);
            if (open.IsModalRunning()) open.EndDialog(IDOK);
        });
        dialog.DoModal();
    }

    // Clicks the middle of the target and waits until it reports the press.
    void ClickTheTarget() {
        const QPoint middle(100, 75);
        ASSERT_TRUE(ClickAt(middle));
        const auto press = m_target->Output().ReadLineMatching(StartsWith("press "), 10s, Pump);
        ASSERT_TRUE(press) << "the click never reached the other program";
        EXPECT_EQ(*press, "press 1 100 75");
    }

    // The link hovered, holding the capture, with the pointer on it. Each call goes to a
    // point of its own: Qt drops a movement to the very place it last saw the pointer at.
    void HoverOver(TestLink& link) {
        CRect r;
        link.GetWindowRect(r);
        ASSERT_TRUE(MoveTo(QPoint(r.left + 5 + 7 * m_hovers++, (r.top + r.bottom) / 2)));
        ASSERT_TRUE(FrameworkTest::PumpUntil([&] { return link.Hovering(); }, 10000));
        EXPECT_EQ(CWnd::GetCapture(), &link);
    }

    static bool HoverEnded(TestLink& link) {
        return FrameworkTest::PumpUntil(
            [&] { return !link.Hovering() && CWnd::GetCapture() == nullptr; }, 10000);
    }

    std::unique_ptr<XTargetWindow> m_target;
    int m_hovers = 0;
};

TEST_F(LinkCaptureTest, TheHoverEndsWhereverThePointerGoesAndOtherProgramsKeepTheirClicks) {
    LinkDialog dialog;
    RunDialog(dialog, [&](LinkDialog& open) {
        TestLink& link = open.m_link;
        CRect dialogRect;
        open.GetWindowRect(dialogRect);
        const QPoint besideTheLink(dialogRect.right - 10, dialogRect.bottom - 10);
        // Onto the dialog beside the link: our own window hears the movement.
        HoverOver(link);
        ASSERT_TRUE(MoveTo(besideTheLink));
        EXPECT_TRUE(HoverEnded(link)) << "moving onto the dialog";
        // Straight out onto another program's window, which gets the click.
        HoverOver(link);
        ClickTheTarget();
        EXPECT_TRUE(HoverEnded(link)) << "leaving for another program";
        // A focus change ends the hover but keeps the capture, so leaving the link now
        // starts a hover again; leaving the dialog as well, on the way out, ends it.
        HoverOver(link);
        link.SetFocus();
        open.GetDlgItem(IDOK)->SetFocus();
        ASSERT_FALSE(link.Hovering());
        ASSERT_EQ(CWnd::GetCapture(), &link);
        ClickTheTarget();
        EXPECT_TRUE(HoverEnded(link)) << "leaving the dialog";
    });
}

TEST_F(LinkCaptureTest, WhileTheLinkHoldsTheCaptureABoxTakesAClickOnItsButton) {
    LinkDialog dialog;
    RunDialog(dialog, [&](LinkDialog& open) {
        TestLink& link = open.m_link;
        HoverOver(link);
        // The box's OK is clicked from inside the box's own loop; if the click does not
        // reach it, the box is closed by hand so the test can report it.
        bool clicked = false;
        QTimer::singleShot(0, [&] {
            QPointer<QMessageBox> box;
            FrameworkTest::PumpUntil([&] {
                box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                return box && box->windowHandle() != nullptr && box->windowHandle()->isExposed();
            });
            QAbstractButton* ok = box ? box->button(QMessageBox::Ok) : nullptr;
            if (ok == nullptr) {
                ADD_FAILURE() << "no box with an OK button";
                if (box) box->done(QMessageBox::Cancel);
                return;
            }
            EXPECT_TRUE(ClickAt(ok->mapToGlobal(ok->rect().center())));
            clicked =
                FrameworkTest::PumpUntil([&] { return box.isNull() || !box->isVisible(); }, 10000);
            if (!clicked && box) box->done(QMessageBox::Cancel);
        });
        EXPECT_EQ(AfxMessageBox("Opened?", MB_OK), IDOK);
        EXPECT_TRUE(clicked) << "the click on the box's OK never reached it";
        // The box ended the capture, so no later click of ours goes to the link, and the
        // pointer still belongs to everybody.
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
        ClickTheTarget();
    });
}

}  // namespace

int main(int argc, char** argv) {
    return x11test::RunQtTestsOnXvfb(argc, argv);
}
