# The pointer, buttons and global keys on a private Xvfb, observed by another program's window.
if(VANTREL_BUILD_GUI AND NOT WIN32)
  find_package(X11 REQUIRED)
  find_package(Qt6 REQUIRED COMPONENTS Widgets)

  # The "other program" of these tests, and of the end-to-end tests of the whole program.
  add_executable(vantrel_xtarget ${CMAKE_CURRENT_LIST_DIR}/xtarget.cpp)
  target_include_directories(vantrel_xtarget PRIVATE ${PROJECT_SOURCE_DIR}/platform/input/x11)
  target_link_libraries(vantrel_xtarget PRIVATE X11::X11)

  vantrel_test(NAME x11_pointer_test LABEL x11
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/x11_pointer_test.cpp
    LIBS vantrel_input GTest::gtest_main)
  vantrel_test(NAME x11_hotkey_test LABEL x11
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/x11_hotkey_test.cpp
    LIBS vantrel_input X11::X11 Qt6::Core)
  set(x11_input_tests x11_pointer_test x11_hotkey_test)
  # Our own windows, through the dialog framework on Qt's X connection.
  vantrel_test(NAME x11_own_window_test LABEL x11
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/x11_own_window_test.cpp
    LIBS vantrel_input vantrel_testing X11::X11 Qt6::Widgets)
  list(APPEND x11_input_tests x11_own_window_test)
  foreach(test ${x11_input_tests})
    target_compile_definitions(${test} PRIVATE
      VANTREL_XTARGET_PATH="$<TARGET_FILE:vantrel_xtarget>")
    target_include_directories(${test} PRIVATE ${PROJECT_SOURCE_DIR}/platform/input/x11)
    add_dependencies(${test} vantrel_xtarget)
  endforeach()
endif()
