// For gui tests that replace the desktop's opener with a stand-in: the environment it is
// found through, and a skip where no such stand-in exists.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

inline void SetEnv(const char* name, const std::string& value) {
#ifdef _WIN32
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

// The desktop's opener stands in as a shell script on PATH: POSIX desktops only.
#ifdef _WIN32
#define SKIP_WITHOUT_POSIX_OPENER() \
    GTEST_SKIP() << "the stand-in opener is a script on PATH; Windows opens through the shell"
#else
#define SKIP_WITHOUT_POSIX_OPENER() (void)0
#endif
