# The whole program under Xvfb beside the test client, bare and under openbox.
if(TARGET vantrel)
  find_package(X11 REQUIRED)
  vantrel_test(NAME ui_e2e_test LABEL x11 TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui_e2e_test.cpp
    LIBS vantrel_res X11::X11 GTest::gtest_main)
  target_compile_definitions(ui_e2e_test PRIVATE
    VANTREL_XTARGET_PATH="$<TARGET_FILE:vantrel_xtarget>"
    VANTREL_PROGRAM_PATH="$<TARGET_FILE:vantrel>"
    VANTREL_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}")
  add_dependencies(ui_e2e_test vantrel vantrel_xtarget)
endif()

# The command line of the real program: a point file run at once.
if(TARGET vantrel)
  vantrel_test(NAME cli_e2e_test LABEL x11 TIMEOUT 120
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/cli_e2e_test.cpp
    LIBS vantrel_res vantrel_version X11::X11 GTest::gtest_main)
  target_compile_definitions(cli_e2e_test PRIVATE
    VANTREL_XTARGET_PATH="$<TARGET_FILE:vantrel_xtarget>"
    VANTREL_PROGRAM_PATH="$<TARGET_FILE:vantrel>")
  add_dependencies(cli_e2e_test vantrel vantrel_xtarget)
endif()
