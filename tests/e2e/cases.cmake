# The main window's end-to-end cases (main_window_cases.cpp), for builds that cannot list them
# by running the program: the names and places come from the table's lines.
#
# vantrel_e2e_cases(<out_var> <place>...)
#   The names of the cases whose place (Case::Where) is one of those given, in table order.
function(vantrel_e2e_cases out)
  set(source ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/main_window_cases.cpp)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(STRINGS ${source} lines REGEX "^    {\"[A-Za-z0-9]+\", Case::[A-Za-z]+")
  set(names)
  foreach(line ${lines})
    string(REGEX MATCH "^    {\"([A-Za-z0-9]+)\", Case::([A-Za-z]+)" matched "${line}")
    if(CMAKE_MATCH_2 IN_LIST ARGN)
      list(APPEND names ${CMAKE_MATCH_1})
    endif()
  endforeach()
  if(NOT names)
    message(FATAL_ERROR "no end-to-end cases found in ${source}")
  endif()
  set(${out} ${names} PARENT_SCOPE)
endfunction()
