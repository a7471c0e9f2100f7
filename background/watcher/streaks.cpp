#include "background/watcher/streaks.h"

#include <atomic>

namespace watcher {

std::uint64_t next_streak() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

}  // namespace watcher
