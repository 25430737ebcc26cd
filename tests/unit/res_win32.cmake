# The program's Windows resources, read back at run time by a program linked with them.
if(WIN32)
  vantrel_test(NAME res_win32_test LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/res_win32_test.cpp ${CMAKE_CURRENT_LIST_DIR}/res_win32_test.rc
    LIBS vantrel_win32_res vantrel_res vantrel_version version ole32 windowscodecs GTest::gtest_main)
  target_include_directories(res_win32_test PRIVATE ${PROJECT_SOURCE_DIR}/res)
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/res_win32_test.rc PROPERTIES
    INCLUDE_DIRECTORIES ${PROJECT_SOURCE_DIR}/res
    OBJECT_DEPENDS "${PROJECT_SOURCE_DIR}/res/vantrel-32.png;${PROJECT_SOURCE_DIR}/res/vantrel-16.png")
endif()
