# The framework's template registry, filled with the program's dialogs (no window).
vantrel_test(NAME dialog_templates_unit LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialog_templates_test.cpp
  LIBS vantrel_res GTest::gtest_main)
