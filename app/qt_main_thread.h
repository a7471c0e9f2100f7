#pragma once

// The main thread of the Qt application as the backend sees it: closures are queued into
// the application object's event loop.

#include "background/common/main_thread.h"

namespace app {

class QtMainThread : public common::MainThread {
 public:
  bool is_main() const override;
  // Dropped when no QCoreApplication exists.
  void post(std::function<void()> closure) override;
};

}  // namespace app
