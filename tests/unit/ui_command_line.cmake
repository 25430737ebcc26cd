# The command line and the remembered point-file folder: portable modules of
# ui/ on the standard library alone, so their tests need no display.
# The two libraries are made here until ui/ builds them itself.
if(NOT TARGET vantrel_cmdline)
  add_library(vantrel_cmdline STATIC ${VANTREL_ROOT}/ui/command_line.cpp)
  target_include_directories(vantrel_cmdline PUBLIC ${VANTREL_ROOT})
endif()
if(NOT TARGET vantrel_last_folder)
  add_library(vantrel_last_folder STATIC ${VANTREL_ROOT}/ui/last_folder.cpp)
  target_include_directories(vantrel_last_folder PUBLIC ${VANTREL_ROOT})
endif()

vantrel_test(NAME ui_command_line_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui_command_line_test.cpp
  LIBS vantrel_cmdline GTest::gtest_main)
# The version it prints must follow the project's, and the manual page its options.
target_compile_definitions(ui_command_line_test PRIVATE
                           VANTREL_EXPECTED_VERSION="${PROJECT_VERSION}"
                           VANTREL_MAN_PAGE="${VANTREL_ROOT}/res/linux/vantrel.1")

vantrel_test(NAME ui_last_folder_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui_last_folder_test.cpp
  LIBS vantrel_last_folder GTest::gtest_main)
