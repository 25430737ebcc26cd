// How a global key's message reaches a window of another program on X11: a ClientMessage of
// this type, format 32, data.l[0] the message, data.l[1] wParam, data.l[2] lParam. Contract
// between copies of the program and with test clients.
#pragma once

constexpr const char kUserMessageAtomName[] = "_VANTREL_USER_MESSAGE";
