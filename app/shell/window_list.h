#pragma once

// The controllers of the open windows, in the order the windows were opened. A controller
// joins when its window is created and leaves when the window closes; the application
// delegate and every window share one list.

#include <vector>

#include <QPointer>

namespace shell {

class WindowController;

class WindowList {
 public:
  void add(WindowController* controller);
  void remove(const WindowController* controller);
  // The controllers of windows that still exist.
  std::vector<WindowController*> controllers() const;
  std::size_t size() const { return controllers().size(); }

 private:
  std::vector<QPointer<WindowController>> controllers_;
};

}  // namespace shell
