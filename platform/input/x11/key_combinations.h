// The modifier combinations of a grabbed key, and names for the user of those another client
// holds.
#pragma once

#include <bitset>
#include <string>
#include <vector>

// The eight core modifiers (Shift, Lock, Control, Mod1 to Mod5) in every combination: what one
// grab with AnyModifier covers.
constexpr unsigned kModifierCombinations = 256;
using ModifierCombinations = std::bitset<kModifierCombinations>;

// The held combinations other than the bare key, named as "Ctrl+Alt+ESC" under the usual
// keyboard mapping (Mod1 Alt, Mod2 NumLock, Mod4 Super, Mod5 AltGr), in ascending order. A
// combination with CapsLock or NumLock is left out where the one without them is held too:
// programs grab each key with and without the lock modifiers.
std::vector<std::string> HeldCombinationNames(const ModifierCombinations& held,
                                              const std::string& keyName);
