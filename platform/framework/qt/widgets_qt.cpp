// The widgets that dialog templates make, their default handling of the
// control messages, the static control's paint, and the system menu.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <cstring>

#include "framework_rules.h"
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
        WindowHandle* h = OwnHandle(this);
        bool result = false;
        if (h != nullptr && RouteEvent(
                                h, this, e, [this, e] { return Base::event(e); }, &result)) {
            return result;
        }
        return Base::event(e);
    }
};

class DialogWidget : public Routed<QWidget> {
public:
    DialogWidget() : Routed<QWidget>(nullptr, Qt::Window) {}
};

class PushButtonWidget : public Routed<QPushButton> {
public:
    explicit PushButtonWidget(QWidget* parent) : Routed<QPushButton>(parent) {}
};

class CheckBoxWidget : public Routed<QCheckBox> {
public:
    CheckBoxWidget(QWidget* parent, bool automatic)
        : Routed<QCheckBox>(parent), automatic_(automatic) {}

protected:
    void nextCheckState() override {
        if (automatic_) QCheckBox::nextCheckState();
    }

private:
    bool automatic_;
};

// Radio buttons of a group are made exclusive by the framework (the group
// is the template's, not the parent widget's), and a click always checks.
class RadioWidget : public Routed<QRadioButton> {
public:
    RadioWidget(QWidget* parent, bool automatic)
        : Routed<QRadioButton>(parent), automatic_(automatic) {
        setAutoExclusive(false);
    }

protected:
    void nextCheckState() override {
        if (automatic_) setChecked(true);
    }

private:
    bool automatic_;
};

class GroupBoxWidget : public Routed<QGroupBox> {
public:
    explicit GroupBoxWidget(QWidget* parent) : Routed<QGroupBox>(parent) {}
};

class EditWidget : public Routed<QLineEdit> {
public:
    EditWidget(QWidget* parent, bool digitsOnly)
        : Routed<QLineEdit>(parent), digitsOnly_(digitsOnly) {}

protected:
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
                WindowHandle* h = OwnHandle(this);
                bool result = false;
                if (h != nullptr &&
                    RouteEvent(
                        h, viewport(), e, [this, e] { return QListWidget::viewportEvent(e); },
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
        WindowHandle* h = OwnHandle(this);
        if (h == nullptr) return;
        QPainter painter(this);
        const int border = BorderOf(h);
        if (border > 0) {
            painter.setPen(palette().color(QPalette::Dark));
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        }
        const QRect area = rect().adjusted(border, border, -border, -border);
        if ((h->style & kStaticTypeMask) == SS_ICON) {
            if (h->iconBig != nullptr)
                painter.drawPixmap(area.topLeft(), h->iconBig->icon.pixmap(32, 32));
            return;
        }

        // The parent is asked for the colours; it may hand the request to
        // this control (a reflected WM_CTLCOLORSTATIC).
        CDC dc;
        BindDc(dc, this, &painter);
        dc.SelectObject(h->font ? CFont::FromHandle(h->font.get())
                                : CFont::FromHandle(SystemFont().get()));
        dc.SetTextColor(ToColorRef(palette().color(QPalette::Active, QPalette::WindowText)));
        if (IsLive(h->parent)) {
            Send(h->parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.GetSafeHdc()),
                 reinterpret_cast<LPARAM>(h));
        }
        // The dialog's own background is already there: an opaque answer and a
        // hollow brush both leave it showing.
        painter.setFont(CurrentFont(dc));
        painter.setPen(isEnabled() ? ToQColor(dc.GetTextColor())
                                   : palette().color(QPalette::Disabled, QPalette::WindowText));
        int flags = 0;
        switch (h->style & kStaticTypeMask) {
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
        if (h->style & SS_CENTERIMAGE) {
            flags = (flags & ~Qt::TextWordWrap) | Qt::AlignVCenter;
        } else {
            flags |= Qt::AlignTop;
        }
        if (!(h->style & SS_NOPREFIX)) flags |= Qt::TextShowMnemonic;
        painter.drawText(area, flags, text);
    }
};

void SendClicked(QAbstractButton* button) {
    WindowHandle* h = OwnHandle(button);
    if (h == nullptr) return;
    if (h->kind == WindowKind::RadioButton && button->isChecked() && IsLive(h->parent)) {
        for (WindowHandle* other : h->parent->children) {
            if (other != h && other->kind == WindowKind::RadioButton &&
                other->radioGroup == h->radioGroup) {
                if (auto* radio = qobject_cast<QAbstractButton*>(other->widget.data()))
                    radio->setChecked(false);
            }
        }
    }
    if (IsLive(h->parent)) {
        Send(h->parent, WM_COMMAND, MAKEWPARAM(h->id, BN_CLICKED), reinterpret_cast<LPARAM>(h));
    }
}

template <class T>
T* As(const WindowHandle* h) {
    return qobject_cast<T*>(h->widget.data());
}

}  // namespace

QWidget* CreateDialogWidget(WindowHandle* h) {
    auto* widget = new DialogWidget();  // owned by the handle: deleted in DestroyHandle
    TagWidget(widget, h);
    widget->setMouseTracking(true);
    return widget;
}

QWidget* CreateControlWidget(WindowHandle* h, const ControlTemplate& c, QWidget* parent) {
    QWidget* widget = nullptr;  // owned by its dialog's widget
    switch (c.cls) {
        case ControlClass::Button: {
            const DWORD type = c.style & kButtonTypeMask;
            if (type == BS_GROUPBOX) {
                h->kind = WindowKind::GroupBox;
                auto* box = new GroupBoxWidget(parent);
                box->setAttribute(Qt::WA_TransparentForMouseEvents);
                widget = box;
            } else if (type == 2 || type == BS_AUTOCHECKBOX) {
                h->kind = WindowKind::CheckBox;
                widget = new CheckBoxWidget(parent, type == BS_AUTOCHECKBOX);
            } else if (type == 4 || type == BS_AUTORADIOBUTTON) {
                h->kind = WindowKind::RadioButton;
                widget = new RadioWidget(parent, type == BS_AUTORADIOBUTTON);
            } else {
                h->kind = WindowKind::PushButton;
                auto* button = new PushButtonWidget(parent);
                button->setAutoDefault(false);
                button->setDefault(type == BS_DEFPUSHBUTTON);
                widget = button;
            }
            if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
                QObject::connect(button, &QAbstractButton::clicked, button,
                                 [button] { SendClicked(button); });
            }
            break;
        }
        case ControlClass::Edit: {
            h->kind = WindowKind::Edit;
            auto* edit = new EditWidget(parent, (c.style & ES_NUMBER) != 0);
            edit->setReadOnly((c.style & ES_READONLY) != 0);
            edit->setFrame((c.style & WS_BORDER) != 0);
            edit->setAlignment(((c.style & ES_RIGHT)
                                    ? Qt::AlignRight
                                    : ((c.style & 0x1) ? Qt::AlignHCenter : Qt::AlignLeft)) |
                               Qt::AlignVCenter);
            widget = edit;
            break;
        }
        case ControlClass::ListBox:
            h->kind = WindowKind::ListBox;
            widget = new ListBoxWidget(parent);
            static_cast<ListBoxWidget*>(widget)->viewport()->setMouseTracking(true);
            break;
        case ControlClass::Static:
        default:
            h->kind = WindowKind::Static;
            widget = new StaticWidget(parent);
            break;
    }
    TagWidget(widget, h);
    widget->setMouseTracking(true);
    const bool tabStop = (c.style & WS_TABSTOP) != 0;
    switch (h->kind) {
        case WindowKind::Static:
        case WindowKind::GroupBox:
            widget->setFocusPolicy(Qt::NoFocus);
            break;
        default:
            widget->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
            break;
    }
    if (c.style & WS_DISABLED) widget->setEnabled(false);
    return widget;
}

void SetControlText(WindowHandle* h, const QString& text) {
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
            if (auto* e = As<QLineEdit>(h)) e->setText(text);
            break;
        case WindowKind::Static:
            if (auto* s = dynamic_cast<StaticWidget*>(h->widget.data())) {
                s->text = text;
                s->update();
            }
            break;
        default:
            break;
    }
}

QString ControlText(const WindowHandle* h) {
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

LRESULT ControlDefault(WindowHandle* h, UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    *handled = true;
    switch (message) {
        case BM_GETCHECK:
            if (auto* b = As<QAbstractButton>(h); b && b->isCheckable())
                return b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
            return BST_UNCHECKED;
        case BM_SETCHECK:
            if (auto* b = As<QAbstractButton>(h); b && b->isCheckable())
                b->setChecked(wParam == BST_CHECKED);
            return 0;
        case BM_CLICK:
            if (auto* b = As<QAbstractButton>(h)) b->click();
            return 0;
        case EM_SETSEL:
            if (auto* e = As<QLineEdit>(h)) {
                const int length = e->text().size();
                int start = static_cast<int>(static_cast<std::intptr_t>(wParam));
                int end = static_cast<int>(lParam);
                if (start < 0) {
                    e->deselect();
                    return 0;
                }
                if (end < 0 || end > length) end = length;
                start = std::min(start, length);
                if (start > end) std::swap(start, end);
                e->setSelection(start, end - start);
            }
            return 0;
        case EM_GETSEL:
            if (auto* e = As<QLineEdit>(h)) {
                DWORD start = static_cast<DWORD>(e->cursorPosition()), end = start;
                if (e->hasSelectedText()) {
                    start = static_cast<DWORD>(e->selectionStart());
                    end = start + static_cast<DWORD>(e->selectedText().size());
                }
                if (auto* p = reinterpret_cast<DWORD*>(wParam)) *p = start;
                if (auto* p = reinterpret_cast<DWORD*>(lParam)) *p = end;
                return MAKELONG(start, end);
            }
            return 0;
        case LB_ADDSTRING:
            if (auto* list = As<QListWidget>(h)) {
                const std::string line = lParam ? reinterpret_cast<const char*>(lParam) : "";
                int index = list->count();
                if (h->style & LBS_SORT) {
                    // After every line that does not sort after the new one.
                    index = 0;
                    while (index < list->count() &&
                           CompareListBoxText(FromQt(list->item(index)->text()), line) <= 0) {
                        ++index;
                    }
                }
                list->insertItem(index, ToQt(line));
                return index;
            }
            return -1;
        case LB_RESETCONTENT:
            if (auto* list = As<QListWidget>(h)) list->clear();
            return 0;
        case LB_GETCOUNT:
            if (auto* list = As<QListWidget>(h)) return list->count();
            return 0;
        case LB_GETTEXTLEN:
        case LB_GETTEXT:
            if (auto* list = As<QListWidget>(h)) {
                const int index = static_cast<int>(wParam);
                if (index < 0 || index >= list->count()) return -1;
                const std::string text = FromQt(list->item(index)->text());
                if (message == LB_GETTEXT && lParam) {
                    std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
                }
                return static_cast<LRESULT>(text.size());
            }
            return -1;
        case STM_SETICON: {
            if (h->kind != WindowKind::Static) return 0;
            HICON previous = h->iconBig;
            h->iconBig = reinterpret_cast<HICON>(wParam);
            if (h->widget) h->widget->update();
            return reinterpret_cast<LRESULT>(previous);
        }
        case STM_GETICON:
            return h->kind == WindowKind::Static ? reinterpret_cast<LRESULT>(h->iconBig) : 0;
        default:
            *handled = false;
            return 0;
    }
}

CMenu* EnsureSystemMenu(WindowHandle* h) {
    if (!h->systemMenu) {
        h->systemMenu = std::make_unique<CMenu>();
        h->systemMenu->AppendMenu(MF_STRING, SC_MOVE, "&Move");
        h->systemMenu->AppendMenu(MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    }
    return h->systemMenu.get();
}

void ShowSystemMenu(WindowHandle* h, const QPoint& globalPos) {
    if (!h->widget) return;
    if (h->openMenu) h->openMenu->close();
    auto* menu = new QMenu(h->widget);  // owned by the dialog's widget; deletes itself on close
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWidget> dialog = h->widget;
    for (const CMenu::Item& item : EnsureSystemMenu(h)->Items()) {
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
                WindowHandle* target = OwnHandle(dialog);
                if (target == nullptr) return;
                ++target->menuCommandsSent;
                Send(target, WM_SYSCOMMAND, id, 0);
            });
        });
    }
    h->openMenu = menu;
    menu->popup(globalPos);
}

}  // namespace qtb

// CMenu on Qt: the items are kept in the object; ShowSystemMenu shows them.

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    if (nFlags & MF_SEPARATOR) {
        m_items.push_back(Item{nFlags, 0, {}});
    } else {
        m_items.push_back(Item{nFlags, nIDNewItem, lpszNewItem ? lpszNewItem : ""});
    }
    return TRUE;
}

int CMenu::GetMenuItemCount() const {
    return static_cast<int>(m_items.size());
}

UINT CMenu::GetMenuItemID(int nPos) const {
    if (nPos < 0 || nPos >= GetMenuItemCount()) return static_cast<UINT>(-1);
    return static_cast<UINT>(m_items[static_cast<size_t>(nPos)].id);
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
    for (size_t i = 0; i < m_items.size(); ++i) {
        const Item& item = m_items[i];
        const bool match = (nFlags & MF_BYPOSITION)
                               ? i == nIDItem
                               : !(item.flags & MF_SEPARATOR) && item.id == nIDItem;
        if (match) {
            rString = item.text.c_str();
            return rString.GetLength();
        }
    }
    rString.Empty();
    return 0;
}
