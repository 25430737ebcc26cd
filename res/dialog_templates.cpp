// The program's dialogs. Controls stand in template order, which is also
// their z-order and Tab order.
#include "program_dialogs.h"

#include "dialog_template.h"
#include "link_settings.h"
#include "resource.h"
#include "styles.h"

namespace {

// The rows' order is behaviour, not just layout: Tab goes from Start to Cancel to the point list
// and on, passing over rows without WS_TABSTOP. WS_GROUP on the Left radio button opens a group
// that runs until the next row with WS_GROUP, so Left and Right exclude each other. A row with
// WS_GROUP put between them would split the pair.
DialogTemplate MainDialog() {
    // Values bind to the struct's fields by position, so a field added in the middle of
    // DialogTemplate or ControlTemplate shifts the ones after it here. In each row the four
    // numbers are x, y, width and height: Start at 58 with width 50 ends at 108, 18 units before
    // Cancel at 126. The list box spans 154 to 229 across, inside its group box from 152 to 232;
    // moving one means moving the other.
    return {
        IDD_MAIN_DIALOG,
        0,
        0,
        239,
        289,
        DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU,
        WS_EX_APPWINDOW,
        "Vantrel",
        "MS Sans Serif",
        8,
        {
            {IDOK, ControlClass::Button, "Start", 58, 246, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
            {IDCANCEL, ControlClass::Button, "Cancel", 126, 246, 50, 14,
             BS_PUSHBUTTON | WS_TABSTOP},
            {IDC_POINT_LIST, ControlClass::ListBox, "", 154, 17, 75, 135,
             LBS_NOTIFY | LBS_SORT | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
            {IDC_STATIC, ControlClass::Button, "X-Y List", 152, 7, 80, 169, BS_GROUPBOX},
            {IDC_STATIC, ControlClass::Button, "Coordinate", 7, 7, 141, 46, BS_GROUPBOX},
            {IDC_STATIC, ControlClass::Static, "Coordinate-X :", 13, 21, 47, 8, SS_LEFT | WS_GROUP},
            {IDC_LAST_X, ControlClass::Edit, "", 98, 17, 40, 14,
             ES_RIGHT | ES_AUTOHSCROLL | ES_READONLY | ES_NUMBER | WS_BORDER | WS_TABSTOP},
            {IDC_STATIC, ControlClass::Static, "Coordinate-Y :", 13, 37, 47, 8, SS_LEFT | WS_GROUP},
            {IDC_LAST_Y, ControlClass::Edit, "", 98, 33, 40, 14,
             ES_RIGHT | ES_AUTOHSCROLL | ES_READONLY | ES_NUMBER | WS_BORDER | WS_TABSTOP},
            {IDC_STATIC, ControlClass::Button, "Time Setting", 7, 56, 141, 97, BS_GROUPBOX},
            {IDC_STATIC, ControlClass::Static, "Click Interval:", 14, 71, 44, 8,
             SS_LEFT | WS_GROUP},
            {IDC_INTERVAL, ControlClass::Edit, "", 71, 65, 51, 14,
             ES_RIGHT | ES_AUTOHSCROLL | ES_NUMBER | WS_BORDER | WS_TABSTOP},
            {IDC_STATIC, ControlClass::Static, "ms", 124, 71, 10, 8, SS_LEFT | WS_GROUP},
            {IDC_STATIC, ControlClass::Static, "Stop After:", 14, 87, 35, 8, SS_LEFT | WS_GROUP},
            {IDC_STOP_CLICKS, ControlClass::Edit, "", 70, 81, 51, 14,
             ES_RIGHT | ES_AUTOHSCROLL | ES_NUMBER | WS_BORDER | WS_TABSTOP},
            {IDC_STATIC, ControlClass::Static, "Clicks", 124, 84, 20, 8, SS_LEFT | WS_GROUP},
            {IDC_STATIC, ControlClass::Static, "Stop After:", 14, 118, 35, 8, SS_LEFT | WS_GROUP},
            {IDC_STOP_MINUTES, ControlClass::Edit, "", 70, 114, 51, 14,
             ES_RIGHT | ES_AUTOHSCROLL | ES_NUMBER | WS_BORDER | WS_TABSTOP},
            {IDC_STATIC, ControlClass::Static, "mins", 124, 118, 16, 8, SS_LEFT | WS_GROUP},
            {IDC_STATIC, ControlClass::Button, "Select Button", 7, 158, 54, 63, BS_GROUPBOX},
            {IDC_LEFT_BUTTON, ControlClass::Button, "Left", 14, 174, 28, 10,
             BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
            {IDC_RIGHT_BUTTON, ControlClass::Button, "Right", 15, 193, 33, 10,
             BS_AUTORADIOBUTTON | WS_TABSTOP},
            {IDC_SAVE, ControlClass::Button, "Save", 152, 178, 39, 14, BS_PUSHBUTTON | WS_TABSTOP},
            {IDC_LOAD, ControlClass::Button, "Load", 194, 178, 38, 14, BS_PUSHBUTTON | WS_TABSTOP},
            {IDC_STATIC, ControlClass::Button, "Help", 65, 158, 83, 63, BS_GROUPBOX},
            {IDC_STATIC, ControlClass::Static, "[SPACE] Set Points", 69, 172, 76, 8,
             SS_LEFT | WS_GROUP},
            {IDC_STATIC, ControlClass::Static, "[ESC] Stop", 69, 183, 64, 8, SS_LEFT | WS_GROUP},
            {IDC_STATIC, ControlClass::Static, "[DEL] Clear list", 69, 208, 68, 8,
             SS_LEFT | WS_GROUP},
            {IDC_ALWAYS_TOP, ControlClass::Button, "Window always Top", 7, 228, 81, 10,
             BS_AUTOCHECKBOX | WS_TABSTOP},
            {IDC_STATIC, ControlClass::Static, "Count :", 155, 157, 24, 8, SS_LEFT | WS_GROUP},
            {IDC_COUNT, ControlClass::Edit, "", 185, 157, 40, 12,
             ES_RIGHT | ES_AUTOHSCROLL | ES_READONLY | ES_NUMBER | WS_TABSTOP},
            {IDC_CLICK_COUNT, ControlClass::Edit, "", 77, 98, 43, 12,
             ES_RIGHT | ES_AUTOHSCROLL | ES_READONLY | ES_NUMBER | WS_TABSTOP},
            {IDC_STATIC, ControlClass::Static, "Clicks", 124, 98, 20, 8, SS_LEFT | WS_GROUP},
            {IDC_STATIC, ControlClass::Static, "Current:", 14, 102, 26, 8, SS_LEFT | WS_GROUP},
            {IDC_ELAPSED, ControlClass::Edit, "", 74, 134, 45, 12,
             ES_RIGHT | ES_AUTOHSCROLL | ES_READONLY | ES_NUMBER | WS_TABSTOP},
            {IDC_STATIC, ControlClass::Static, "Current:", 15, 135, 26, 8, SS_LEFT | WS_GROUP},
            {IDC_STATIC, ControlClass::Static, "[PAUSE] Pause", 69, 196, 64, 8, SS_LEFT | WS_GROUP},
            {IDC_WEB_LINK, ControlClass::Static, kProductHost, 79, 268, 67, 8, SS_LEFT | WS_GROUP},
        }};
}

// Unlike the main dialog, its style has no WS_VISIBLE. The text and icon rows share IDC_STATIC, so
// an id lookup can single out only the OK button. That button ends at 178 + 50 = 228, which leaves
// 7 units to the right edge at 235.
DialogTemplate AboutDialog() {
    // The "128" in the first row is not shown as text: with SS_ICON it names the icon resource.
    // SS_NOPREFIX on the version line makes an ampersand there appear as typed instead of
    // underlining the next letter.
    return {IDD_ABOUTBOX,
            0,
            0,
            235,
            55,
            DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
            0,
            "About Vantrel",
            "MS Sans Serif",
            8,
            {
                {IDC_STATIC, ControlClass::Static, "128", 11, 17, 20, 20, SS_ICON},
                {IDC_STATIC, ControlClass::Static, "Vantrel Version 1.0", 40, 10, 119, 8,
                 SS_LEFT | SS_NOPREFIX | WS_GROUP},
                {IDC_STATIC, ControlClass::Static, "Copyright (C) 2026", 40,
                 25, 119, 8, SS_LEFT | WS_GROUP},
                {IDOK, ControlClass::Button, "OK", 178, 7, 50, 14,
                 BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
            }};
}

}  // namespace

void RegisterProgramDialogs() {
    RegisterDialogTemplate(MainDialog());
    RegisterDialogTemplate(AboutDialog());
}
