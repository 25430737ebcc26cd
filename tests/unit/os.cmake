# Replacing a file in one step, with real files in a temporary folder.
if(NOT WIN32)
  vantrel_test(NAME os_file_replacement_test LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/os_file_replacement_test.cpp
    LIBS vantrel_os GTest::gtest_main)
endif()
