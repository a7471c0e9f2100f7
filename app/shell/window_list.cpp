/*
 * Holds window controllers as weak pointers in opening order; remove also drops entries whose
 * controller is already destroyed, and controllers() skips them.
 */
#include "app/shell/window_list.h"

#include <algorithm>

#include "app/shell/window_controller.h"

namespace shell {

void WindowList::add(WindowController* controller) { controllers_.emplace_back(controller); }

void WindowList::remove(const WindowController* controller) {
  std::erase_if(controllers_, [controller](const QPointer<WindowController>& entry) {
    return entry.isNull() || entry.data() == controller;
  });
}

std::vector<WindowController*> WindowList::controllers() const {
  std::vector<WindowController*> live;
  for (const auto& entry : controllers_) {
    if (!entry.isNull()) live.push_back(entry.data());
  }
  return live;
}

}  // namespace shell
