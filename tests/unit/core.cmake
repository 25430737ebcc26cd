vantrel_test(NAME core_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/core_point_table_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/core_run_controller_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/core_point_file_test.cpp
  LIBS vantrel_core vantrel_os vantrel_doubles GTest::gtest_main)
