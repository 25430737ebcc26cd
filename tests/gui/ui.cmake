if(TARGET vantrel_ui)
  vantrel_test(NAME ui_main_dlg_test LABEL gui
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui_main_dlg_test.cpp
    LIBS vantrel_ui
    ENV QT_QPA_PLATFORM=offscreen)
endif()
