// Win32 window, dialog and control style bits, by their usual names and values.
// The bits the framework interprets in templates and controls. On Windows the
// system headers define the same names with the same values.
#pragma once

#ifndef _WIN32
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_VISIBLE 0x10000000u
#define WS_DISABLED 0x08000000u
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_VSCROLL 0x00200000u
#define WS_SYSMENU 0x00080000u
#define WS_GROUP 0x00020000u
#define WS_TABSTOP 0x00010000u
#define WS_EX_APPWINDOW 0x00040000u

#define DS_SETFONT 0x40u
#define DS_MODALFRAME 0x80u

#define BS_PUSHBUTTON 0x0u
#define BS_DEFPUSHBUTTON 0x1u
#define BS_AUTOCHECKBOX 0x3u
#define BS_GROUPBOX 0x7u
#define BS_AUTORADIOBUTTON 0x9u

#define ES_RIGHT 0x2u
#define ES_AUTOHSCROLL 0x80u
#define ES_READONLY 0x800u
#define ES_NUMBER 0x2000u

#define SS_LEFT 0x0u
#define SS_CENTER 0x1u
#define SS_RIGHT 0x2u
#define SS_ICON 0x3u
#define SS_NOTIFY 0x100u
#define SS_CENTERIMAGE 0x200u
#define SS_NOPREFIX 0x80u

#define LBS_NOTIFY 0x1u
#define LBS_SORT 0x2u
#define LBS_NOINTEGRALHEIGHT 0x100u
#else
#include <windows.h>
#endif
