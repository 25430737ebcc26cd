# The dialog framework's rules that need no window: number reading, list
# order, dialog units, timer periods and deadlines, names and paths, strings.
if(VANTREL_BUILD_GUI)
  vantrel_test(NAME framework_unit LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/framework_rules_test.cpp
    LIBS vantrel_framework GTest::gtest_main)
endif()
