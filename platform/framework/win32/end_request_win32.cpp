// End requests on Windows: the session ending (log off, shut down), told to
// every top-level window with WM_ENDSESSION. A hidden window of the watch
// hears it, from whichever loop runs, and the request is served there.
#include "end_request.h"
#include "win32_internal.h"

namespace {

constexpr wchar_t kWatchClass[] = L"VantrelEndRequests";

LRESULT CALLBACK WatchProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_QUERYENDSESSION) return TRUE;
    if (message == WM_ENDSESSION && wParam) {
        auto* onRequest =
            reinterpret_cast<std::function<void(int)>*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (onRequest != nullptr && *onRequest) (*onRequest)(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

struct CEndRequestWatch::State {
    std::function<void(int)> onRequest;
    HWND window = nullptr;
};

CEndRequestWatch::CEndRequestWatch(std::function<void(int exitCode)> onRequest)
    : m_state(std::make_unique<State>()) {
    m_state->onRequest = std::move(onRequest);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &WatchProcedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kWatchClass;
    RegisterClassExW(&wc);
    // Top-level (message-only windows are not told), never shown.
    m_state->window = CreateWindowExW(WS_EX_TOOLWINDOW, kWatchClass, L"", WS_POPUP, 0, 0, 0, 0,
                                      nullptr, nullptr, wc.hInstance, nullptr);
    if (m_state->window != nullptr) {
        SetWindowLongPtrW(m_state->window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(&m_state->onRequest));
    }
}

CEndRequestWatch::~CEndRequestWatch() {
    if (m_state->window != nullptr) DestroyWindow(m_state->window);
}
