# The main window on the framework's backend: Qt offscreen on Linux, Win32 under Wine.
if(VANTREL_BUILD_GUI)
  set(_here ${CMAKE_CURRENT_LIST_DIR})
  if(WIN32)
    vantrel_test(NAME ui_main_dlg_test LABEL gui
      SOURCES ${_here}/ui_main_dlg_test.cpp ${_here}/opener_stand_in.cpp
              ${_here}/opener_stand_in_win32.cpp
      LIBS vantrel_ui vantrel_testing vantrel_doubles vantrel_win32_base)
    add_dependencies(ui_main_dlg_test vantrel_opener_stand_in)
  else()
    vantrel_test(NAME ui_main_dlg_test LABEL gui
      SOURCES ${_here}/ui_main_dlg_test.cpp ${_here}/opener_stand_in.cpp
              ${_here}/opener_stand_in_posix.cpp
      LIBS vantrel_ui vantrel_testing vantrel_doubles Qt6::Widgets
      ENV QT_QPA_PLATFORM=offscreen)
  endif()
  # The help ships beside the program, so F1 has a page to open beside the test's.
  add_custom_command(TARGET ui_main_dlg_test POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/res/vantrel.html
                             $<TARGET_FILE_DIR:ui_main_dlg_test>/ui_main_dlg_test.html)
endif()

# The same cases on the headless recording backend (tests/backend), with the main window
# built a second time over it; no display, so in the unit group.
if(TARGET vantrel_testing_headless)
  vantrel_test(NAME ui_main_dlg_test_headless LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui_main_dlg_test.cpp ${CMAKE_CURRENT_LIST_DIR}/opener_stand_in.cpp
            ${CMAKE_CURRENT_LIST_DIR}/opener_stand_in_posix.cpp
    LIBS vantrel_ui_headless vantrel_testing_headless vantrel_doubles)
  target_compile_definitions(ui_main_dlg_test_headless PRIVATE VANTREL_HEADLESS_BACKEND)
  set_target_properties(ui_main_dlg_test_headless PROPERTIES OUTPUT_NAME ui_main_dlg_test
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/headless)
endif()
