// Wall-clock time in whole seconds, behind a seam that tests set by hand
// (FrameworkTest::SetClock in the testing library).
#pragma once

#include <cstdint>

#include "wintypes.h"  // on Windows: without the system's GetCurrentTime macro

class CTime {
public:
    // Whole seconds since 1970-01-01 UTC; the test clock when one is set.
    static std::int64_t GetCurrentTime();
};
