#pragma once

// The Logs page of a pod's detail tab: a selector of the pod's containers above the log text of
// the chosen ones, followed live. The page asks the window's backend for one stream of its own
// (a second page of the same pod has its own and never stops this one), restarts it from an
// empty text when the choice changes, and stops it when it goes.
//
// Lines are plain text, one line each, the container's name in the caption colour in front. The
// text keeps the newest MAX_LINES lines, and of them no more than MAX_TEXT_BYTES of text as the
// page holds it (UTF-16), and says so once older ones were dropped: a pod that logs long lines
// cannot fill memory. New lines scroll the text only while the user is at its end (LogText).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include "app/controls/style.h"
#include "app/panels/entity/log_feed.h"
#include "app/panels/entity/log_text.h"
#include "background/watcher/task_action.h"

class QLabel;

namespace elements::menu {
class ContainerMenu;
}

namespace watcher {
class Background;
}

namespace panels::entity {

struct LogsTarget {
  std::string pod;
  std::string namespace_;
  std::vector<std::string> containers;  // in the pod's order
};

class LogsView final : public QWidget {
 public:
  static constexpr std::size_t MAX_LINES = 100'000;
  static constexpr std::size_t MAX_TEXT_BYTES = std::size_t{64} << 20;
  // Containers followed at once (every container is offered).
  static constexpr std::size_t MAX_CONTAINERS = watcher::TaskAction::WatchLog::MAX_CONTAINERS;

  // `bounds` bound the text and the queue of lines not yet shown (tests use small bounds).
  LogsView(const controls::style::Style& style, LogsTarget target, std::weak_ptr<watcher::Background> background,
           QWidget* parent = nullptr, LogBounds bounds = {MAX_LINES, MAX_TEXT_BYTES});
  ~LogsView() override;

  // Streams these containers from an empty text; none leaves the page empty.
  void select_container(const QStringList& containers);
  // Ends the stream and empties the text (also done when the page goes).
  void stop() { remove_watcher(); }

  LogText& text_view() const { return *text_; }
  // Lines dropped from the top of the text or the queue so far (the current stream).
  std::uint64_t dropped() const { return dropped_; }
  // Bytes of text the page holds now (UTF-16, as shown).
  std::size_t text_bytes() const { return text_units_ * sizeof(char16_t); }
  QLabel& dropped_note() const { return *dropped_note_; }
  QWidget& selector() const { return *selector_; }

 private:
  void add_watcher(const std::vector<std::string>& containers);
  void remove_watcher();
  void drain();
  void append(const std::vector<LogLine>& lines);
  void show_dropped();

  controls::style::Style style_;
  LogsTarget target_;
  std::weak_ptr<watcher::Background> background_;
  QPointer<elements::menu::ContainerMenu> menu_;
  // The containers streamed now, in the pod's order.
  QStringList followed_;
  QWidget* selector_;
  QLabel* dropped_note_;
  LogText* text_;
  LogBounds bounds_;
  std::shared_ptr<LogFeed> feed_;
  // Lines are taken from the feed at most this often, so a chatty pod costs a few layouts and
  // paints a second, not one per line.
  QTimer drain_timer_;
  // The length of every line the text holds, oldest first, in UTF-16 units, and their sum.
  std::deque<qsizetype> line_units_;
  std::size_t text_units_ = 0;
  std::uint64_t dropped_ = 0;
};

}  // namespace panels::entity
