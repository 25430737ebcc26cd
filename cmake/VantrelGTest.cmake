# GoogleTest as GTest::gtest, GTest::gtest_main, GTest::gmock, GTest::gmock_main, and
# VANTREL_TESTS ON when it is there. Without it VANTREL_BUILD_TESTS=ON is an error and AUTO
# builds the program alone.
#
# Natively the installed libraries; when cross-compiling there are none for the target, so the
# sources of Debian's googletest package are built with the project's compiler.
set(_gtest_packages "libgtest-dev libgmock-dev")
if(CMAKE_CROSSCOMPILING)
  set(_gtest_packages googletest)
  set(VANTREL_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources built for the target")
  set(GTest_FOUND FALSE)
  if(EXISTS ${VANTREL_GTEST_SOURCE}/CMakeLists.txt)
    set(GTest_FOUND TRUE)
  endif()
else()
  find_package(GTest)
  # The tests use GoogleMock too, a package of its own.
  if(NOT TARGET GTest::gmock)
    set(GTest_FOUND FALSE)
  endif()
endif()

if(NOT GTest_FOUND)
  if(VANTREL_BUILD_TESTS STREQUAL "AUTO")
    message(STATUS "GoogleTest not found: the tests are not built (Debian: ${_gtest_packages}, "
                   "or tools/deps.sh test)")
    return()
  endif()
  message(FATAL_ERROR "GoogleTest not found, and VANTREL_BUILD_TESTS is ${VANTREL_BUILD_TESTS} "
                      "(Debian: ${_gtest_packages}, or tools/deps.sh test)")
endif()
set(VANTREL_TESTS ON)
if(CMAKE_CROSSCOMPILING)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  # Its CMakeLists names the libraries GTest::gtest and so on, as the installed package does.
  add_subdirectory(${VANTREL_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
