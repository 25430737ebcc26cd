// MessageBeep in a Win32 test program: the system's sound, which nothing can observe, is
// replaced in the program's own import table by a call that tells the seams. Only the test
// program's imports change; the shipped program calls the system as it is.
#include <windows.h>

#include <cstring>

#include "beep_recorder.h"
#include "seam_state.h"

namespace {

BOOL WINAPI RecordedBeep(UINT type) {
    seams::RecordBeep(type);
    return TRUE;
}

// The import slot through which the program calls `function` of `module`, or null.
void** ImportSlot(const char* module, const char* function) {
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) return nullptr;
    for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         entry->Name != 0; ++entry) {
        if (lstrcmpiA(reinterpret_cast<const char*>(base + entry->Name), module) != 0) continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0) {
                return reinterpret_cast<void**>(&slots->u1.Function);
            }
        }
    }
    return nullptr;
}

}  // namespace

namespace testing_internal {

bool RecordBeeps() {
    void** slot = ImportSlot("user32.dll", "MessageBeep");
    if (slot == nullptr) return false;
    void* const recorded = reinterpret_cast<void*>(&RecordedBeep);
    if (*slot == recorded) return true;
    DWORD protection = 0;
    if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection)) return false;
    *slot = recorded;
    VirtualProtect(slot, sizeof *slot, protection, &protection);
    return true;
}

}  // namespace testing_internal
