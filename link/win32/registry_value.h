// Reading a registered value: the default value of a registry key.
#pragma once

#include <windows.h>

// Reads the default value of `keyName` (UTF-8) under `root` into `value`, a buffer of
// kKeyValueSize bytes, as UTF-8 with its terminating zero. A key without a default value
// reads as the empty text. Returns ERROR_SUCCESS or the registry's error code
// (ERROR_MORE_DATA for a value that does not fit); on failure `value` is left as it was.
// `keyName` and `value` may be the same buffer.
LONG ReadKeyDefaultValue(HKEY root, const char* keyName, char* value);
