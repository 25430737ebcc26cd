# The stand-in for the desktop's opener that the link and main-window tests put in its place
# (opener_stand_in.h). Windows opens through registered commands: there the stand-in is a
# program of its own, built beside the tests that use it (link.cmake, ui.cmake).
if(VANTREL_BUILD_GUI AND WIN32)
  add_executable(vantrel_opener_stand_in WIN32 ${CMAKE_CURRENT_LIST_DIR}/opener_stand_in_program_win32.cpp)
  target_link_libraries(vantrel_opener_stand_in PRIVATE vantrel_win32_base)
endif()
