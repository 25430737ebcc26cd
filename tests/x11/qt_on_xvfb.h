// The main of a test program whose cases run Qt windows on a private Xvfb of their own.
#pragma once

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <QApplication>

#include "x11_fixture.h"

namespace x11test {

inline int RunQtTestsOnXvfb(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // CTest lists the cases to register them one by one: no display for that.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    // The display comes first: the GUI connects to it.
    XvfbServer xvfb;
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

}  // namespace x11test
