// The program's text is UTF-8; the system's text calls take UTF-16. These convert at
// those calls and nowhere else.
#pragma once

#include <windows.h>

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
