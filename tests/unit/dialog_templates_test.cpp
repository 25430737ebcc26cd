// The framework's template registry and the program's registration of its dialogs.
#include <gtest/gtest.h>

#include <algorithm>

#include "dialog_template.h"
#include "program_dialogs.h"
#include "resource.h"
#include "styles.h"

namespace {

bool HasControl(const DialogTemplate& t, int id) {
    return std::any_of(t.controls.begin(), t.controls.end(),
                       [id](const ControlTemplate& c) { return c.id == id; });
}

// The framework brings no templates of its own: the program's dialogs are there once it
// has registered them, with the controls the code addresses.
TEST(DialogTemplates, TheProgramsDialogsAreThereOnceItRegistersThem) {
    EXPECT_EQ(FindDialogTemplate(IDD_MAIN_DIALOG), nullptr);
    EXPECT_EQ(FindDialogTemplate(IDD_ABOUTBOX), nullptr);

    RegisterProgramDialogs();

    const DialogTemplate* main = FindDialogTemplate(IDD_MAIN_DIALOG);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->id, IDD_MAIN_DIALOG);
    for (int id : {IDOK, IDCANCEL, IDC_POINT_LIST, IDC_SAVE, IDC_LOAD, IDC_WEB_LINK}) {
        EXPECT_TRUE(HasControl(*main, id)) << "main window control " << id;
    }
    const DialogTemplate* about = FindDialogTemplate(IDD_ABOUTBOX);
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(HasControl(*about, IDOK));

    // Again, as each test that makes the program's dialogs does: the same templates.
    RegisterProgramDialogs();
    EXPECT_EQ(FindDialogTemplate(IDD_MAIN_DIALOG), main);
    EXPECT_EQ(FindDialogTemplate(IDD_MAIN_DIALOG)->controls.size(), main->controls.size());
}

TEST(DialogTemplates, ATemplateRegisteredUnderAnIdInUseReplacesTheFirst) {
    constexpr int kId = 9100;
    EXPECT_EQ(FindDialogTemplate(kId), nullptr);
    RegisterDialogTemplate({kId, 0, 0, 100, 50, WS_POPUP | WS_CAPTION, 0, "First", "", 8,
                            {{IDOK, ControlClass::Button, "OK", 5, 5, 50, 14, BS_DEFPUSHBUTTON}}});
    RegisterDialogTemplate({kId, 0, 0, 120, 60, WS_POPUP, 0, "Second", "", 8, {}});
    const DialogTemplate* t = FindDialogTemplate(kId);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->caption, "Second");
    EXPECT_EQ(t->cx, 120);
    EXPECT_TRUE(t->controls.empty());
    EXPECT_EQ(FindDialogTemplate(kId + 1), nullptr);
}

}  // namespace
