// Building a dialog from its template, centring it and its modal loop.
#include <QApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <optional>

#include "backend.h"
#include "framework_events.h"
#include "framework_rules.h"
#include "qt_internal.h"
#include "seam_state.h"

using namespace qtb;

namespace {

// Qt's right and bottom are the last pixels inside; ours are the first outside.
CRect ToCRect(const QRect& r) {
    // Built from corner and size to avoid the difference: a QRect at 0 with width 100 has right()
    // 99, and the result has right 100.
    return CRect(CPoint(r.x(), r.y()), CSize(r.width(), r.height()));
}

// Hands on the width of all 52 letters together and not of a single one, so the average letter
// width is taken over the whole alphabet.
DialogBaseUnits BaseUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return BaseUnitsFromFont(metrics.horizontalAdvance(alphabet), metrics.height());
}

// The dialog's top-level widget: frame, title, fixed client size, and kept
// above its owner's window.
void MakeDialogWidget(QtWindow* h, const DialogTemplate& t, const DialogBaseUnits& base) {
    QWidget* widget = CreateDialogWidget(h);
    h->widget = widget;
    const QtWindow* owner = AsQt(h->parent);
    Qt::WindowFlags flags = (owner != nullptr ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint |
                            Qt::WindowTitleHint;
    if (t.style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    // Above an always-on-top owner, so in its band too.
    if ((t.exStyle & WS_EX_TOPMOST) ||
        framework::InTopmostBand(owner != nullptr ? owner->wnd : nullptr)) {
        flags |= Qt::WindowStaysOnTopHint;
        h->exStyle |= WS_EX_TOPMOST;
    }
    widget->setWindowFlags(flags);
    widget->setWindowTitle(ToQt(t.caption));
    widget->setFont(h->font->font);
    const CRect client = DialogUnitsToPixels(CRect(0, 0, t.cx, t.cy), base);
    widget->setFixedSize(client.Width(), client.Height());
    if (owner != nullptr && owner->widget) {
        widget->winId();
        if (QWindow* ownerWindow = owner->widget->window()->windowHandle()) {
            widget->windowHandle()->setTransientParent(ownerWindow);
        }
    }
}

// One control of the template: its window, widget, place, text or icon, and
// the framework's own object for it.
void AddControl(QtWindow* dialog, const ControlTemplate& c, const DialogBaseUnits& base,
                int groupStart) {
    auto* ch = AsQt(&framework::AddControl(std::make_unique<QtWindow>(), *dialog, c));
    ch->font = dialog->font;
    ch->radioGroup = groupStart;
    QWidget* cw = CreateControlWidget(ch, c, dialog->widget);
    ch->widget = cw;
    cw->setFont(dialog->font->font);
    const CRect r = ControlRectInPixels(c, base);
    cw->setGeometry(r.left, r.top, r.Width(), r.Height());
    if (const std::optional<unsigned> icon = IconOfControl(c)) {
        ch->iconBig = AfxLoadIcon(*icon);
    } else {
        SetControlText(ch, ToQt(c.text));
    }
    cw->show();
}

}  // namespace

namespace backend {

bool CreateDialogWindow(CDialog& dialog, const DialogTemplate& t, CWnd* owner) {
    CWnd* ownerTop = owner != nullptr ? owner->GetTopLevelParent() : nullptr;
    auto* h = AsQt(&framework::AddWindow(std::make_unique<QtWindow>(), WindowKind::Dialog, dialog,
                                         framework::WindowOf(ownerTop), t.style, t.exStyle));

    h->font = MakeFont(TemplateLogFont(t));
    const DialogBaseUnits base = BaseUnitsOf(h->font->font);
    h->baseUnitsX = base.x;
    h->baseUnitsY = base.y;
    MakeDialogWidget(h, t, base);

    for (size_t i = 0; i < t.controls.size(); ++i) {
        AddControl(h, t.controls[i], base, GroupStartOf(t.controls, i));
    }
    // Group boxes lie beneath the controls they frame.
    for (framework::WindowEntry* ch : h->children) {
        if (ch->kind == WindowKind::GroupBox) AsQt(ch)->widget->lower();
    }
    PlaceControlsDone(h);
    if (t.style & WS_SYSMENU) backend::SystemMenuOf(*h);
    return true;
}

// Centres over the owner's frame, or in the screen's work area if the owner is missing, hidden or
// minimized. The work area is passed along in both cases.
void CentreDialog(CDialog& dialog, CWnd* owner) {
    QWidget* widget = WidgetOf(&dialog);
    if (widget == nullptr) return;
    QWidget* ownerWidget = WidgetOf(owner);
    QScreen* screen = ownerWidget ? ownerWidget->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect workArea = screen->availableGeometry();
    const QRect area = (ownerWidget && ownerWidget->isVisible() && !ownerWidget->isMinimized())
                           ? ownerWidget->frameGeometry()
                           : workArea;
    // Before the first show Qt does not know the frame, and this is the bare client size. That is
    // why RunModalLoop() compares the sizes and may centre a second time.
    const QSize size = widget->frameGeometry().size();
    const CPoint origin =
        CentredOrigin(CSize(size.width(), size.height()), ToCRect(area), ToCRect(workArea));
    widget->move(origin.x, origin.y);
}

void RunModalLoop(CDialog& dialog) {
    const HWND hwnd = dialog.m_hWnd;
    QtWindow* h = Live(hwnd);
    if (h == nullptr || !h->widget) return;
    QWidget* widget = h->widget;
    const QSize placedFrame = widget->frameGeometry().size();
    // A window the system maps now comes up in front; one already shown is raised.
    const bool shownBefore = widget->isVisible();
    widget->show();  // handlers run from here on: the window is looked up again
    // The frame is known once shown: centre again if it changed the size.
    if (widget->frameGeometry().size() != placedFrame) {
        const QtWindow* shown = Live(hwnd);
        CentreDialog(dialog,
                     (shown != nullptr && shown->parent != nullptr) ? shown->parent->wnd : nullptr);
    }
    if (shownBefore) widget->raise();
    widget->activateWindow();
    h = Live(hwnd);
    if (h == nullptr) return;
    QEventLoop loop;
    h->modalLoop = &loop;
    if (std::function<void(CDialog&)> action = seams::TakeModalAction()) {
        CDialog* target = &dialog;
        QTimer::singleShot(0, &loop, [action, target] { action(*target); });
    }
    if (dialog.IsModalRunning()) loop.exec(QEventLoop::DialogExec);
    if (QtWindow* after = Live(hwnd)) after->modalLoop = nullptr;
}

// Only asks the loop to stop; RunModalLoop() returns after control is back in it. Without a
// running loop this does nothing.
void EndModalLoop(CDialog& dialog) {
    QtWindow* h = WindowOf(&dialog);
    if (h != nullptr && h->modalLoop != nullptr) h->modalLoop->exit(0);
}

}  // namespace backend
