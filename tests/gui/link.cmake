# The link control on the framework's backend: Qt offscreen on Linux, Win32 under Wine.
if(VANTREL_BUILD_GUI)
  set(_here ${CMAKE_CURRENT_LIST_DIR})
  if(WIN32)
    vantrel_test(NAME link_gui LABEL gui
      SOURCES ${_here}/link_control_test.cpp ${_here}/opener_stand_in.cpp
              ${_here}/opener_stand_in_win32.cpp
      LIBS vantrel_link vantrel_testing vantrel_win32_base)
    add_dependencies(link_gui vantrel_opener_stand_in)
  else()
    vantrel_test(NAME link_gui LABEL gui
      SOURCES ${_here}/link_control_test.cpp ${_here}/opener_stand_in.cpp
              ${_here}/opener_stand_in_posix.cpp
      LIBS vantrel_link vantrel_testing Qt6::Widgets
      ENV QT_QPA_PLATFORM=offscreen)
  endif()
endif()

# The same cases on the headless recording backend (tests/backend), with the link control
# built a second time over it; no display, so in the unit group.
if(TARGET vantrel_testing_headless)
  vantrel_test(NAME link_gui_headless LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/link_control_test.cpp ${CMAKE_CURRENT_LIST_DIR}/opener_stand_in.cpp
            ${CMAKE_CURRENT_LIST_DIR}/opener_stand_in_posix.cpp
    LIBS vantrel_link_headless vantrel_testing_headless)
  target_compile_definitions(link_gui_headless PRIVATE VANTREL_HEADLESS_BACKEND)
  set_target_properties(link_gui_headless PROPERTIES OUTPUT_NAME link_gui
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/headless)
endif()
