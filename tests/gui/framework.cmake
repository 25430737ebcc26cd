# The dialog framework on Qt, offscreen: dispatch, pre-translation, modal
# loops, data exchange, controls. Real widgets; boxes and file dialogs scripted
# except where a test drives the real one.
if(VANTREL_BUILD_GUI AND NOT WIN32)
  set(_here ${CMAKE_CURRENT_LIST_DIR})
  vantrel_test(NAME framework_gui LABEL gui
    SOURCES ${_here}/framework_fixture.cpp ${_here}/framework_dialog_test.cpp
            ${_here}/framework_controls_test.cpp
    LIBS vantrel_testing Qt6::Widgets
    ENV QT_QPA_PLATFORM=offscreen
    TIMEOUT 180)
endif()
