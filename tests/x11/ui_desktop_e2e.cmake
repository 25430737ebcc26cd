# The whole program among other clients of the desktop: a window manager, a program holding
# ESC, signals during a run, points off the screen.
if(TARGET vantrel)
  find_package(X11 REQUIRED)
  vantrel_test(NAME ui_desktop_e2e_test LABEL x11 TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui_desktop_e2e_test.cpp
    LIBS vantrel_res X11::X11 GTest::gtest_main)
  target_compile_definitions(ui_desktop_e2e_test PRIVATE
    VANTREL_XTARGET_PATH="$<TARGET_FILE:vantrel_xtarget>"
    VANTREL_PROGRAM_PATH="$<TARGET_FILE:vantrel>")
  add_dependencies(ui_desktop_e2e_test vantrel vantrel_xtarget)
endif()
