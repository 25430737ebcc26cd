#include "event_loop.h"

#include "backend.h"

namespace framework {

void PostTask(std::function<void()> task) {
    backend::PostTask(std::move(task));
}

}  // namespace framework
