// Beeps of a Win32 test program, told to the seams (beep_recorder_win32.cpp).
#pragma once

namespace testing_internal {

// From now on the program's MessageBeep calls are recorded, not sounded; false when its
// import could not be found.
bool RecordBeeps();

}  // namespace testing_internal
