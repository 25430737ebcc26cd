#include "link/launch_url.h"
#include "platform/framework.h"

void ShowLinkError(int code) {
    AfxMessageBox(LinkErrorText(code).c_str(), MB_ICONEXCLAMATION, 0);
}
