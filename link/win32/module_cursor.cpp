#include "module_cursor.h"

HCURSOR CopyModuleCursor(const wchar_t* modulePath, WORD id) {
    const HMODULE module = LoadLibraryExW(modulePath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) return nullptr;
    HCURSOR copy = nullptr;
    // The loaded cursor belongs to the module and goes with it.
    if (const HCURSOR cursor = LoadCursorW(module, MAKEINTRESOURCEW(id))) copy = CopyCursor(cursor);
    FreeLibrary(module);
    return copy;
}
