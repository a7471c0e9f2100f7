#include "app/panels/entity/logs_view.h"

#include <algorithm>
#include <cstddef>

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include "app/controls/accessible/removed_text.h"
#include "app/controls/fonts.h"
#include "app/controls/outside_text.h"
#include "app/controls/path/container_menu.h"
#include "app/controls/path/path.h"
#include "app/controls/scroll_view.h"
#include "app/controls/text_field.h"
#include "app/panels/entity/log_feed.h"
#include "app/panels/entity/log_text.h"
#include "app/controls/table/table_rows.h"
#include "background/watcher/background.h"
#include "background/watcher/task_action.h"

namespace panels::entity {

namespace {

constexpr int SELECTOR_HEIGHT = 25;
constexpr int DRAIN_INTERVAL_MS = 100;

// One line of the text, one block of its document: a line break inside it shows as a blank,
// and every other character that the document would take for a paragraph break (U+2029, U+FDD0,
// U+FDD1) shows as its escape, as control characters do. The page counts its lines by blocks.
QString one_line(const std::string& text) {
  QString line = QString::fromStdString(text);
  if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  for (QChar& c : line) {
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) c = QLatin1Char(' ');
  }
  return controls::outside_text::multi_line(line);
}

}  // namespace

LogsView::LogsView(const controls::style::Style& style, LogsTarget target,
                   std::weak_ptr<watcher::Background> background, QWidget* parent, LogBounds bounds)
    : QWidget(parent),
      style_(style),
      target_(std::move(target)),
      background_(std::move(background)),
      bounds_(bounds) {
  // The menu offers every container; the page follows at most as many as one log task streams,
  // the first of the pod's at first.
  menu_ = new elements::menu::ContainerMenu(style_, target_.containers, MAX_CONTAINERS);
  connect(menu_, &elements::menu::ContainerMenu::containers_chosen, this,
          [this](const QStringList& names) { select_container(names); });
  selector_ = new controls::path::Path(style_, menu_, false, this);

  dropped_note_ = elements::common::text_field::title_text_field(style_.detail.caption, 12, this);
  dropped_note_->hide();

  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(0, 0, 0, 0);
  bar->setSpacing(10);
  bar->addWidget(selector_);
  bar->addWidget(dropped_note_);
  bar->addStretch(1);

  text_ = new LogText(this);
  text_->setAccessibleName(QStringLiteral("Logs"));
  controls::scroll_view::set_up_scroll_area(*text_);
  text_->setReadOnly(true);
  text_->setUndoRedoEnabled(false);
  text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  text_->setFont(controls::fonts::mono_font(12));
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  QPalette colors = text_->palette();
  colors.setColor(QPalette::Base, style_.background);
  colors.setColor(QPalette::Text, style_.detail.value_text);
  text_->setPalette(colors);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 5, 3);
  layout->setSpacing(1);
  auto* top = new QWidget(this);
  top->setFixedHeight(SELECTOR_HEIGHT);
  top->setLayout(bar);
  layout->addWidget(top);
  layout->addWidget(text_, 1);

  drain_timer_.setSingleShot(true);
  drain_timer_.setInterval(DRAIN_INTERVAL_MS);
  connect(&drain_timer_, &QTimer::timeout, this, [this] { drain(); });
  const auto first = std::min(target_.containers.size(), MAX_CONTAINERS);
  for (std::size_t i = 0; i < first; ++i) followed_.append(QString::fromStdString(target_.containers[i]));
  add_watcher({target_.containers.begin(), target_.containers.begin() + static_cast<std::ptrdiff_t>(first)});
}

LogsView::~LogsView() { remove_watcher(); }

void LogsView::select_container(const QStringList& containers) {
  QStringList followed = containers;
  if (static_cast<std::size_t>(followed.size()) > MAX_CONTAINERS) {
    // The container just ticked is followed: the last of those followed before makes room for it.
    for (auto i = followed.size() - 1; i >= 0 && static_cast<std::size_t>(followed.size()) > MAX_CONTAINERS; --i) {
      if (followed_.contains(followed[i])) followed.removeAt(i);
    }
    followed = followed.mid(0, static_cast<qsizetype>(MAX_CONTAINERS));
    if (menu_) menu_->check_only(followed);
  }
  followed_ = followed;
  remove_watcher();
  std::vector<std::string> chosen;
  for (const auto& name : followed_) chosen.push_back(name.toStdString());
  if (!chosen.empty()) add_watcher(chosen);
}

void LogsView::add_watcher(const std::vector<std::string>& containers) {
  auto backend = background_.lock();
  if (!backend) return;
  QPointer<LogsView> self(this);
  // Queued lines are UTF-8: what the page can hold of ASCII text is half its bytes of them, and
  // more would only be dropped after taking memory and time.
  feed_ = std::make_shared<LogFeed>(LogBounds{bounds_.lines, bounds_.bytes / sizeof(char16_t)}, [self] {
    if (self && !self->drain_timer_.isActive()) self->drain_timer_.start();
  });
  backend->send_action(watcher::TaskAction::WatchLog{target_.pod, target_.namespace_, containers, feed_->callback()});
}

void LogsView::remove_watcher() {
  if (feed_) {
    feed_->close();
    if (auto backend = background_.lock()) {
      backend->send_action(watcher::TaskAction::DropWatchLog{target_.pod, target_.namespace_, feed_->callback()});
    }
    feed_.reset();
  }
  text_->change([this] { text_->clear(); });
  line_units_.clear();
  text_units_ = 0;
  dropped_ = 0;
  show_dropped();
}

void LogsView::drain() {
  if (!feed_) return;
  auto taken = feed_->take();
  dropped_ += taken.dropped;
  append(taken.lines);
  show_dropped();
}

void LogsView::append(const std::vector<LogLine>& lines) {
  struct Shown {
    QString prefix;
    QString text;
    qsizetype units;  // with the line's break
  };
  // Of a batch only the newest lines that fit the bounds are laid out; the newest always is.
  const std::size_t max_units = bounds_.bytes / sizeof(char16_t);
  std::vector<Shown> shown;
  std::size_t batch_units = 0;
  for (auto line = lines.rbegin(); line != lines.rend() && shown.size() < bounds_.lines; ++line) {
    QString prefix = line->container.empty() ? QString() : one_line(line->container) + QStringLiteral(":");
    QString text = line->container.empty() ? one_line(line->line) : QStringLiteral(" ") + one_line(line->line);
    const qsizetype units = prefix.size() + text.size() + 1;
    if (!shown.empty() && batch_units + static_cast<std::size_t>(units) > max_units) break;
    batch_units += static_cast<std::size_t>(units);
    shown.push_back(Shown{std::move(prefix), std::move(text), units});
  }
  if (shown.empty()) return;
  dropped_ += lines.size() - shown.size();

  // Older lines go before the new ones come, so the text never holds more than its bounds. They
  // go in an edit of their own, told to assistive tools as the lines that went: one edit for
  // both would be told as the whole text replaced.
  std::size_t oldest = 0;
  std::size_t kept_units = text_units_;
  while (oldest < line_units_.size() &&
         (line_units_.size() - oldest + shown.size() > bounds_.lines || kept_units + batch_units > max_units)) {
    kept_units -= static_cast<std::size_t>(line_units_[oldest]);
    ++oldest;
  }
  // One change of the text's, so the view keeps the end or the reader's line in view across it.
  text_->change([&] {
    QTextCursor cursor(text_->document());
    if (oldest > 0) {
      if (oldest == line_units_.size()) {
        cursor.select(QTextCursor::Document);
      } else {
        cursor.setPosition(text_->document()->findBlockByNumber(static_cast<int>(oldest)).position(), QTextCursor::KeepAnchor);
      }
      controls::accessible::removed_text::removing(*text_, 0, cursor.selectionEnd());
      cursor.removeSelectedText();
      line_units_.erase(line_units_.begin(), line_units_.begin() + static_cast<std::ptrdiff_t>(oldest));
      text_units_ = kept_units;
      dropped_ += oldest;
    }

    cursor.beginEditBlock();
    QTextCharFormat line_format;
    line_format.setForeground(style_.detail.value_text);
    QTextCharFormat prefix_format;
    prefix_format.setForeground(style_.detail.caption);
    cursor.movePosition(QTextCursor::End);
    for (auto line = shown.rbegin(); line != shown.rend(); ++line) {
      if (!line_units_.empty()) cursor.insertBlock();
      if (!line->prefix.isEmpty()) cursor.insertText(line->prefix, prefix_format);
      cursor.insertText(line->text, line_format);
      line_units_.push_back(line->units);
      text_units_ += static_cast<std::size_t>(line->units);
    }
    cursor.endEditBlock();
  });
}

void LogsView::show_dropped() {
  // The text stays the same while lines keep dropping, so the bar is not laid out again per line.
  if (dropped_note_->isVisibleTo(this) == (dropped_ > 0)) return;
  dropped_note_->setText(QStringLiteral("Older lines dropped: the newest %1 lines, at most %2, are kept")
                             .arg(QLocale::system().toString(static_cast<qulonglong>(bounds_.lines)))
                             .arg(QLocale::system().formattedDataSize(static_cast<qint64>(bounds_.bytes), 0, QLocale::DataSizeIecFormat)));
  dropped_note_->setVisible(dropped_ > 0);
}

}  // namespace panels::entity
