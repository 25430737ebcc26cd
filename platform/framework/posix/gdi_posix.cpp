// The display context's state and the system's arithmetic, where the Win32 system does not
// keep them: what a context has selected and how it is to draw text, the contexts handed out
// by CWnd::GetDC, and MulDiv.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "backend.h"
#include "gdi.h"
#include "posix/dc_handle.h"
#include "window_registry.h"
#include "wnd.h"

namespace {

// From CWnd::GetDC until ReleaseDC.
std::vector<std::unique_ptr<CDC>>& WindowDcs() {
    static std::vector<std::unique_ptr<CDC>> dcs;
    return dcs;
}

}  // namespace

CDC::CDC() : m_hDC(new DcHandle) {  // owned: deleted in ~CDC
    m_hDC->owner = this;
    m_hDC->selected = &backend::SystemFontObject();
    m_hDC->font = backend::ShareFont(*m_hDC->selected);
}

CDC::~CDC() {
    delete m_hDC;
}

CDC* CDC::FromHandle(HDC hDC) {
    return hDC ? hDC->owner : nullptr;
}

CFont* CDC::SelectObject(CFont* pFont) {
    CFont* previous = m_hDC->selected;
    if (pFont == nullptr || pFont->m_hObject == nullptr) return previous;
    m_hDC->selected = pFont;
    m_hDC->font = backend::ShareFont(*pFont);
    return previous;
}

COLORREF CDC::SetTextColor(COLORREF crColor) {
    const COLORREF previous = m_hDC->textColor;
    m_hDC->textColor = crColor;
    return previous;
}

COLORREF CDC::GetTextColor() const {
    return m_hDC->textColor;
}

int CDC::SetBkMode(int nBkMode) {
    const int previous = m_hDC->bkMode;
    m_hDC->bkMode = nBkMode;
    return previous;
}

int CDC::GetBkMode() const {
    return m_hDC->bkMode;
}

CDC* CWnd::GetDC() {
    if (framework::WindowOf(this) == nullptr) return nullptr;
    auto& dcs = WindowDcs();
    dcs.push_back(std::make_unique<CDC>());
    return dcs.back().get();
}

int CWnd::ReleaseDC(CDC* pDC) {
    auto& dcs = WindowDcs();
    const auto it = std::find_if(dcs.begin(), dcs.end(),
                                 [pDC](const std::unique_ptr<CDC>& d) { return d.get() == pDC; });
    if (it == dcs.end()) return 0;
    dcs.erase(it);
    return 1;
}

int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const std::int64_t magnitude = product < 0 ? -product : product;
    const std::int64_t divisor = c < 0 ? -static_cast<std::int64_t>(c) : c;
    const std::int64_t rounded = (magnitude + divisor / 2) / divisor;
    const bool negative = (product < 0) != (c < 0);
    const std::int64_t result = negative ? -rounded : rounded;
    if (result > INT32_MAX || result < INT32_MIN) return -1;
    return static_cast<int>(result);
}
