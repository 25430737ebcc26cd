# The pointer, buttons and global keys on a private Xvfb, observed by another program's window.
if(TARGET vantrel_x11)
  find_package(X11 REQUIRED)

  # The "other program" of these tests, and of the end-to-end tests of the whole program.
  add_executable(vantrel_xtarget ${CMAKE_CURRENT_LIST_DIR}/xtarget.cpp)
  target_include_directories(vantrel_xtarget PRIVATE ${VANTREL_ROOT})
  target_link_libraries(vantrel_xtarget PRIVATE X11::X11)

  vantrel_test(NAME x11_pointer_test LABEL x11
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/x11_pointer_test.cpp
    LIBS vantrel_x11 GTest::gtest_main)
  vantrel_test(NAME x11_hotkey_test LABEL x11
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/x11_hotkey_test.cpp
    LIBS vantrel_x11)
  set(x11_input_tests x11_pointer_test x11_hotkey_test)
  # Our own windows, through the dialog framework on Qt's X connection.
  if(TARGET vantrel_framework)
    vantrel_test(NAME x11_own_window_test LABEL x11
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/x11_own_window_test.cpp
      LIBS vantrel_x11 vantrel_framework)
    list(APPEND x11_input_tests x11_own_window_test)
  endif()
  foreach(test ${x11_input_tests})
    target_compile_definitions(${test} PRIVATE
      VANTREL_XTARGET_PATH="$<TARGET_FILE:vantrel_xtarget>")
    add_dependencies(${test} vantrel_xtarget)
  endforeach()
endif()
