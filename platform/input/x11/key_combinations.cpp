/*
 * Takes each modifier mask as an index into the held set and spells out the ones kept, bit by bit.
 */
#include "key_combinations.h"

namespace {

// Indexed by bit number in the modifier mask, so the order must stay.
constexpr const char* kModifierNames[8] = {"Shift",   "CapsLock", "Ctrl",  "Alt",
                                           "NumLock", "Mod3",     "Super", "AltGr"};
constexpr unsigned kLockModifiers = 0x02 | 0x10;  // LockMask, Mod2Mask

}  // namespace

std::vector<std::string> HeldCombinationNames(const ModifierCombinations& held,
                                              const std::string& keyName) {
    std::vector<std::string> names;
    for (unsigned modifiers = 1; modifiers < kModifierCombinations; ++modifiers) {
        const unsigned bare = modifiers & ~kLockModifiers;
        // With 0x04 and 0x06 both held, 0x06 is skipped; without 0x04 it is named, as
        // "CapsLock+Ctrl+ESC".
        if (!held.test(modifiers) || (bare != modifiers && held.test(bare))) continue;
        std::string name;
        for (unsigned bit = 0; bit < 8; ++bit) {
            if (modifiers & (1u << bit)) name += std::string(kModifierNames[bit]) + "+";
        }
        names.push_back(name + keyName);
    }
    return names;
}
