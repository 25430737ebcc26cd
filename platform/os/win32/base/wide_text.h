// The program's text is UTF-8; the system's text calls take UTF-16. These convert at
// those calls and nowhere else.
#pragma once

#include <windows.h>

#include <climits>
#include <string>

// UTF-8 to UTF-16. Invalid sequences become U+FFFD, as the system converts them.
inline std::wstring WideText(const char* text) {
    if (text == nullptr || *text == '\0') return std::wstring();
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (length <= 1) return std::wstring();
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
    wide.resize(static_cast<std::size_t>(length) - 1);
    return wide;
}

inline std::wstring WideText(const std::string& text) {
    return WideText(text.c_str());
}

// UTF-8 to UTF-16 for a path: false for an empty text or one that is not UTF-8, which names
// no file (replacing its bad bytes could name another one).
inline bool StrictWideText(const std::string& utf8, std::wstring& wide) {
    wide.clear();
    if (utf8.empty() || utf8.size() > static_cast<std::size_t>(INT_MAX)) return false;
    const int length = static_cast<int>(utf8.size());
    const int n =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
    if (n <= 0) return false;
    wide.resize(static_cast<std::size_t>(n));
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, &wide[0], n) ==
           n;
}

// UTF-16 to UTF-8. `length` -1 means up to the terminating zero.
inline std::string Utf8Text(const wchar_t* text, int length = -1) {
    if (text == nullptr || length == 0 || (length < 0 && *text == L'\0')) return std::string();
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return std::string();
    std::string narrow(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, narrow.data(), size, nullptr, nullptr);
    if (length < 0) narrow.resize(static_cast<std::size_t>(size) - 1);
    return narrow;
}

inline std::string Utf8Text(const std::wstring& text) {
    return Utf8Text(text.c_str(), static_cast<int>(text.size()));
}
