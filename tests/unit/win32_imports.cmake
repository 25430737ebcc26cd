# The Windows program needs nothing but the system: its import table names system DLLs only.
if(WIN32 AND TARGET vantrel)
  add_test(NAME win32_imports
           COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DPROGRAM=$<TARGET_FILE:vantrel>
                   -P ${CMAKE_CURRENT_LIST_DIR}/win32_imports/check.cmake)
  set_tests_properties(win32_imports PROPERTIES LABELS unit)
endif()
