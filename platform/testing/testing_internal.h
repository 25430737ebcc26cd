// Between the two halves of the testing library.
#pragma once

#include <functional>

class CDialog;

namespace testing_internal {

// Puts the portable seams back to normal and makes sure the framework's hooks are filled.
void ResetPortableSeams();
// Fills the framework's hooks, once.
void InstallHooks();
// The next queued modal action, or an empty one (the backend half keeps the queue).
std::function<void(CDialog&)> TakeModalAction();

}  // namespace testing_internal
