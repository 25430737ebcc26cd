# The whole program where its desktop turns against it: the server going away, its connection
# killed, the keyboard grabbed by another client, a foreign toolkit platform, a full output.
if(TARGET vantrel)
  find_package(X11 REQUIRED)
  vantrel_test(NAME ui_hostile_e2e_test LABEL x11 TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui_hostile_e2e_test.cpp
    LIBS vantrel_res X11::X11 GTest::gtest_main)
  target_compile_definitions(ui_hostile_e2e_test PRIVATE
    VANTREL_XTARGET_PATH="$<TARGET_FILE:vantrel_xtarget>"
    VANTREL_PROGRAM_PATH="$<TARGET_FILE:vantrel>")
  add_dependencies(ui_hostile_e2e_test vantrel vantrel_xtarget)
endif()
