// Descriptor watches from the event loop, for work that goes on outside the window (other X
// connections).
#include <QCoreApplication>
#include <QSocketNotifier>

#include "event_loop.h"

namespace framework {

namespace {

class QtFdWatch final : public FdWatch {
public:
    QtFdWatch(int fd, std::function<void()> onReadable)
        : m_notifier(new QSocketNotifier(static_cast<qintptr>(fd), QSocketNotifier::Read)) {
        QObject::connect(m_notifier, &QSocketNotifier::activated, m_notifier,
                         [onReadable = std::move(onReadable)] { onReadable(); });
    }
    // Off at once; the notifier itself goes once the event loop is back, as the watch may
    // end inside its own callback.
    ~QtFdWatch() override {
        m_notifier->setEnabled(false);
        QObject::disconnect(m_notifier, nullptr, nullptr, nullptr);
        if (QCoreApplication::instance() != nullptr) {
            m_notifier->deleteLater();
        } else {
            delete m_notifier;
        }
    }

private:
    QSocketNotifier* m_notifier;
};

}  // namespace

// Null without an application: there is no event loop to watch from.
std::unique_ptr<FdWatch> WatchReadable(int fd, std::function<void()> onReadable) {
    if (QCoreApplication::instance() == nullptr || fd < 0) return nullptr;
    return std::make_unique<QtFdWatch>(fd, std::move(onReadable));
}

}  // namespace framework
