/*
 * Gives the time from the seam's fixed clock when set, else from the system's.
 */
#include "clock.h"

#include <chrono>

#include "seam_state.h"

std::int64_t CTime::GetCurrentTime() {
    if (const auto fixed = seams::Clock()) return *fixed;
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}
