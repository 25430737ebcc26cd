# Windows cross builds (included from the top CMakeLists.txt when WIN32).
#
# vantrel_wine_test_setup(<test>)
#   Called by vantrel_test for every test: the cross-built program runs under Wine (the
#   toolchain's CMAKE_CROSSCOMPILING_EMULATOR) in the build's own prefix, whose server the
#   wine_prefix fixture (tests/wine/wine.cmake) has started and warmed.

set(VANTREL_WINE_DIR ${CMAKE_BINARY_DIR}/wine)
# Wine's settings for every run: quiet, no .NET or HTML engine installers on prefix creation.
set(VANTREL_WINE_ENV WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=")

function(vantrel_wine_test_setup test)
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
               ${VANTREL_WINE_ENV} WINEPREFIX=${VANTREL_WINE_DIR}/unit)
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION DISPLAY=unset:)
  set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED wine_unit)
endfunction()
