// The program's own windows and the global keys, through the window framework the program is
// built with (own_window_framework.cpp), or none (own_window_none.cpp). Each of the two files
// also gives the default InstallKeyboardHook, so a test of the keys with a sender of its own
// does not bring in the framework.
#pragma once

#include "platform/keyboard_hook.h"

// Finds our own top-level window by title and runs its handler of the message now.
OwnWindowSender DefaultOwnWindowSender();

// Lets our own windows take the messages that another copy's keys send them as X client
// messages of type `userMessageAtom`; only the stop and pause messages are taken.
void ListenForOtherCopies(unsigned long userMessageAtom);

// The atom of the client messages the hook sends to other programs' windows.
unsigned long UserMessageAtom(const KeyboardHook* hook);
