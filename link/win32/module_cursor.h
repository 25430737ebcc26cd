// A cursor taken out of another program's resources.
#pragma once

#include <windows.h>

// A copy of cursor `id` of the program or library at `modulePath`, which is read as data
// (none of its code runs); the copy stays when the module is let go. Null when there is no
// such file or cursor.
HCURSOR CopyModuleCursor(const wchar_t* modulePath, WORD id);
