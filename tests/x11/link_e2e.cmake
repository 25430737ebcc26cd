# The main window's link and help in the real program under Xvfb, opening
# through stand-in programs placed first on PATH, beside the test client.
if(TARGET vantrel AND NOT WIN32)
  find_package(X11 REQUIRED)
  vantrel_test(NAME link_e2e_test LABEL x11 TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/link_e2e_test.cpp
    LIBS vantrel_res X11::X11 GTest::gtest_main)
  target_compile_definitions(link_e2e_test PRIVATE
    VANTREL_PROGRAM_PATH="$<TARGET_FILE:vantrel>"
    VANTREL_XTARGET_PATH="$<TARGET_FILE:vantrel_xtarget>")
  add_dependencies(link_e2e_test vantrel vantrel_xtarget)
endif()
