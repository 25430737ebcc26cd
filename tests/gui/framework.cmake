# The dialog framework on its backend's real windows: dispatch, pre-translation, modal
# loops, data exchange, controls. Qt offscreen on Linux; the Win32 backend under Wine in the
# Windows builds. Boxes and file dialogs scripted except where a test drives the real one.
if(VANTREL_BUILD_GUI)
  set(_here ${CMAKE_CURRENT_LIST_DIR})
  if(WIN32)
    set(_toolkit)
    set(_env)
  else()
    set(_toolkit Qt6::Widgets)
    set(_env ENV QT_QPA_PLATFORM=offscreen)
  endif()
  vantrel_test(NAME framework_gui LABEL gui
    SOURCES ${_here}/framework_fixture.cpp ${_here}/framework_dialog_test.cpp
            ${_here}/framework_controls_test.cpp
    LIBS vantrel_testing ${_toolkit}
    ${_env}
    TIMEOUT 180)
endif()

# The same cases on the headless recording backend (tests/backend): no display, so in the unit
# group. The program's name is the test's file name: the same as above, in a folder of its own.
if(TARGET vantrel_testing_headless)
  # Its paints draw no pixels: what they drew stands in (recorded_paint_test.cpp).
  vantrel_test(NAME framework_gui_headless LABEL unit
    SOURCES ${_here}/framework_fixture.cpp ${_here}/framework_dialog_test.cpp
            ${_here}/framework_controls_test.cpp
            ${PROJECT_SOURCE_DIR}/tests/backend/recorded_paint_test.cpp
    LIBS vantrel_testing_headless
    TIMEOUT 180)
  target_include_directories(framework_gui_headless PRIVATE ${_here})
  target_compile_definitions(framework_gui_headless PRIVATE VANTREL_HEADLESS_BACKEND)
  set_target_properties(framework_gui_headless PROPERTIES OUTPUT_NAME framework_gui
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/headless)
endif()
