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
