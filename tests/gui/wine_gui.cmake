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

# Every gui test program runs with the manifest that vantrel.exe ships with (the one file the
# build makes, res/win32), so its windows get the program's common controls: without it the
# system hands out older ones, which behave differently (a radio button set checked leaves the
# rest of its group checked). Added once the folder's tests are all defined.
if(WIN32 AND VANTREL_BUILD_GUI)
  enable_language(RC)
  set(VANTREL_GUI_MANIFEST_RC ${CMAKE_CURRENT_LIST_DIR}/program_manifest_win32.rc)
  get_filename_component(_manifest_dir ${VANTREL_WIN32_MANIFEST} DIRECTORY)
  set_source_files_properties(${VANTREL_GUI_MANIFEST_RC} PROPERTIES
    INCLUDE_DIRECTORIES ${_manifest_dir} OBJECT_DEPENDS ${VANTREL_WIN32_MANIFEST})
  function(vantrel_gui_tests_take_manifest)
    get_property(targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      if(TEST ${target})
        get_test_property(${target} LABELS labels)
        if("gui" IN_LIST labels)
          target_sources(${target} PRIVATE ${VANTREL_GUI_MANIFEST_RC})
        endif()
      endif()
    endforeach()
  endfunction()
  cmake_language(DEFER CALL vantrel_gui_tests_take_manifest)
endif()
