// UTF-8 inside, UTF-16 at the system calls.
#include "win32_internal.h"

namespace w32 {

std::wstring Widen(const char* utf8) {
    if (utf8 == nullptr || *utf8 == '\0') return std::wstring();
    // The length -1 makes the system count the closing zero too: "é", two bytes of UTF-8, gives 2
    // here and is trimmed to one unit below.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    // 0 means the conversion failed, 1 that only the zero came out.
    if (n <= 1) return std::wstring();
    std::wstring text(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, &text[0], n);
    text.resize(static_cast<size_t>(n - 1));
    return text;
}

std::wstring Widen(const std::string& utf8) {
    // Passing a C string ends the text at the first zero inside it.
    return Widen(utf8.c_str());
}

std::string Narrow(const wchar_t* utf16) {
    if (utf16 == nullptr || *utf16 == L'\0') return std::string();
    const int n = WideCharToMultiByte(CP_UTF8, 0, utf16, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return std::string();
    std::string text(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16, -1, &text[0], n, nullptr, nullptr);
    text.resize(static_cast<size_t>(n - 1));
    return text;
}

std::string Narrow(const std::wstring& utf16) {
    return Narrow(utf16.c_str());
}

}  // namespace w32
