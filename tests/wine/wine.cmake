# Wine for the cross builds' tests, as ctest fixtures:
#   wine_template  a booted prefix (build/<preset>/wine/template), made once per Wine version;
#                  test prefixes are copies of it (a copy takes about a second, a boot 15-30 s)
#   wine_unit      a copy with a persistent, warmed server, in which every unit test runs
#                  (vantrel_wine_test_setup in cmake/VantrelWindows.cmake)
# End-to-end programs make their own copies under wine/e2e; a cleanup ends what they left.
if(WIN32)
  set(_script ${CMAKE_CURRENT_LIST_DIR}/wine-prefix.sh)
  add_test(NAME wine_template COMMAND sh ${_script} template ${VANTREL_WINE_DIR}/template)
  add_test(NAME wine_e2e_sweep COMMAND sh ${_script} sweep ${VANTREL_WINE_DIR}/e2e)
  set_tests_properties(wine_template PROPERTIES FIXTURES_SETUP wine_template TIMEOUT 300)
  set_tests_properties(wine_e2e_sweep PROPERTIES FIXTURES_CLEANUP wine_template)

  add_test(NAME wine_unit_start
           COMMAND sh ${_script} start ${VANTREL_WINE_DIR}/unit ${VANTREL_WINE_DIR}/template)
  add_test(NAME wine_unit_stop COMMAND sh ${_script} stop ${VANTREL_WINE_DIR}/unit)
  set_tests_properties(wine_unit_start PROPERTIES FIXTURES_SETUP wine_unit
                       FIXTURES_REQUIRED wine_template TIMEOUT 120)
  set_tests_properties(wine_unit_stop PROPERTIES FIXTURES_CLEANUP wine_unit)
endif()
