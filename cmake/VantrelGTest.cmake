# GoogleTest as GTest::gtest, GTest::gtest_main, GTest::gmock, GTest::gmock_main.
#
# Natively the installed libraries; when cross-compiling there are none for the target, so the
# sources of Debian's googletest package are built with the project's compiler.
if(CMAKE_CROSSCOMPILING)
  set(VANTREL_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources built for the target")
  if(NOT EXISTS ${VANTREL_GTEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest sources in ${VANTREL_GTEST_SOURCE} (Debian package googletest)")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  # Its CMakeLists names the libraries GTest::gtest and so on, as the installed package does.
  add_subdirectory(${VANTREL_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
  find_package(GTest REQUIRED)
endif()
