// The file open and save dialog.
#pragma once

#include <string>

#include "text.h"
#include "wintypes.h"

class CWnd;

class CFileDialog {
public:
    // lpszFilter: pairs of label and pattern, each followed by '|', e.g.
    // "XY Files (*.xyf)|*.xyf|All Files (*.*)|*.*||"; several patterns of
    // one pair are separated by ';'. lpszDefExt (without the dot) is added
    // to a name given without an extension. OFN_OVERWRITEPROMPT asks before
    // a save replaces a file.
    CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                LPCTSTR lpszFilter = nullptr, CWnd* pParentWnd = nullptr);
    virtual ~CFileDialog() = default;

    // Set m_ofn.lpstrTitle before DoModal for a title of your own.
    OPENFILENAME m_ofn;

    // Modal; IDOK when a name was accepted, IDCANCEL otherwise.
    virtual INT_PTR DoModal();
    // The full path of the accepted name.
    CString GetPathName() const;
    CString GetFileName() const;

    BOOL IsOpenDialog() const { return m_bOpen; }
    const std::string& GetInitialFileName() const { return m_fileName; }

private:
    BOOL m_bOpen;
    std::string m_defExt;
    std::string m_fileName;
    std::string m_filter;
    CWnd* m_pParentWnd;
    std::string m_path;
};
