// The program's own windows and the global keys, through the dialog framework
// (own_window_framework.cpp), which also gives the default InstallKeyboardHook.
#pragma once

#include "keyboard_hook.h"

// Finds our own top-level window by title and runs its handler of the message now.
OwnWindowSender DefaultOwnWindowSender();

// Lets our own windows take the messages that another copy's keys send them as X client
// messages of type `userMessageAtom`; only the stop and pause messages are taken, and of those
// only the ones `hook` does not already get by listening to their key itself.
void ListenForOtherCopies(unsigned long userMessageAtom, const KeyboardHook* hook);

// The atom of the client messages the hook sends to other programs' windows.
unsigned long UserMessageAtom(const KeyboardHook* hook);

// Whether the hook listens to the key of `message` (the stop or the pause message) in some
// modifier combination that another client holds, rather than grabbing it there.
bool KeyboardHookListensFor(const KeyboardHook* hook, unsigned message);
