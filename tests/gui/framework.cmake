# The dialog framework on Qt, offscreen: dispatch, pre-translation, modal
# loops, data exchange, controls. Real widgets; boxes and file dialogs scripted
# except where a test drives the real one.
if(TARGET vantrel_framework)
  set(_here ${CMAKE_CURRENT_LIST_DIR})
  vantrel_test(NAME framework_gui LABEL gui
    SOURCES ${_here}/framework_fixture.cpp ${_here}/framework_dialog_test.cpp
            ${_here}/framework_controls_test.cpp
    LIBS vantrel_framework
    ENV QT_QPA_PLATFORM=offscreen
    TIMEOUT 180)
endif()
