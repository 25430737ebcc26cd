// Resource and control ids of the program's dialogs, icon and strings.
// Plain integers, shared by the click core, the window and the resource script.
#pragma once

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_MAIN_DIALOG 102
#define IDR_MAINFRAME 128

#define IDM_ABOUTBOX 0x0010

#ifndef IDOK
#define IDOK 1
#endif
#ifndef IDCANCEL
#define IDCANCEL 2
#endif
#ifndef IDABORT
#define IDABORT 3
#endif
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

#define IDC_POINT_LIST 1000
#define IDC_LAST_X 1001
#define IDC_LAST_Y 1002
#define IDC_INTERVAL 1003
#define IDC_STOP_CLICKS 1004
#define IDC_STOP_MINUTES 1005
#define IDC_LEFT_BUTTON 1006
#define IDC_RIGHT_BUTTON 1007
#define IDC_SAVE 1008
#define IDC_LOAD 1009
#define IDC_ALWAYS_TOP 1010
#define IDC_COUNT 1012
#define IDC_CLICK_COUNT 1013
#define IDC_ELAPSED 1014
#define IDC_WEB_LINK 1015
