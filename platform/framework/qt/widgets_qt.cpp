// The widgets that dialog templates make, their texts, the static control's
// paint, and the system menu.
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPaintEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTimer>

#include "backend.h"
#include "posix/dc_handle.h"
#include "qt_internal.h"

namespace qtb {
namespace {

constexpr DWORD kButtonTypeMask = 0x0F;
constexpr DWORD kStaticTypeMask = 0x1F;
constexpr DWORD kStaticLeftNoWordWrap = 0x0C;

// Qt's handling of an event comes after the framework's routing.
template <class Base>
class Routed : public Base {
public:
    using Base::Base;

protected:
    bool event(QEvent* e) override {
        QtWindow* w = OwnWindow(this);
        bool result = false;
        if (w != nullptr && RouteEvent(
                                w->hwnd, this, e, [this, e] { return Base::event(e); }, &result)) {
            return result;
        }
        return Base::event(e);
    }
};

// A window repaints at most once a frame of its screen: a run at a period of 1 ms changes
// the click count a thousand times a second, and a screen shows sixty. A repaint asked for
// within a frame of the last one waits for the frame's end, and then paints everything
// asked for meanwhile at once.
class DialogWidget : public Routed<QWidget> {
public:
    DialogWidget() : Routed<QWidget>(nullptr, Qt::Window) {
        held_.setSingleShot(true);
        held_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&held_, &QTimer::timeout, this, [this] {
            QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest),
                                        Qt::LowEventPriority);
        });
    }

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::UpdateRequest) {
            if (Backend().paintingNow == 0) {
                const qint64 frame = FrameNs();
                const qint64 since = lastPaint_.isValid() ? lastPaint_.nsecsElapsed() : frame;
                if (since < frame) {
                    // Qt still counts a request as sent, so it sends no other until this one.
                    if (!held_.isActive())
                        held_.start(static_cast<int>((frame - since) / 1000000) + 1);
                    return true;
                }
                lastPaint_.start();
            }
            // The edits' waiting texts are laid out now, and painted in this pass.
            if (QtWindow* h = OwnWindow(this)) {
                for (framework::WindowEntry* child : h->children) ApplyPendingText(AsQt(child));
            }
        }
        return Routed<QWidget>::event(e);
    }

private:
    qint64 FrameNs() const {
        const QScreen* shown = screen();
        const qreal rate = shown != nullptr ? shown->refreshRate() : 0;
        return static_cast<qint64>(1e9 / (rate >= 24 && rate <= 480 ? rate : 60));
    }

    QElapsedTimer lastPaint_;
    QTimer held_;
};

class PushButtonWidget : public Routed<QPushButton> {
public:
    explicit PushButtonWidget(QWidget* parent) : Routed<QPushButton>(parent) {}
};

// A click changes no check state by itself: the framework's button rules
// decide it (backend::ButtonClicked) and have it shown (ShowCheckState).
class CheckBoxWidget : public Routed<QCheckBox> {
public:
    explicit CheckBoxWidget(QWidget* parent) : Routed<QCheckBox>(parent) {}

protected:
    void nextCheckState() override {}
};

// Radio buttons of a group exclude each other by the framework's rules (the
// group is the template's, not the parent widget's).
class RadioWidget : public Routed<QRadioButton> {
public:
    explicit RadioWidget(QWidget* parent) : Routed<QRadioButton>(parent) {
        setAutoExclusive(false);
    }

protected:
    void nextCheckState() override {}
};

class GroupBoxWidget : public Routed<QGroupBox> {
public:
    explicit GroupBoxWidget(QWidget* parent) : Routed<QGroupBox>(parent) {}

    // What QGroupBox paints, into any painter placed on the group box's
    // top left, without a paint event.
    void PaintFrame(QPainter& painter) const {
        QStyleOptionGroupBox option;
        initStyleOption(&option);
        painter.save();
        painter.setFont(font());
        painter.setPen(palette().color(foregroundRole()));
        painter.setBrush(palette().brush(backgroundRole()));
        style()->drawComplexControl(QStyle::CC_GroupBox, &option, &painter, this);
        painter.restore();
    }
    // Everything that PaintFrame depends on.
    struct Look {
        QRect geometry;
        QString title;
        bool enabled;
        qint64 palette;
        QString font;
        bool operator==(const Look& o) const {
            return geometry == o.geometry && title == o.title && enabled == o.enabled &&
                   palette == o.palette && font == o.font;
        }
    };
    Look CurrentLook() const {
        return Look{geometry(), title(), isEnabled(), palette().cacheKey(), font().key()};
    }
};

// An edit paints opaquely: its text changes (the click count every period)
// then repaint the edit alone, not the dialog and the group box beneath it.
// What lies beneath (the dialog's background and group boxes) is drawn once
// into a backdrop and reused while none of it changes. An edit with any
// other control beneath it stays transparent, as Qt's own edits are.
class Backdrop {
public:
    // Whether the backdrop of `edit` is known: only group boxes beneath it.
    static bool Known(const QWidget* edit) {
        const QWidget* parent = edit->parentWidget();
        if (parent == nullptr || edit->isWindow()) return false;
        for (const QObject* o : parent->children()) {
            if (o == edit) return true;  // children() runs bottom to top
            const auto* sibling = qobject_cast<const QWidget*>(o);
            if (sibling == nullptr || sibling->isWindow() || sibling->isHidden() ||
                !sibling->geometry().intersects(edit->geometry())) {
                continue;
            }
            if (dynamic_cast<const GroupBoxWidget*>(sibling) == nullptr) return false;
        }
        return false;
    }

    void Paint(QWidget* edit, QPainter& painter) {
        const QWidget* parent = edit->parentWidget();
        Key key{edit->geometry(),
                edit->devicePixelRatioF(),
                parent->palette().cacheKey(),
                edit->style(),
                {}};
        std::vector<const GroupBoxWidget*> beneath;
        for (const QObject* o : parent->children()) {
            if (o == edit) break;
            const auto* box = dynamic_cast<const GroupBoxWidget*>(o);
            if (box != nullptr && !box->isHidden() &&
                box->geometry().intersects(edit->geometry())) {
                beneath.push_back(box);
                key.boxes.push_back(box->CurrentLook());
            }
        }
        if (pixmap_.isNull() || !(key == key_)) {
            key_ = std::move(key);
            pixmap_ = QPixmap(edit->size() * key_.ratio);
            pixmap_.setDevicePixelRatio(key_.ratio);
            QPainter p(&pixmap_);
            p.fillRect(QRect(QPoint(0, 0), edit->size()),
                       parent->palette().brush(parent->backgroundRole()));
            for (const GroupBoxWidget* box : beneath) {
                p.save();
                p.translate(box->pos() - edit->pos());
                box->PaintFrame(p);
                p.restore();
            }
        }
        painter.drawPixmap(0, 0, pixmap_);
    }

private:
    struct Key {
        QRect geometry;
        qreal ratio = 1;
        qint64 palette = 0;
        const QStyle* style = nullptr;
        std::vector<GroupBoxWidget::Look> boxes;
        bool operator==(const Key& o) const {
            return geometry == o.geometry && ratio == o.ratio && palette == o.palette &&
                   style == o.style && boxes == o.boxes;
        }
    };
    Key key_;
    QPixmap pixmap_;
};

class EditWidget : public Routed<QLineEdit> {
public:
    EditWidget(QWidget* parent, bool digitsOnly)
        : Routed<QLineEdit>(parent), digitsOnly_(digitsOnly) {}

    // Opaque where its backdrop is known; called once the dialog's controls
    // stand in place, and again whenever the edit moves.
    void UpdateOpacity() { setAttribute(Qt::WA_OpaquePaintEvent, Backdrop::Known(this)); }

protected:
    // Whatever the edit is asked to do, it does it with its latest text.
    bool event(QEvent* e) override {
        if (e->type() != QEvent::Paint) {
            if (QtWindow* h = OwnWindow(this)) ApplyPendingText(h);
        }
        return Routed<QLineEdit>::event(e);
    }
    void paintEvent(QPaintEvent* e) override {
        // Painted outside the window's paint pass (exposed): its text comes in now, and
        // shows from the next paint on.
        if (QtWindow* h = OwnWindow(this)) ApplyPendingText(h);
        if (testAttribute(Qt::WA_OpaquePaintEvent)) {
            QPainter painter(this);  // done before the edit's own painter begins
            painter.setClipRegion(e->region());
            backdrop_.Paint(this, painter);
        }
        QLineEdit::paintEvent(e);
    }
    void moveEvent(QMoveEvent* e) override {
        QLineEdit::moveEvent(e);
        UpdateOpacity();
    }
    void resizeEvent(QResizeEvent* e) override {
        QLineEdit::resizeEvent(e);
        UpdateOpacity();
    }

    void keyPressEvent(QKeyEvent* e) override {
        // ES_NUMBER refuses typed characters other than digits; pasting is not filtered.
        const bool command =
            e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (digitsOnly_ && !command) {
            for (const QChar ch : e->text()) {
                if (ch.isPrint() && !(ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))) {
                    QApplication::beep();
                    e->accept();
                    return;
                }
            }
        }
        QLineEdit::keyPressEvent(e);
    }

private:
    bool digitsOnly_;
    Backdrop backdrop_;
};

class ListBoxWidget : public Routed<QListWidget> {
public:
    explicit ListBoxWidget(QWidget* parent) : Routed<QListWidget>(parent) {}

protected:
    bool viewportEvent(QEvent* e) override {
        switch (e->type()) {
            case QEvent::MouseMove:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick: {
                QtWindow* w = OwnWindow(this);
                bool result = false;
                if (w != nullptr &&
                    RouteEvent(
                        w->hwnd, viewport(), e, [this, e] { return QListWidget::viewportEvent(e); },
                        &result)) {
                    return result;
                }
                break;
            }
            default:
                break;
        }
        return QListWidget::viewportEvent(e);
    }
};

class StaticWidget : public Routed<QWidget> {
public:
    explicit StaticWidget(QWidget* parent) : Routed<QWidget>(parent) {}
    QString text;

protected:
    void paintEvent(QPaintEvent*) override {
        QtWindow* h = OwnWindow(this);
        if (h == nullptr) return;
        const DWORD style = h->style;
        QPainter painter(this);
        const int border = BorderOf(h);
        if (border > 0) {
            painter.setPen(palette().color(QPalette::Dark));
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        }
        const QRect area = rect().adjusted(border, border, -border, -border);
        if ((style & kStaticTypeMask) == SS_ICON) {
            if (h->iconBig != nullptr)
                painter.drawPixmap(area.topLeft(), h->iconBig->icon.pixmap(32, 32));
            return;
        }

        // The parent is asked for the colours; it may hand the request to
        // this control (a reflected WM_CTLCOLORSTATIC).
        CDC dc;
        dc.SelectObject(h->font ? &h->font->wrapper : &SystemFont()->wrapper);
        dc.SetTextColor(ToColorRef(palette().color(QPalette::Active, QPalette::WindowText)));
        if (h->parent != nullptr) {
            Send(h->parent->hwnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.GetSafeHdc()),
                 reinterpret_cast<LPARAM>(h->hwnd));
        }
        // The dialog's own background is already there: an opaque answer and a
        // hollow brush both leave it showing.
        painter.setFont(CurrentFont(dc));
        painter.setPen(isEnabled() ? ToQColor(dc.GetTextColor())
                                   : palette().color(QPalette::Disabled, QPalette::WindowText));
        painter.drawText(area, TextFlags(style), text);
    }

private:
    // Qt's alignment and wrapping for a static's style.
    static int TextFlags(DWORD style) {
        int flags = 0;
        switch (style & kStaticTypeMask) {
            case SS_CENTER:
                flags |= Qt::AlignHCenter | Qt::TextWordWrap;
                break;
            case SS_RIGHT:
                flags |= Qt::AlignRight | Qt::TextWordWrap;
                break;
            case kStaticLeftNoWordWrap:
                flags |= Qt::AlignLeft;
                break;
            default:
                flags |= Qt::AlignLeft | Qt::TextWordWrap;
                break;
        }
        if (style & SS_CENTERIMAGE) {
            flags = (flags & ~Qt::TextWordWrap) | Qt::AlignVCenter;
        } else {
            flags |= Qt::AlignTop;
        }
        if (!(style & SS_NOPREFIX)) flags |= Qt::TextShowMnemonic;
        return flags;
    }
};

void SendClicked(QAbstractButton* button) {
    if (const QtWindow* h = OwnWindow(button)) backend::ButtonClicked(h->hwnd);
}

// A push button, check box, radio button or group box by the button type;
// the clickable ones report their clicks to the dialog.
QWidget* MakeButton(const QtWindow* h, DWORD style, QWidget* parent) {
    const DWORD type = style & kButtonTypeMask;
    QWidget* widget = nullptr;
    if (h->kind == WindowKind::GroupBox) {
        auto* box = new GroupBoxWidget(parent);
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        return box;
    }
    if (h->kind == WindowKind::CheckBox) {
        widget = new CheckBoxWidget(parent);
    } else if (h->kind == WindowKind::RadioButton) {
        widget = new RadioWidget(parent);
    } else {
        auto* button = new PushButtonWidget(parent);
        button->setAutoDefault(false);
        button->setDefault(type == BS_DEFPUSHBUTTON);
        widget = button;
    }
    auto* button = static_cast<QAbstractButton*>(widget);
    QObject::connect(button, &QAbstractButton::clicked, button, [button] { SendClicked(button); });
    return widget;
}

// What the user does to an edit's text reaches its dialog as EN_CHANGE, as on Windows.
void SendChanged(QLineEdit* edit) {
    QtWindow* h = OwnWindow(edit);
    if (h == nullptr || h->parent == nullptr) return;
    Send(h->parent->hwnd, WM_COMMAND, MAKEWPARAM(h->id, EN_CHANGE),
         reinterpret_cast<LPARAM>(h->hwnd));
}

QWidget* MakeEdit(DWORD style, QWidget* parent) {
    auto* edit = new EditWidget(parent, (style & ES_NUMBER) != 0);
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] {
        if (!Backend().applyingText) SendChanged(edit);
    });
    edit->setReadOnly((style & ES_READONLY) != 0);
    edit->setFrame((style & WS_BORDER) != 0);
    const Qt::Alignment horizontal =
        (style & ES_RIGHT) ? Qt::AlignRight : ((style & 0x1) ? Qt::AlignHCenter : Qt::AlignLeft);
    edit->setAlignment(horizontal | Qt::AlignVCenter);
    return edit;
}

// Statics and group boxes never take the focus; other controls by Tab only
// with WS_TABSTOP.
void SetFocusPolicy(QWidget* widget, WindowKind kind, DWORD style) {
    switch (kind) {
        case WindowKind::Static:
        case WindowKind::GroupBox:
            widget->setFocusPolicy(Qt::NoFocus);
            break;
        default:
            widget->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
            break;
    }
}

template <class T>
T* As(const QtWindow* h) {
    return qobject_cast<T*>(h->widget.data());
}

}  // namespace

QWidget* CreateDialogWidget(QtWindow* h) {
    auto* widget = new DialogWidget();  // owned by the window: deleted in DestroyNativeWindow
    TagWidget(widget, h->hwnd);
    widget->setMouseTracking(true);
    return widget;
}

QWidget* CreateControlWidget(QtWindow* h, const ControlTemplate& c, QWidget* parent) {
    QWidget* widget = nullptr;  // owned by its dialog's widget
    switch (c.cls) {
        case ControlClass::Button:
            widget = MakeButton(h, c.style, parent);
            break;
        case ControlClass::Edit:
            widget = MakeEdit(c.style, parent);
            break;
        case ControlClass::ListBox: {
            auto* list = new ListBoxWidget(parent);
            list->viewport()->setMouseTracking(true);
            widget = list;
            break;
        }
        case ControlClass::Static:
        default:
            widget = new StaticWidget(parent);
            break;
    }
    TagWidget(widget, h->hwnd);
    widget->setMouseTracking(true);
    SetFocusPolicy(widget, h->kind, c.style);
    if (c.style & WS_DISABLED) widget->setEnabled(false);
    return widget;
}

namespace {

// Texts that the program sets again and again (a run's click count, every period) are shown
// at most this often: a number that changes a hundred times a second reads no better at
// sixty frames than at twenty-five, and each frame of it is a layout, a paint and a copy to
// the X server. What the user types is shown at once; the last text always shows.
constexpr qint64 kNewTextFrameMs = 40;

void ShowNewText(QtWindow* h) {
    h->textShown.start();
    if (h->textRepaintTimer) h->textRepaintTimer->stop();
    if (h->widget) h->widget->update();
}

// A text that comes within the frame waits for the next one that comes after it: the
// periods of a run bring it, and no wake-up of its own is needed. Only when no other text
// follows does a timer show it, a frame later.
void RepaintNewText(QtWindow* h) {
    if (!h->widget) return;
    const qint64 since = h->textShown.isValid() ? h->textShown.elapsed() : kNewTextFrameMs;
    if (since >= kNewTextFrameMs) {
        ShowNewText(h);
        return;
    }
    if (!h->textRepaintTimer) {
        auto* timer = new QTimer(h->widget);  // owned by the edit
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, timer, [hwnd = h->hwnd] {
            if (QtWindow* w = Live(hwnd)) ShowNewText(w);
        });
        h->textRepaintTimer = timer;
    }
    if (!h->textRepaintTimer->isActive()) {
        h->textRepaintTimer->start(static_cast<int>(2 * kNewTextFrameMs - since));
    }
}

}  // namespace

void PlaceControlsDone(QtWindow* dialog) {
    for (framework::WindowEntry* ch : dialog->children) {
        if (auto* edit = dynamic_cast<EditWidget*>(AsQt(ch)->widget.data())) edit->UpdateOpacity();
    }
}

// The same text again changes nothing: no new layout, no repaint.
void SetControlText(QtWindow* h, const QString& text) {
    if (ControlText(h) == text) return;
    switch (h->kind) {
        case WindowKind::PushButton:
        case WindowKind::CheckBox:
        case WindowKind::RadioButton:
            if (auto* b = As<QAbstractButton>(h)) b->setText(text);
            break;
        case WindowKind::GroupBox:
            if (auto* g = As<QGroupBox>(h)) g->setTitle(text);
            break;
        case WindowKind::Edit:
            // Laid out when it is painted or used: a run sets the click count every period,
            // up to a thousand times a second, and a screen shows sixty frames.
            h->pendingText = text;
            RepaintNewText(h);
            break;
        case WindowKind::Static:
            if (auto* s = dynamic_cast<StaticWidget*>(h->widget.data())) {
                s->text = text;
                s->update();
            }
            break;
        default:
            return;
    }
}

void ApplyPendingText(QtWindow* h) {
    if (!h->pendingText) return;
    const QString text = std::move(*h->pendingText);
    h->pendingText.reset();
    if (auto* e = As<QLineEdit>(h)) {
        Backend().applyingText = true;
        e->setText(text);
        Backend().applyingText = false;
    }
}

QString ControlText(const QtWindow* h) {
    if (h->pendingText) return *h->pendingText;
    switch (h->kind) {
        case WindowKind::PushButton:
        case WindowKind::CheckBox:
        case WindowKind::RadioButton:
            if (auto* b = As<QAbstractButton>(h)) return b->text();
            break;
        case WindowKind::GroupBox:
            if (auto* g = As<QGroupBox>(h)) return g->title();
            break;
        case WindowKind::Edit:
            if (auto* e = As<QLineEdit>(h)) return e->text();
            break;
        case WindowKind::Static:
            if (auto* s = dynamic_cast<StaticWidget*>(h->widget.data())) return s->text;
            break;
        default:
            break;
    }
    return QString();
}

void ShowSystemMenu(QtWindow* h, const QPoint& globalPos) {
    if (!h->widget) return;
    if (h->openMenu) h->openMenu->close();
    auto* menu = new QMenu(h->widget);  // owned by the dialog's widget; deletes itself on close
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWidget> dialog = h->widget;
    for (const CMenu::Item& item : backend::SystemMenuOf(*h)->Items()) {
        if (item.flags & MF_SEPARATOR) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(ToQt(item.text));
        action->setEnabled(!(item.flags & MF_GRAYED));
        const UINT id = static_cast<UINT>(item.id);
        QObject::connect(action, &QAction::triggered, menu, [dialog, id] {
            // Sent once the menu is gone, as the system does after tracking it.
            QTimer::singleShot(0, dialog, [dialog, id] {
                QtWindow* target = OwnWindow(dialog);
                if (target == nullptr) return;
                Send(target->hwnd, WM_SYSCOMMAND, id, 0);
            });
        });
    }
    h->openMenu = menu;
    menu->popup(globalPos);
}

}  // namespace qtb

// The check state the framework's button rules set (posix/buttons_posix.cpp); a radio
// button takes the focus from Tab only while its style makes it a tab stop.
void backend::ShowCheckState(framework::WindowEntry& button, int state) {
    QtWindow* h = qtb::AsQt(&button);
    auto* b = qobject_cast<QAbstractButton*>(h->widget.data());
    if (b == nullptr) return;
    b->setChecked(state == BST_CHECKED);
    if (h->kind == WindowKind::RadioButton)
        b->setFocusPolicy((h->style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
}

int backend::ShownCheckState(const framework::WindowEntry& button) {
    const auto* b =
        qobject_cast<const QAbstractButton*>(static_cast<const QtWindow&>(button).widget.data());
    return b != nullptr && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}
