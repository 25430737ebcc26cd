// Between the framework's values and Qt's: text (UTF-8), colours and keys.
#include "qt_internal.h"

namespace qtb {

namespace {

// The keys the framework knows by name, each way. Where two Qt keys give one
// virtual key, the first listed is the one the virtual key gives back.
struct KeyPair {
    int qt;
    UINT vk;
};
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, VK_BACK},  {Qt::Key_Tab, VK_TAB},       {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},   {Qt::Key_Enter, VK_RETURN},  {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},      {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_Escape, VK_ESCAPE},   {Qt::Key_Space, VK_SPACE},   {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},   {Qt::Key_End, VK_END},       {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},       {Qt::Key_Up, VK_UP},         {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},       {Qt::Key_Insert, VK_INSERT}, {Qt::Key_Delete, VK_DELETE},
};

// Runs of keys numbered alike on both sides: letters, digits, F1 to F12.
struct KeyRun {
    int qtFirst;
    UINT vkFirst;
    int count;
};
constexpr KeyRun kKeyRuns[] = {
    {Qt::Key_A, 'A', 26},
    {Qt::Key_0, '0', 10},
    {Qt::Key_F1, VK_F1, 12},
};

}  // namespace

UINT VirtualKeyFromQt(int qtKey) {
    for (const KeyRun& run : kKeyRuns) {
        if (qtKey >= run.qtFirst && qtKey < run.qtFirst + run.count)
            return run.vkFirst + static_cast<UINT>(qtKey - run.qtFirst);
    }
    for (const KeyPair& key : kKeys) {
        if (key.qt == qtKey) return key.vk;
    }
    return 0;
}

int QtKeyFromVirtualKey(UINT vk) {
    for (const KeyRun& run : kKeyRuns) {
        if (vk >= run.vkFirst && vk < run.vkFirst + static_cast<UINT>(run.count))
            return run.qtFirst + static_cast<int>(vk - run.vkFirst);
    }
    for (const KeyPair& key : kKeys) {
        if (key.vk == vk) return key.qt;
    }
    return 0;
}

QString ToQt(const char* text) {
    return QString::fromUtf8(text ? text : "");
}
QString ToQt(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}
std::string FromQt(const QString& text) {
    return text.toUtf8().toStdString();
}
COLORREF ToColorRef(const QColor& c) {
    return RGB(c.red(), c.green(), c.blue());
}
QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

}  // namespace qtb
