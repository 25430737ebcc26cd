// The global keys and the program's own windows, with the real dialog framework on a private
// Xvfb: our dialog gets ESC and Pause at once through the framework (and ESC never cancels it),
// a dialog of a second copy, whose keys another copy holds, gets each of them once, and ESC that
// another client hands on to our focused dialog does not cancel it.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <QApplication>
#include <string>
#include <vector>

#include "framework.h"
#include "keyboard_hook.h"
#include "test_seams.h"
#include "x11_user_message.h"
#include "xlib.h"
#include "dialog_template.h"
#include "qt_on_xvfb.h"
#include "x11_fixture.h"

namespace {

using namespace std::chrono_literals;
using x11test::RunCommand;

constexpr int kTemplateId = 9301;
constexpr char kTitle[] = "Own Keys Window";

class KeysDialog : public CDialog {
public:
    KeysDialog() : CDialog(kTemplateId) {}
    std::vector<UINT> m_received;

protected:
    afx_msg LRESULT OnStop(WPARAM, LPARAM) {
        m_received.push_back(UM_STOP);
        return 1;
    }
    afx_msg LRESULT OnPause(WPARAM, LPARAM) {
        m_received.push_back(UM_PAUSE);
        return 1;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(KeysDialog, CDialog)
ON_MESSAGE(UM_STOP, &KeysDialog::OnStop)
ON_MESSAGE(UM_PAUSE, &KeysDialog::OnPause)
END_MESSAGE_MAP()

class OwnWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterDialogTemplate(
            {kTemplateId,
             0,
             0,
             160,
             60,
             WS_POPUP | WS_CAPTION | WS_SYSMENU,
             0,
             kTitle,
             "MS Sans Serif",
             8,
             {{IDOK, ControlClass::Button, "OK", 55, 38, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP}}});
    }
    void TearDown() override {
        for (KeyboardHook* hook : m_hooks) RemoveKeyboardHook(hook);
        FrameworkTest::Reset();
    }

    // Runs the dialog with `whileOpen` inside its modal loop; then closes it with IDOK.
    INT_PTR RunDialog(KeysDialog& dialog, const std::function<void(KeysDialog&)>& whileOpen) {
        FrameworkTest::QueueModalAction([&](CDialog& open) {
            whileOpen(dialog);
            if (open.IsModalRunning()) open.EndDialog(IDOK);
        });
        return dialog.DoModal();
    }

    void Type(const std::string& key) {
        const auto typed =
            RunCommand({"xdotool", "key", key}, 10s, [] { FrameworkTest::PumpPending(); });
        EXPECT_TRUE(typed && typed->status == 0);
    }

    std::vector<KeyboardHook*> m_hooks;
};

TEST_F(OwnWindowTest, OurDialogGetsTheKeysAtOnceAndEscDoesNotCancelIt) {
    KeysDialog dialog;
    bool stillOpen = false;
    const INT_PTR result = RunDialog(dialog, [&](KeysDialog& open) {
        std::vector<HotkeyFailure> failures;
        KeyboardHook* hook = InstallKeyboardHook("OWN keys window", &failures);
        ASSERT_NE(hook, nullptr);
        m_hooks.push_back(hook);
        EXPECT_TRUE(failures.empty());

        Type("Escape");
        Type("Pause");
        EXPECT_TRUE(FrameworkTest::PumpUntil([&] { return open.m_received.size() >= 4; }, 10000));
        stillOpen = open.IsModalRunning();
    });

    EXPECT_EQ(dialog.m_received, (std::vector<UINT>{UM_STOP, UM_STOP, UM_PAUSE, UM_PAUSE}));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(result, IDOK);
}

// Sends our dialog a user-message client message, as another copy of the program would.
void SendUserMessage(CWnd& window, long message, long wParam) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(window.GetNativeWindowId());
    event.xclient.message_type = XInternAtom(display, kUserMessageAtomName, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = message;
    event.xclient.data.l[1] = wParam;
    event.xclient.data.l[2] = 1;
    XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
}

TEST_F(OwnWindowTest, AnotherCopysMessagesAreNeitherCommandsNorASecondPress) {
    KeysDialog dialog;
    bool stillOpen = false;
    RunDialog(dialog, [&](KeysDialog& open) {
        KeyboardHook* ours = InstallKeyboardHook(kTitle, nullptr);
        ASSERT_NE(ours, nullptr);
        m_hooks.push_back(ours);
        // Any client may send such a message; none but the keys' two messages may come from
        // it, and our hook hears the keys itself, so another copy's word of a press is the
        // second word of it.
        SendUserMessage(open, WM_COMMAND, IDCANCEL);
        SendUserMessage(open, UM_PAUSE, 1);
        Type("Pause");
        EXPECT_TRUE(FrameworkTest::PumpUntil([&] { return open.m_received.size() >= 2; }, 10000));
        EXPECT_FALSE(FrameworkTest::PumpUntil([&] { return open.m_received.size() > 2; }, 500));
        stillOpen = open.IsModalRunning();
    });

    // The press and the release of the one key typed.
    EXPECT_EQ(dialog.m_received, (std::vector<UINT>{UM_PAUSE, UM_PAUSE}));
    EXPECT_TRUE(stillOpen) << "a foreign WM_COMMAND closed the dialog";
}

// A copy started first holds the keys and has no window of that title itself, so it sends their
// messages to ours; ours listens to the keys as well and takes each press and release once.
TEST_F(OwnWindowTest, KeysAnotherCopyHoldsReachOurDialogOnce) {
    KeysDialog dialog;
    int offered = 0;  // messages the first copy sent on
    RunDialog(dialog, [&](KeysDialog& open) {
        KeyboardHook* first = InstallKeyboardHook(
            kTitle,
            [&offered](const std::string&, unsigned, std::uintptr_t, std::intptr_t) {
                ++offered;
                return false;
            },
            nullptr);
        ASSERT_NE(first, nullptr);
        m_hooks.push_back(first);
        std::vector<HotkeyFailure> failures;
        KeyboardHook* ours = InstallKeyboardHook(kTitle, &failures);
        ASSERT_NE(ours, nullptr);
        m_hooks.push_back(ours);
        EXPECT_EQ(failures.size(), 2u);

        Type("Pause");
        Type("Escape");
        EXPECT_TRUE(FrameworkTest::PumpUntil(
            [&] { return open.m_received.size() >= 4 && offered >= 4; }, 10000));
        // The other copy's messages, in the server by now, come while this is typed.
        Type("a");
    });

    EXPECT_EQ(offered, 4);

    EXPECT_EQ(dialog.m_received, (std::vector<UINT>{UM_PAUSE, UM_PAUSE, UM_STOP, UM_STOP}));
}

// Another client holds ESC and hands each press on to the window with the focus, as some
// desktops' shortcut daemons do. Our hook can only listen to ESC then, and our dialog, focused,
// gets the key twice: as the stop the listener makes of it, and as the key itself, which must not
// cancel the dialog.
TEST_F(OwnWindowTest, EscListenedToReachesOurFocusedDialogOnlyAsAStop) {
    x11test::XTargetWindow holder(VANTREL_XTARGET_PATH, "ESC holder", "50x50+600+10",
                                  {"--hold", "Escape", "--replay"});
    ASSERT_TRUE(holder.Ready());
    KeysDialog dialog;
    bool stillOpen = false;
    RunDialog(dialog, [&](KeysDialog& open) {
        std::vector<HotkeyFailure> failures;
        KeyboardHook* hook = InstallKeyboardHook(kTitle, &failures);
        ASSERT_NE(hook, nullptr);
        m_hooks.push_back(hook);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].keyName, "ESC");
        EXPECT_TRUE(failures[0].listened);

        const auto focus = RunCommand(
            {"xdotool", "windowfocus", "--sync", std::to_string(open.GetNativeWindowId())}, 10s,
            [] { FrameworkTest::PumpPending(); });
        ASSERT_TRUE(focus && focus->status == 0);
        Type("Escape");
        EXPECT_TRUE(FrameworkTest::PumpUntil([&] { return open.m_received.size() >= 2; }, 10000));
        // The holder took the press and handed it on; the marker shows both are through.
        EXPECT_TRUE(holder.Output().ReadLineMatching(x11test::StartsWith("key Escape"), 10s));
        Type("Pause");
        EXPECT_TRUE(FrameworkTest::PumpUntil([&] { return open.m_received.size() >= 4; }, 10000));
        stillOpen = open.IsModalRunning();
    });

    EXPECT_EQ(dialog.m_received, (std::vector<UINT>{UM_STOP, UM_STOP, UM_PAUSE, UM_PAUSE}));
    EXPECT_TRUE(stillOpen) << "ESC cancelled the dialog";
}

}  // namespace

int main(int argc, char** argv) {
    return x11test::RunQtTestsOnXvfb(argc, argv);
}
