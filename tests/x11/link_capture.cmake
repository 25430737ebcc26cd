# The link control's hover capture with the framework on a private Xvfb, beside another
# program's window.
if(VANTREL_BUILD_GUI AND NOT WIN32)
  vantrel_test(NAME link_capture_test LABEL x11
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/link_capture_test.cpp
    LIBS vantrel_link vantrel_testing Qt6::Widgets)
  target_compile_definitions(link_capture_test PRIVATE
    VANTREL_XTARGET_PATH="$<TARGET_FILE:vantrel_xtarget>")
  add_dependencies(link_capture_test vantrel_xtarget)
endif()
