# The command line and the remembered point-file folder: portable modules of
# ui/ (the latter writes through the platform's file replacement), so their
# tests need no display.
vantrel_test(NAME ui_command_line_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui_command_line_test.cpp
  LIBS vantrel_cmdline GTest::gtest_main)
# The version it prints must follow the project's, and the manual page its options.
target_compile_definitions(ui_command_line_test PRIVATE
                           VANTREL_EXPECTED_VERSION="${PROJECT_VERSION}"
                           VANTREL_MAN_PAGE="${PROJECT_SOURCE_DIR}/res/linux/vantrel.1")

vantrel_test(NAME ui_last_folder_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui_last_folder_test.cpp
  LIBS vantrel_last_folder GTest::gtest_main)
