// Message boxes, file dialogs, tooltips and the executable's path on Qt.
#include <unistd.h>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QToolTip>
#include <QWindow>
#include <climits>

#include "backend.h"
#include "filedialog.h"
#include "framework_events.h"
#include "framework_rules.h"
#include "qt_internal.h"

using namespace qtb;

namespace {

// A box shown for a window stays above it, without becoming its child
// widget (a disabled owner would disable the box too). The box of a window
// in the always-on-top band is in that band as well, or another program's
// window there would hide it.
void KeepAbove(QWidget* box, CWnd* owner, bool topmost) {
    // The box is modal for the whole program: as a window disabled for a box
    // does, ours give up the capture, so no click after the box goes astray.
    ReleaseCapture();
    if (topmost) box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    QWidget* ownerWidget = WidgetOf(owner);
    if (ownerWidget == nullptr) return;
    QWidget* ownerWindow = ownerWidget->window();
    box->winId();
    if (box->windowHandle() && ownerWindow->windowHandle()) {
        box->windowHandle()->setTransientParent(ownerWindow->windowHandle());
    }
}

// Builds one Qt name filter from a framework filter: the label "Logs" with the patterns
// "*.log;*.txt" gives "Logs (*.log *.txt)". Qt separates patterns by spaces, hence the replaced
// semicolons.
QString QtFilter(const std::string& label, const std::string& patterns) {
    QString spaced = ToQt(patterns);
    spaced.replace(QLatin1Char(';'), QLatin1Char(' '));
    const QString text = ToQt(label);
    // A label that already ends in its patterns is used as it is.
    if (text.endsWith(QLatin1Char('(') + spaced + QLatin1Char(')')) ||
        text.endsWith(QLatin1Char('(') + ToQt(patterns) + QLatin1Char(')'))) {
        // The label is cut at its last parenthesis and the spaced patterns are put back, so "Logs
        // (*.log;*.txt)" becomes "Logs (*.log *.txt)" and does not show its patterns twice.
        return text.left(text.lastIndexOf(QLatin1Char('('))).trimmed() + QStringLiteral(" (") +
               spaced + QLatin1Char(')');
    }
    return text + QStringLiteral(" (") + spaced + QLatin1Char(')');
}

}  // namespace

namespace backend {

int ShowSystemMessageBox(CWnd* owner, const std::string& text, const std::string& caption,
                         UINT type) {
    QMessageBox box;
    box.setWindowTitle(ToQt(caption));
    box.setText(ToQt(text));
    switch (type & MB_ICONMASK) {
        case MB_ICONERROR:
            box.setIcon(QMessageBox::Critical);
            break;
        case MB_ICONQUESTION:
            box.setIcon(QMessageBox::Question);
            break;
        case MB_ICONEXCLAMATION:
            box.setIcon(QMessageBox::Warning);
            break;
        case MB_ICONINFORMATION:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            box.setIcon(QMessageBox::NoIcon);
            break;
    }
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case MB_YESNO:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case MB_YESNOCANCEL:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        default:
            box.setStandardButtons(QMessageBox::Ok);
            break;
    }
    KeepAbove(&box, owner, (type & MB_TOPMOST) != 0);
    switch (box.exec()) {
        case QMessageBox::Cancel:
            return IDCANCEL;
        case QMessageBox::Yes:
            return IDYES;
        case QMessageBox::No:
            return IDNO;
        default:
            return IDOK;
    }
}

bool ShowFileDialog(CFileDialog& dialog, CWnd* owner, std::string* path) {
    QFileDialog files;
    files.setOption(QFileDialog::DontUseNativeDialog);
    const bool open = dialog.IsOpenDialog() != FALSE;
    files.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    files.setFileMode((open && (dialog.m_ofn.Flags & OFN_FILEMUSTEXIST)) ? QFileDialog::ExistingFile
                                                                         : QFileDialog::AnyFile);
    if (dialog.m_ofn.lpstrTitle != nullptr) {
        files.setWindowTitle(ToQt(dialog.m_ofn.lpstrTitle));
    } else {
        files.setWindowTitle(open ? QStringLiteral("Open") : QStringLiteral("Save As"));
    }
    QStringList filters;
    for (const auto& [label, patterns] :
         ParseFileFilter(dialog.m_ofn.lpstrFilter ? dialog.m_ofn.lpstrFilter : "")) {
        filters << QtFilter(label, patterns);
    }
    if (!filters.isEmpty()) {
        files.setNameFilters(filters);
        const int index = static_cast<int>(dialog.m_ofn.nFilterIndex) - 1;
        if (index >= 0 && index < filters.size()) files.selectNameFilter(filters.at(index));
    }
    if (dialog.m_ofn.lpstrDefExt != nullptr) files.setDefaultSuffix(ToQt(dialog.m_ofn.lpstrDefExt));
    files.setOption(QFileDialog::DontConfirmOverwrite, !(dialog.m_ofn.Flags & OFN_OVERWRITEPROMPT));
    if (dialog.m_ofn.lpstrInitialDir != nullptr)
        files.setDirectory(ToQt(dialog.m_ofn.lpstrInitialDir));
    if (!dialog.GetInitialFileName().empty()) files.selectFile(ToQt(dialog.GetInitialFileName()));
    KeepAbove(&files, owner, framework::InTopmostBand(owner));
    if (files.exec() != QDialog::Accepted || files.selectedFiles().isEmpty()) return false;
    *path = FromQt(files.selectedFiles().first());
    return true;
}

bool CreateToolTipWindow(CWnd& tooltip, CWnd* owner) {
    framework::AddWindow(std::make_unique<QtWindow>(), WindowKind::ToolTip, tooltip,
                         framework::WindowOf(owner), WS_POPUP, 0);
    return true;
}

void ShowToolTip(HWND tool, CPoint clientPoint, const std::string& text) {
    const QtWindow* w = Live(tool);
    if (w == nullptr || !w->widget) return;
    QWidget* widget = w->widget;
    // The point counts from inside the border, while mapToGlobal() counts from the widget's
    // corner: with a border of 2, client point (5, 5) is widget point (7, 7).
    const int border = BorderOf(w);
    const QPoint global =
        widget->mapToGlobal(QPoint(clientPoint.x + border, clientPoint.y + border));
    // Below the pointer, as tips stand.
    QToolTip::showText(global + QPoint(0, 20), ToQt(text), widget);
}

void HideToolTip() {
    QToolTip::hideText();
}

std::string ExecutablePath() {
    char buffer[PATH_MAX];
    // readlink() writes no terminating zero, so the string is built from the returned length. A
    // failure gives an empty string.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0) return std::string();
    return std::string(buffer, static_cast<size_t>(n));
}

}  // namespace backend
