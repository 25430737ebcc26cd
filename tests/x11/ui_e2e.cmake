# The main window's end-to-end cases (tests/e2e) with the native program under Xvfb beside the
# test client, bare and under openbox: every case is a test of its own, e2e.<desktop>.<case>.
if(TARGET vantrel)
  find_package(X11 REQUIRED)
  set(_e2e ${CMAKE_CURRENT_LIST_DIR}/../e2e)
  vantrel_test(NAME e2e LABEL x11 TIMEOUT 180
    SOURCES ${_e2e}/main_window_cases.cpp ${_e2e}/desktop.cpp ${_e2e}/x11_desktop.cpp
    LIBS vantrel_res X11::X11 ENV VANTREL_SCREENSHOT_DIR=${CMAKE_BINARY_DIR})
  target_include_directories(e2e PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_compile_definitions(e2e PRIVATE
    VANTREL_XTARGET_PATH="$<TARGET_FILE:vantrel_xtarget>"
    VANTREL_PROGRAM_PATH="$<TARGET_FILE:vantrel>")
  add_dependencies(e2e vantrel vantrel_xtarget)
endif()

# What the table does not hold: a second copy of the program, and typing into a setting box.
if(TARGET vantrel)
  find_package(X11 REQUIRED)
  vantrel_test(NAME ui_e2e_test LABEL x11 TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui_e2e_test.cpp
    LIBS vantrel_res X11::X11 GTest::gtest_main)
  target_compile_definitions(ui_e2e_test PRIVATE
    VANTREL_XTARGET_PATH="$<TARGET_FILE:vantrel_xtarget>"
    VANTREL_PROGRAM_PATH="$<TARGET_FILE:vantrel>")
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
