/*
 * Checks `condition` before any waiting, then after each 5 ms of event processing, until
 * timeout_ms passes.
 */
#pragma once

#include <QElapsedTimer>

namespace ui_test {

template <typename Condition>
bool wait_until(Condition condition, int timeout_ms) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > timeout_ms) return false;
    wait(5);
  }
  return true;
}

}  // namespace ui_test
