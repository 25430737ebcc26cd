# vantrel_test(NAME <name> LABEL <unit|gui|x11|...> SOURCES <files...> LIBS <targets...>
#              [ENV <VAR=value...>] [TIMEOUT <seconds>])
# One GoogleTest executable; each of its cases is a CTest test of its own carrying the group
# label, so slow cases run side by side. Cross-built test programs run whole, through the
# emulator; those of the gui group on a display of their own.
include(GoogleTest)

function(vantrel_test)
  cmake_parse_arguments(T "" "NAME;LABEL;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  # No test reaches a session bus (Qt's attempt leaks inside libdbus under the sanitizers),
  # and none writes the user's home: each program has a home and settings folder of its own.
  set(sandbox ${CMAKE_BINARY_DIR}/test-homes/${T_NAME})
  file(MAKE_DIRECTORY ${sandbox}/home ${sandbox}/config ${sandbox}/cache)
  list(APPEND T_ENV "DBUS_SESSION_BUS_ADDRESS=disabled:" "HOME=${sandbox}/home"
       "XDG_CONFIG_HOME=${sandbox}/config" "XDG_CACHE_HOME=${sandbox}/cache")
  if(CMAKE_CROSSCOMPILING AND T_LABEL STREQUAL "gui")
    # Windows of their own need a display: cmake/VantrelWindows.cmake.
    vantrel_wine_gui_test(${T_NAME} "${T_ENV}" ${T_TIMEOUT})
  elseif(CMAKE_CROSSCOMPILING)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABEL}" TIMEOUT ${T_TIMEOUT}
                         ENVIRONMENT "${T_ENV}")
    vantrel_wine_test_setup(${T_NAME})  # cmake/VantrelWindows.cmake
  else()
    # The environment comes through a launcher: a list-valued property does not survive the
    # registration of the cases.
    set_target_properties(${T_NAME} PROPERTIES
                          CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${T_ENV}")
    gtest_discover_tests(${T_NAME} TEST_PREFIX "${T_NAME}." DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
                         DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${T_LABEL}" TIMEOUT ${T_TIMEOUT})
  endif()
endfunction()
