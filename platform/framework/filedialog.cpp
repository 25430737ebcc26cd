#include "filedialog.h"

#include "seam_state.h"

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName,
                         DWORD dwFlags, LPCTSTR lpszFilter, CWnd* pParentWnd)
    : m_ofn(),
      m_bOpen(bOpenFileDialog),
      m_defExt(lpszDefExt ? lpszDefExt : ""),
      m_fileName(lpszFileName ? lpszFileName : ""),
      m_filter(lpszFilter ? lpszFilter : ""),
      m_pParentWnd(pParentWnd) {
    m_ofn.Flags = dwFlags;
    // Points into this object's own string, not the caller's, so the caller's buffer may go away.
    m_ofn.lpstrFilter = lpszFilter ? m_filter.c_str() : nullptr;
    m_ofn.nFilterIndex = 1;
    m_ofn.lpstrDefExt = lpszDefExt ? m_defExt.c_str() : nullptr;
}

INT_PTR CFileDialog::DoModal() {
    std::string path;
    const int answer = seams::ShowFileDialog(*this, m_pParentWnd, &path);
    if (answer != IDOK) return IDCANCEL;
    m_path = path;
    return IDOK;
}

CString CFileDialog::GetPathName() const {
    return CString(m_path);
}

CString CFileDialog::GetFileName() const {
    const size_t slash = m_path.find_last_of('/');
    return CString(slash == std::string::npos ? m_path : m_path.substr(slash + 1));
}
