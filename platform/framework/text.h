// CString: the framework's single-byte string, and the string table.
#pragma once

#include <string>

#include "wintypes.h"

class CString {
public:
    CString() = default;
    CString(const char* s) : m_str(s ? s : "") {}
    CString(const std::string& s) : m_str(s) {}
    CString(char ch, int repeat = 1) : m_str(repeat > 0 ? repeat : 0, ch) {}

    int GetLength() const { return static_cast<int>(m_str.size()); }
    BOOL IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    char GetAt(int index) const { return m_str.at(static_cast<size_t>(index)); }
    char operator[](int index) const { return GetAt(index); }

    operator const char*() const { return m_str.c_str(); }
    const char* GetString() const { return m_str.c_str(); }
    const std::string& str() const { return m_str; }

    CString& operator=(const char* s) {
        m_str = s ? s : "";
        return *this;
    }
    CString& operator+=(const CString& s) {
        m_str += s.m_str;
        return *this;
    }
    CString& operator+=(const char* s) {
        if (s) m_str += s;
        return *this;
    }
    CString& operator+=(char ch) {
        m_str += ch;
        return *this;
    }
    friend CString operator+(const CString& a, const CString& b) {
        return CString(a.m_str + b.m_str);
    }
    friend CString operator+(const CString& a, const char* b) { return a + CString(b); }
    friend CString operator+(const char* a, const CString& b) { return CString(a) + b; }

    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, const char* b) { return a.m_str == (b ? b : ""); }
    friend bool operator==(const char* a, const CString& b) { return b == a; }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
    friend bool operator!=(const char* a, const CString& b) { return !(b == a); }
    friend bool operator<(const CString& a, const CString& b) { return a.m_str < b.m_str; }

    // printf-style formatting; replaces the content.
    void Format(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    // Loads string resource `id` (see AfxRegisterString); FALSE and empty when
    // the table has no such string.
    BOOL LoadString(UINT id);

    // Letter case disregarded (ASCII); 0 when equal, as strcmp otherwise.
    int CompareNoCase(const char* other) const;
    int Find(char ch, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    CString Left(int count) const;
    CString Mid(int first, int count = -1) const;

private:
    std::string m_str;
};

// The string table. The framework's own strings are built in:
#define AFX_IDP_FAILED_TO_LAUNCH_HELP 61703  // "Failed to launch help."
#define AFX_IDP_PARSE_UINT 61719             // "Please enter a positive integer."

// Adds or replaces string resource `id` (the program registers its own, e.g.
// IDS_ABOUTBOX, before it needs them).
void AfxRegisterString(UINT id, const char* text);
