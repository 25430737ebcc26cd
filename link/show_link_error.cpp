/*
 * Turns a link's result code into text and shows it in a box.
 */
#include "launch_url.h"
#include "framework.h"

void ShowLinkError(int code) {
    AfxMessageBox(LinkErrorText(code).c_str(), MB_ICONEXCLAMATION, 0);
}
