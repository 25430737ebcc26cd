# The main window's end-to-end cases (tests/e2e) with the Windows program under Wine: the
# harness program e2e (tests/wine/host) drives vantrel.exe beside vantrel_wtarget.exe, reading
# the window through vantrel_e2e_probe.exe. Every case is a test of its own, e2e.Wine.<case>,
# with a desktop and prefix of its own.
if(WIN32 AND VANTREL_BUILD_GUI)
  include(${CMAKE_CURRENT_LIST_DIR}/../e2e/cases.cmake)
  add_executable(vantrel_e2e_probe ${CMAKE_CURRENT_LIST_DIR}/../e2e/wine_probe.cpp)
  target_link_libraries(vantrel_e2e_probe PRIVATE vantrel_os vantrel_win32_base shell32 user32)

  # Registered at the end of the folder: the harness is defined by tests/wine/wine.cmake,
  # which is read after this file.
  function(vantrel_e2e_on_wine)
    add_dependencies(vantrel_wine_harness vantrel vantrel_wtarget vantrel_e2e_probe)
    vantrel_e2e_cases(cases All WindowManager Windows)
    set(env ${VANTREL_WINE_ENV} ${VANTREL_WINE_HOME_ENV}
        VANTREL_WINE_TEMPLATE=${VANTREL_WINE_TEMPLATE} VANTREL_WINE_SCRATCH=${VANTREL_WINE_DIR}/e2e
        VANTREL_PROGRAM=$<TARGET_FILE:vantrel> VANTREL_WTARGET=$<TARGET_FILE:vantrel_wtarget>
        VANTREL_E2E_PROBE=$<TARGET_FILE:vantrel_e2e_probe> VANTREL_SCREENSHOT_DIR=${CMAKE_BINARY_DIR})
    foreach(case ${cases})
      add_test(NAME e2e.Wine.${case}
               COMMAND ${VANTREL_HOST_BIN_vantrel_wine_harness}/e2e --gtest_filter=Wine.${case})
      set_tests_properties(e2e.Wine.${case} PROPERTIES LABELS wine TIMEOUT 180
                           FIXTURES_REQUIRED wine_template ENVIRONMENT "${env}")
    endforeach()
  endfunction()
  cmake_language(DEFER CALL vantrel_e2e_on_wine)
endif()
