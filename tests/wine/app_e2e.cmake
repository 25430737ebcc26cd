# The Windows program end to end under Wine (tests/wine/app_e2e_test.sh): its
# window, SPACE and DEL, the system menu's About box, Save and Load through the
# real file dialogs, a run with ESC, Pause and a click limit, clicks landing in
# another program's window (vantrel_wtarget), the help's box.
if(WIN32 AND VANTREL_BUILD_GUI)
  add_executable(app_e2e_test_probe ${CMAKE_CURRENT_LIST_DIR}/app_e2e_test_probe.cpp)
  target_link_libraries(app_e2e_test_probe PRIVATE vantrel_os vantrel_win32_base shell32 user32)
  add_test(NAME app_e2e
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/app_e2e_test.sh $<TARGET_FILE:vantrel>
                   $<TARGET_FILE:app_e2e_test_probe> ${CMAKE_CURRENT_LIST_DIR}/wine-prefix.sh
                   ${VANTREL_WINE_TEMPLATE} ${VANTREL_WINE_DIR}/e2e/app
                   $<TARGET_FILE:vantrel_wtarget>)
  set_tests_properties(app_e2e PROPERTIES LABELS wine FIXTURES_REQUIRED wine_template
                       TIMEOUT 300 ENVIRONMENT
                       "${VANTREL_WINE_ENV};${VANTREL_WINE_HOME_ENV};VANTREL_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}")
endif()
