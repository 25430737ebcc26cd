# Windows cross builds (included from the top CMakeLists.txt when WIN32).
#
# vantrel_host_project(<name> SOURCE_DIR <dir> [PROGRAMS <program>...] [CMAKE_ARGS <arg>...])
#   Builds the CMake project in <dir> for the build machine, with its own compiler, as part of
#   this build (ExternalProject). Its programs land in VANTREL_HOST_BIN_<name>; name them in
#   PROGRAMS so that rules can depend on them.
#
# vantrel_wine_test_setup(<test>)
#   Called by vantrel_test for every test: the cross-built program runs under Wine (the
#   toolchain's CMAKE_CROSSCOMPILING_EMULATOR) in the build's own prefix, whose server the
#   wine_unit fixture (tests/wine/wine.cmake) has started and warmed.
#
# vantrel_wine_gui_test(<test> <environment> <timeout>)
#   Called by vantrel_test for the gui group: the program's windows are real Win32 windows, which
#   Wine shows only on an X display. The test runs in the wine_gui fixture's prefix, on its
#   private Xvfb with openbox (tests/gui/wine-display.sh).
include(ExternalProject)

function(vantrel_host_project name)
  cmake_parse_arguments(H "" "SOURCE_DIR" "PROGRAMS;CMAKE_ARGS" ${ARGN})
  set(bin ${CMAKE_BINARY_DIR}/host/${name})
  set(programs)
  foreach(program ${H_PROGRAMS})
    list(APPEND programs ${bin}/${program})
  endforeach()
  ExternalProject_Add(${name}
    SOURCE_DIR ${H_SOURCE_DIR}
    BINARY_DIR ${bin}
    PREFIX ${CMAKE_BINARY_DIR}/host/${name}-steps
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_RUNTIME_OUTPUT_DIRECTORY=${bin}
               -DVANTREL_ROOT=${CMAKE_SOURCE_DIR} ${H_CMAKE_ARGS}
    BUILD_ALWAYS TRUE  # its own build decides what is out of date
    BUILD_BYPRODUCTS ${programs}
    INSTALL_COMMAND "")
  set(VANTREL_HOST_BIN_${name} ${bin} PARENT_SCOPE)
endfunction()

set(VANTREL_WINE_DIR ${CMAKE_BINARY_DIR}/wine)
# The booted prefix that test prefixes are copied from. One Wine prefix runs 32- and 64-bit
# programs, so the presets let the win32 and win64 builds share it (build/wine-template).
set(VANTREL_WINE_TEMPLATE ${VANTREL_WINE_DIR}/template CACHE PATH
    "Booted Wine prefix the tests copy; made by the wine_template test fixture")
# Wine's settings for every run: quiet, no offer to install .NET or the HTML engine, and file
# names beyond ASCII, which Wine cannot make under the POSIX locale of a bare system.
set(VANTREL_WINE_ENV WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=" LC_ALL=C.UTF-8)
# Wine writes menu entries and file types into the home of whoever boots a prefix, openbox
# its log and fontconfig its caches: the prefixes and the end-to-end programs get a home of
# their own (unit tests have theirs from vantrel_test).
set(_home ${CMAKE_BINARY_DIR}/test-homes/wine)
file(MAKE_DIRECTORY ${_home}/home ${_home}/config ${_home}/cache ${_home}/data)
set(VANTREL_WINE_HOME_ENV "HOME=${_home}/home" "XDG_CONFIG_HOME=${_home}/config"
    "XDG_CACHE_HOME=${_home}/cache" "XDG_DATA_HOME=${_home}/data" "DBUS_SESSION_BUS_ADDRESS=disabled:")

function(vantrel_wine_test_setup test)
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
               ${VANTREL_WINE_ENV} WINEPREFIX=${VANTREL_WINE_DIR}/unit)
  # Unit tests need no display, and must not reach the user's.
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION DISPLAY=unset:)
  set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED wine_unit)
endfunction()

set(VANTREL_WINE_GUI_DIR ${VANTREL_WINE_DIR}/gui)
set(VANTREL_WINE_DISPLAY_SCRIPT ${CMAKE_SOURCE_DIR}/tests/gui/wine-display.sh)

function(vantrel_wine_gui_test test environment timeout)
  add_test(NAME ${test} COMMAND sh ${VANTREL_WINE_DISPLAY_SCRIPT} run ${VANTREL_WINE_GUI_DIR}
                                ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${test}>)
  set_tests_properties(${test} PROPERTIES LABELS gui TIMEOUT ${timeout}
                       ENVIRONMENT "${environment};${VANTREL_WINE_ENV}"
                       FIXTURES_REQUIRED wine_gui
                       # One program at a time on the display: the windows of two would take
                       # the activation and the focus from each other.
                       RESOURCE_LOCK wine_gui_display)
endfunction()

# The program's resources: icon, strings, version block, manifest.
add_subdirectory(res/win32)
