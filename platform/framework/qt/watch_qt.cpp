// Polling from the event loop, for work that goes on outside the window
// (programs being started). A single-shot timer is armed again only after
// each call, so a poll that opens a modal loop is not called inside it.
#include <QCoreApplication>
#include <QTimer>

#include "backend.h"

namespace backend {

void PollFromEventLoop(unsigned periodMs, std::function<bool()> poll) {
    // Owned by the application, so that polls still going at its end go with it.
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setSingleShot(true);
    timer->setInterval(static_cast<int>(periodMs));
    QObject::connect(timer, &QTimer::timeout, timer, [timer, poll = std::move(poll)] {
        if (poll()) {
            timer->start();
        } else {
            timer->deleteLater();
        }
    });
    timer->start();
}

}  // namespace backend
