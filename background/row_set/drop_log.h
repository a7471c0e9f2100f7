#pragma once

namespace row_set {

// Writes the row table's drop line once, when the table that was never moved from goes.
class DropLog {
 public:
  DropLog() = default;
  DropLog(DropLog&& other) noexcept : live_(other.live_) { other.live_ = false; }
  DropLog& operator=(DropLog&& other) noexcept;
  DropLog(const DropLog&) = delete;
  DropLog& operator=(const DropLog&) = delete;
  ~DropLog();

 private:
  bool live_ = true;
};

}  // namespace row_set
