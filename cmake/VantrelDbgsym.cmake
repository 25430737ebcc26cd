# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack once the packages are made (CPACK_POST_BUILD_SCRIPTS).
# CMake 3.25 writes the -dbgsym .ddeb with its debug file listed in md5sums
# under the build machine's absolute path, and without the documentation
# folder that Debian's debug packages link to their main package's. The .ddeb
# is unpacked and built again with both put right.
find_program(_dpkg_deb dpkg-deb REQUIRED)

foreach(_package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT _package MATCHES "/${CPACK_PACKAGE_NAME}-dbgsym_[^/]*\\.ddeb$")
    continue()
  endif()
  set(_root "${_package}.tree")
  file(REMOVE_RECURSE "${_root}")
  execute_process(COMMAND ${_dpkg_deb} --raw-extract "${_package}" "${_root}"
                  COMMAND_ERROR_IS_FATAL ANY)

  file(GLOB_RECURSE _files LIST_DIRECTORIES false RELATIVE "${_root}" "${_root}/*")
  list(FILTER _files EXCLUDE REGEX "^DEBIAN/")
  list(SORT _files)
  set(_sums "")
  foreach(_file IN LISTS _files)
    file(MD5 "${_root}/${_file}" _md5)
    string(APPEND _sums "${_md5}  ${_file}\n")
  endforeach()
  file(WRITE "${_root}/DEBIAN/md5sums" "${_sums}")

  file(MAKE_DIRECTORY "${_root}/usr/share/doc")
  file(CHMOD_RECURSE "${_root}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
       DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                             WORLD_READ WORLD_EXECUTE)
  file(CHMOD "${_root}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
       GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

  file(CREATE_LINK "${CPACK_PACKAGE_NAME}" "${_root}/usr/share/doc/${CPACK_PACKAGE_NAME}-dbgsym"
       SYMBOLIC)

  execute_process(COMMAND ${_dpkg_deb} --root-owner-group --build "${_root}" "${_package}"
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${_root}")
endforeach()
