# The Windows builds' gui tests run their windows on a display: the wine_gui fixture is a copy
# of the booted prefix (wine_template, tests/wine/wine.cmake) with a warmed server on a private
# Xvfb with openbox (wine-display.sh; vantrel_wine_gui_test in cmake/VantrelWindows.cmake).
if(WIN32 AND VANTREL_BUILD_GUI)
  add_test(NAME wine_gui_start
           COMMAND sh ${VANTREL_WINE_DISPLAY_SCRIPT} start ${VANTREL_WINE_GUI_DIR}
                   ${VANTREL_WINE_TEMPLATE} ${PROJECT_SOURCE_DIR}/tests/wine/openbox-rc.xml)
  add_test(NAME wine_gui_stop COMMAND sh ${VANTREL_WINE_DISPLAY_SCRIPT} stop ${VANTREL_WINE_GUI_DIR})
  set_tests_properties(wine_gui_start PROPERTIES FIXTURES_SETUP wine_gui
                       FIXTURES_REQUIRED wine_template TIMEOUT 120)
  set_tests_properties(wine_gui_stop PROPERTIES FIXTURES_CLEANUP wine_gui)
  set_tests_properties(wine_gui_start wine_gui_stop PROPERTIES
                       ENVIRONMENT "${VANTREL_WINE_ENV};${VANTREL_WINE_HOME_ENV}")
endif()
