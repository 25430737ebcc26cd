// Between the portable half of the testing library and a backend's half.
#pragma once

#include <functional>

class CDialog;

namespace testing_internal {

// Puts the portable seams back to normal (the modal actions too) and makes
// sure the framework's hooks are filled.
void ResetPortableSeams();
// Fills the framework's hooks, once.
void InstallHooks();

// Backend half: `action`, made to wait until its dialog is up and active, as
// a user would meet it.
std::function<void(CDialog&)> WhenShown(std::function<void(CDialog&)> action);

}  // namespace testing_internal
