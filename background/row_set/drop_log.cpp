#include "background/row_set/drop_log.h"

#include <utility>

#include "log/log.h"

namespace row_set {

namespace {
constexpr std::string_view LOG_TARGET = "background::row_set::data_rows";
}

DropLog& DropLog::operator=(DropLog&& other) noexcept {
  if (this != &other) {
    if (live_) TLOG_INFO("Background >> DataRows::drop");
    live_ = std::exchange(other.live_, false);
  }
  return *this;
}

DropLog::~DropLog() {
  if (live_) TLOG_INFO("Background >> DataRows::drop");
}

}  // namespace row_set
