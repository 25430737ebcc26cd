# vantrel_test(NAME <name> LABEL <unit|gui|x11|...> SOURCES <files...> LIBS <targets...>
#              [ENV <VAR=value...>] [TIMEOUT <seconds>])
# One GoogleTest executable registered as one CTest test carrying its group label.
find_package(GTest REQUIRED)

function(vantrel_test)
  cmake_parse_arguments(T "" "NAME;LABEL;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABEL}" TIMEOUT ${T_TIMEOUT})
  # No test reaches a session bus: Qt's attempt leaks inside libdbus under the sanitizers.
  list(APPEND T_ENV "DBUS_SESSION_BUS_ADDRESS=disabled:")
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${T_ENV}")
endfunction()
