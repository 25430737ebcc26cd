// The global keys and the program's own windows, with the real dialog framework on a private
// Xvfb: our dialog gets ESC and Pause at once through the framework (and ESC never cancels it),
// and a dialog of a second copy, whose keys another copy holds, gets them as X client messages.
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

TEST_F(OwnWindowTest, AnotherCopysKeysReachOurDialogAsClientMessages) {
    KeysDialog dialog;
    bool stillOpen = false;
    RunDialog(dialog, [&](KeysDialog& open) {
        // The copy started first holds the keys and has no window of that title itself.
        KeyboardHook* first = InstallKeyboardHook(
            kTitle,
            [](const std::string&, unsigned, std::uintptr_t, std::intptr_t) { return false; },
            nullptr);
        ASSERT_NE(first, nullptr);
        m_hooks.push_back(first);
        std::vector<HotkeyFailure> failures;
        KeyboardHook* ours = InstallKeyboardHook(kTitle, &failures);
        ASSERT_NE(ours, nullptr);
        m_hooks.push_back(ours);
        EXPECT_EQ(failures.size(), 2u);

        // Any client may send such a message; only the keys' two messages are taken from it.
        Display* display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = static_cast<Window>(open.GetNativeWindowId());
        event.xclient.message_type = XInternAtom(display, kUserMessageAtomName, False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = WM_COMMAND;
        event.xclient.data.l[1] = IDCANCEL;
        XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
        XSync(display, False);
        XCloseDisplay(display);

        Type("Pause");
        EXPECT_TRUE(FrameworkTest::PumpUntil([&] { return open.m_received.size() >= 2; }, 10000));
        stillOpen = open.IsModalRunning();
    });

    EXPECT_EQ(dialog.m_received, (std::vector<UINT>{UM_PAUSE, UM_PAUSE}));
    EXPECT_TRUE(stillOpen) << "a foreign WM_COMMAND closed the dialog";
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // CTest lists the cases to register them one by one: no display for that.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    // The display comes first: the GUI connects to it.
    x11test::XvfbServer xvfb;
    if (!xvfb.Running()) {
        fprintf(stderr, "cannot start Xvfb\n");
        return 1;
    }
    setenv("DISPLAY", xvfb.Name().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // No session bus here; Qt's failed attempt at one leaks inside libdbus.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
