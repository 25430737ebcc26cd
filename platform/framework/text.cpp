/*
 * Implements the string class's longer operations over a std::string, and the one string table
 * that AfxRegisterString writes and LoadString reads. Text is handled byte by byte, so positions
 * and lengths count bytes, not characters. Searches answer -1 for no match or a start out of
 * range, and slices clamp their bounds instead of failing.
 */
#include "text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace {

std::map<UINT, std::string>& StringTable() {
    // Built on the first call, so strings can be registered during static initialisation.
    static std::map<UINT, std::string> table = {
        {AFX_IDP_FAILED_TO_LAUNCH_HELP, "Failed to launch help."},
        {AFX_IDP_PARSE_UINT, "Please enter a positive integer."},
    };
    return table;
}

char FoldCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

void AfxRegisterString(UINT id, const char* text) {
    // A null text is stored as an empty string, which LoadString still reports as found.
    StringTable()[id] = text ? text : "";
}

BOOL CString::LoadString(UINT id) {
    const auto& table = StringTable();
    const auto it = table.find(id);
    if (it == table.end()) {
        m_str.clear();
        return FALSE;
    }
    m_str = it->second;
    return TRUE;
}

void CString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    // Measuring uses up args, so the pass that writes needs its own copy.
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        m_str.clear();
        return;
    }
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, again);
    va_end(again);
    // Assigned last, so an argument may point into this string's own text.
    m_str.assign(buffer.data(), static_cast<size_t>(length));
}

int CString::CompareNoCase(const char* other) const {
    const std::string b = other ? other : "";
    const size_t n = std::min(m_str.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Unsigned, so bytes above 127 sort after ASCII, not before it.
        const unsigned char x = static_cast<unsigned char>(FoldCase(m_str[i]));
        const unsigned char y = static_cast<unsigned char>(FoldCase(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (m_str.size() == b.size()) return 0;
    // A prefix sorts first: "ab" against "ABC" gives -1.
    return m_str.size() < b.size() ? -1 : 1;
}

int CString::Find(char ch, int start) const {
    if (start < 0 || start > GetLength()) return -1;
    const size_t pos = m_str.find(ch, static_cast<size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(const char* sub, int start) const {
    // A start equal to the length is allowed: an empty sub is found there.
    if (!sub || start < 0 || start > GetLength()) return -1;
    const size_t pos = m_str.find(sub, static_cast<size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

CString CString::Left(int count) const {
    if (count <= 0) return CString();
    return CString(m_str.substr(0, static_cast<size_t>(count)));
}

CString CString::Mid(int first, int count) const {
    // The count is not shortened to match: Mid(-2, 3) of "abcd" gives "abc".
    if (first < 0) first = 0;
    if (first >= GetLength()) return CString();
    if (count < 0) return CString(m_str.substr(static_cast<size_t>(first)));
    return CString(m_str.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}
