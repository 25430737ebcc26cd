# SPDX-License-Identifier: GPL-3.0-or-later
# Where an installed Vantrel puts its files (GNUInstallDirs), the desktop data
# made from res/linux/, and the Debian package (CPack DEB). Read at the end of
# the top CMakeLists.txt, once the program's target exists.
include(GNUInstallDirs)

set(VANTREL_HOMEPAGE "https://vantrel.example.org/" CACHE STRING
    "The project's web site; the AppStream data points to it and to its screenshot")
set(VANTREL_MAINTAINER "The Vantrel developers <vantrel@example.org>" CACHE STRING
    "The Debian package's maintainer and contact")
option(VANTREL_DEBIAN_PACKAGE "Install as the Debian package does: no LICENSE (the copyright \
file points to the system's copy of the licence), and lintian's overrides" OFF)
option(VANTREL_REQUIRE_DESKTOP_TOOLS "Fail when rsvg-convert, which draws the PNG icons, is missing"
       OFF)

# The help's folder relative to the prefix, and from the program's folder; the
# program can take either as a compile definition to find its help when installed.
set(VANTREL_HELP_INSTALL_DIR "${CMAKE_INSTALL_DATADIR}/vantrel")
file(RELATIVE_PATH VANTREL_HELP_FROM_BINDIR "${CMAKE_INSTALL_FULL_BINDIR}"
     "${CMAKE_INSTALL_FULL_DATADIR}/vantrel")
# Named after the package, as Debian wants (GNUInstallDirs' DOCDIR is the project's name).
set(VANTREL_DOC_INSTALL_DIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/vantrel")
set(VANTREL_HELP_FULL_PATH "${CMAKE_INSTALL_FULL_DATADIR}/vantrel/vantrel.html")
if(TARGET vantrel_ui AND NOT WIN32)
  target_compile_definitions(vantrel_ui PRIVATE
                             VANTREL_HELP_FROM_BINDIR="${VANTREL_HELP_FROM_BINDIR}")
endif()

if(WIN32)
  # Windows ships the program with its help and licence side by side (a zip);
  # the desktop data and the Debian package below are Linux's.
  set(VANTREL_HELP_INSTALL_DIR "${CMAKE_INSTALL_BINDIR}")
  set(VANTREL_HELP_FROM_BINDIR ".")
  # The zip holds one folder, vantrel-<version>-win32 (or -win64), with the three files.
  if(TARGET vantrel)
    install(TARGETS vantrel RUNTIME DESTINATION .)
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/res/vantrel.html ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME vantrel)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_SYSTEM_NAME win64)
  else()
    set(CPACK_SYSTEM_NAME win32)
  endif()
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_STRIP_FILES ON)
  include(CPack)
  return()
endif()

set(_src ${PROJECT_SOURCE_DIR}/res/linux)
set(_gen ${CMAKE_BINARY_DIR}/generated/linux)
set(_app_id org.example.Vantrel)

# The changelog's latest entry is the release: its version must be the
# project's, and its date is the release date of the metainfo and man page.
file(STRINGS ${_src}/changelog _heads REGEX "^vantrel \\(")
file(STRINGS ${_src}/changelog _trailers REGEX "^ -- ")
list(GET _heads 0 _head)
list(GET _trailers 0 _trailer)
string(REGEX REPLACE "^vantrel \\(([^)]*)\\).*" "\\1" _changelog_version "${_head}")
if(NOT _changelog_version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "res/linux/changelog begins with ${_changelog_version}, the project is "
                      "${PROJECT_VERSION}: add an entry for the new version")
endif()
if(NOT _trailer MATCHES ">  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "res/linux/changelog: no date in '${_trailer}'")
endif()
set(_day ${CMAKE_MATCH_1})
set(_year ${CMAKE_MATCH_3})
set(_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND _months ${CMAKE_MATCH_2} _month)
math(EXPR _month "${_month} + 1")
foreach(_part _day _month)
  string(LENGTH "${${_part}}" _length)
  if(_length EQUAL 1)
    set(${_part} "0${${_part}}")
  endif()
endforeach()
set(VANTREL_RELEASE_DATE "${_year}-${_month}-${_day}")

# The screenshot is docs/main-window.png at the web site; its size is read
# from the PNG header (width and height, big-endian, at bytes 16 and 20).
set(_homepage "${VANTREL_HOMEPAGE}")
if(NOT _homepage MATCHES "/$")
  string(APPEND _homepage "/")
endif()
set(VANTREL_SCREENSHOT_URL "${_homepage}docs/main-window.png")
file(READ ${PROJECT_SOURCE_DIR}/docs/main-window.png _png_size OFFSET 16 LIMIT 8 HEX)
string(SUBSTRING "${_png_size}" 0 8 _width)
string(SUBSTRING "${_png_size}" 8 8 _height)
math(EXPR VANTREL_SCREENSHOT_WIDTH "0x${_width}")
math(EXPR VANTREL_SCREENSHOT_HEIGHT "0x${_height}")

configure_file(${_src}/${_app_id}.metainfo.xml.in ${_gen}/${_app_id}.metainfo.xml @ONLY)
configure_file(${_src}/vantrel.1 ${_gen}/vantrel.1 @ONLY)
configure_file(${_src}/changelog ${_gen}/changelog COPYONLY)

# Debian wants both compressed to the most and without a time stamp in the
# header, so a rebuild makes the same bytes.
find_program(VANTREL_GZIP gzip REQUIRED)
set(_made)
foreach(_file vantrel.1 changelog)
  add_custom_command(OUTPUT ${_gen}/${_file}.gz
                     COMMAND ${VANTREL_GZIP} -9 -n -k -f ${_gen}/${_file}
                     DEPENDS ${_gen}/${_file} VERBATIM)
  list(APPEND _made ${_gen}/${_file}.gz)
endforeach()

set(_icon_sizes 16 22 24 32 48 64 128 256)
find_program(VANTREL_RSVG_CONVERT rsvg-convert)
if(VANTREL_RSVG_CONVERT)
  foreach(_size ${_icon_sizes})
    add_custom_command(OUTPUT ${_gen}/icons/${_size}/vantrel.png
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${_gen}/icons/${_size}
                       COMMAND ${VANTREL_RSVG_CONVERT} -w ${_size} -h ${_size}
                               -o ${_gen}/icons/${_size}/vantrel.png ${_src}/vantrel.svg
                       DEPENDS ${_src}/vantrel.svg VERBATIM)
    list(APPEND _made ${_gen}/icons/${_size}/vantrel.png)
  endforeach()
elseif(VANTREL_REQUIRE_DESKTOP_TOOLS)
  message(FATAL_ERROR "rsvg-convert not found (Debian package librsvg2-bin)")
else()
  message(WARNING "rsvg-convert not found (Debian package librsvg2-bin): "
                  "only the scalable icon is installed")
endif()
add_custom_target(vantrel_desktop_data ALL DEPENDS ${_made})

# Installed files are world-readable whatever the umask; Debian checks the folders.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

if(TARGET vantrel)
  install(TARGETS vantrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/res/vantrel.html DESTINATION ${VANTREL_HELP_INSTALL_DIR})
install(FILES ${_src}/${_app_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_gen}/${_app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${_src}/vantrel-points.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${_src}/vantrel.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
if(VANTREL_RSVG_CONVERT)
  foreach(_size ${_icon_sizes})
    install(FILES ${_gen}/icons/${_size}/vantrel.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps)
  endforeach()
endif()
install(FILES ${_gen}/vantrel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_src}/copyright ${_gen}/changelog.gz DESTINATION ${VANTREL_DOC_INSTALL_DIR})
if(VANTREL_DEBIAN_PACKAGE)
  install(FILES ${_src}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME vantrel)
else()
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${VANTREL_DOC_INSTALL_DIR})
endif()

# The Debian package: tools/package.sh builds it with Debian's build flags.
# The binary is stripped, its debug symbols go into a -dbgsym .ddeb beside it
# (put right afterwards by VantrelDbgsym.cmake).
# Menus, MIME types and icon caches are brought up to date by the triggers of
# desktop-file-utils, shared-mime-info and the icon cache, so the package
# needs no maintainer scripts.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Vantrel developers")
set(CPACK_PACKAGE_CONTACT "${VANTREL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mouse auto-clicker for captured screen points")
set(CPACK_PACKAGE_DESCRIPTION
    "Vantrel clicks the mouse at the screen points you capture. Point at a place
and press SPACE to capture it; Start then moves the pointer to each point in
turn and clicks it, one point per click interval, until ESC is pressed
anywhere on the desktop or a click or minute limit is reached. Pause holds
the run from anywhere, too. Point lists are saved to and loaded from files,
and the command line can load one and start the run at once.

Vantrel needs an X11 display; under Wayland it runs through XWayland.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VANTREL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VANTREL_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The web link and the help open through the desktop's opener.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/VantrelDbgsym.cmake)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
