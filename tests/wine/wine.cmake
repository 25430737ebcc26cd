# Wine for the cross builds' tests, as ctest fixtures:
#   wine_template  a booted prefix (VANTREL_WINE_TEMPLATE), made once per Wine version;
#                  test prefixes are copies of it (a copy takes about a second, a boot 15-30 s)
#   wine_unit      a copy with a persistent, warmed server, in which every unit test runs
#                  (vantrel_wine_test_setup in cmake/VantrelWindows.cmake)
# End-to-end programs make their own copies under wine/e2e; a cleanup ends what they left.
if(WIN32)
  set(_script ${CMAKE_CURRENT_LIST_DIR}/wine-prefix.sh)
  add_test(NAME wine_template COMMAND sh ${_script} template ${VANTREL_WINE_TEMPLATE})
  add_test(NAME wine_e2e_sweep COMMAND sh ${_script} sweep ${VANTREL_WINE_DIR}/e2e)
  set_tests_properties(wine_template PROPERTIES FIXTURES_SETUP wine_template TIMEOUT 300)
  set_tests_properties(wine_e2e_sweep PROPERTIES FIXTURES_CLEANUP wine_template)

  add_test(NAME wine_unit_start
           COMMAND sh ${_script} start ${VANTREL_WINE_DIR}/unit ${VANTREL_WINE_TEMPLATE})
  add_test(NAME wine_unit_stop COMMAND sh ${_script} stop ${VANTREL_WINE_DIR}/unit)
  set_tests_properties(wine_unit_start PROPERTIES FIXTURES_SETUP wine_unit
                       FIXTURES_REQUIRED wine_template TIMEOUT 120)
  set_tests_properties(wine_unit_stop PROPERTIES FIXTURES_CLEANUP wine_unit)
  set_tests_properties(wine_template wine_e2e_sweep wine_unit_start wine_unit_stop PROPERTIES
                       ENVIRONMENT "${VANTREL_WINE_ENV};${VANTREL_WINE_HOME_ENV}")
endif()

# End-to-end tests under Wine (label wine): test programs built natively from tests/wine/host
# drive Windows programs of this build on a private X display (wine_fixture.h).
#
# vantrel_wine_e2e(NAME <harness program> [PROGRAMS <VAR>=<target>...] [TIMEOUT <s>])
#   Registers a harness program (listed in tests/wine/host/CMakeLists.txt and in
#   VANTREL_WINE_HARNESS below); each VAR names the path of a cross-built target for it.
if(WIN32)
  # Our Win32 target window.
  add_executable(vantrel_wtarget WIN32 ${CMAKE_CURRENT_LIST_DIR}/wtarget.cpp)
  target_link_libraries(vantrel_wtarget PRIVATE vantrel_win32_base)

  # wine_input_probe (bench/wine) is built with them but is no test of the program.
  set(VANTREL_WINE_HARNESS wine_input_probe wine_hook_test)
  vantrel_host_project(vantrel_wine_harness SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/host
                       PROGRAMS ${VANTREL_WINE_HARNESS})

  function(vantrel_wine_e2e)
    cmake_parse_arguments(E "" "NAME;TIMEOUT" "PROGRAMS" ${ARGN})
    if(NOT E_TIMEOUT)
      set(E_TIMEOUT 300)
    endif()
    set(env ${VANTREL_WINE_ENV} ${VANTREL_WINE_HOME_ENV} VANTREL_WINE_TEMPLATE=${VANTREL_WINE_TEMPLATE}
            VANTREL_WINE_SCRATCH=${VANTREL_WINE_DIR}/e2e)
    foreach(program ${E_PROGRAMS})
      string(REPLACE "=" ";" pair ${program})
      list(GET pair 0 var)
      list(GET pair 1 target)
      list(APPEND env "${var}=$<TARGET_FILE:${target}>")
      add_dependencies(vantrel_wine_harness ${target})
    endforeach()
    add_test(NAME ${E_NAME} COMMAND ${VANTREL_HOST_BIN_vantrel_wine_harness}/${E_NAME})
    set_tests_properties(${E_NAME} PROPERTIES LABELS wine TIMEOUT ${E_TIMEOUT}
                         FIXTURES_REQUIRED wine_template ENVIRONMENT "${env}")
  endfunction()

endif()
