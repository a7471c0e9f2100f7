#pragma once

// The scale sheet's count of replicas: a number between the sheet's "-" and "+", which assistive
// tools see as a spin box named "Replicas" whose value is the count (0 up to the largest count a
// workload takes), told to them whenever it changes. A tool that sets the value sets the count
// when it asks for a whole number in that range; any other value leaves the count as it is.

#include <cstdint>

#include <QLabel>

namespace elements::modal_window {

class ReplicaCount final : public QLabel {
  Q_OBJECT

 public:
  ReplicaCount(std::int32_t count, double font_size, QWidget* parent = nullptr);

  std::int32_t count() const { return count_; }
  // Shows the count, kept within 0 and the largest count.
  void set_count(std::int64_t count);

 Q_SIGNALS:
  void count_changed(std::int32_t count);

 private:
  std::int32_t count_ = 0;
};

}  // namespace elements::modal_window
