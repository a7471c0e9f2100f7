#include "app/controls/accessible/removed_text.h"

#include <QAccessible>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextDocument>

#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

#include "app/controls/accessible/held_text.h"
#include "app/controls/accessible/platform_bridge.h"
#include "app/controls/accessible/text_document_items.h"

namespace controls::accessible::removed_text {

namespace {

namespace items = text_document_items;

constexpr auto RECORD_NAME = "tirzo-removed-text";

// Set while an event is on its way to the bridge: a copy made then (the bridge asked for the
// text's interface for the first time) would hold the text after the change being told.
bool telling = false;

class Record;
// Every record, for the copies made and dropped as assistive tools come and go. Main thread.
std::vector<Record*>& records() {
  static std::vector<Record*> all;
  return all;
}

// What one text edit knew before the change Qt is telling. Connected to the document after Qt's
// own text control, so it takes each change after Qt has told it.
class Record final : public QObject {
 public:
  explicit Record(QPlainTextEdit& edit) : QObject(&edit), edit_(&edit), document_(edit.document()) {
    setObjectName(QLatin1String(RECORD_NAME));
    records().push_back(this);
    connect(document_, &QTextDocument::contentsChange, this, &Record::changed);
    keep(QAccessible::isActive());
  }

  ~Record() override { std::erase(records(), this); }

  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;

  // Keeps a copy of an editable text from now on, or drops it. A text that does not show is
  // kept too: the program changes it, and so may an assistive tool.
  void keep(bool active) {
    if (!active || edit_ == nullptr || edit_->isReadOnly() || document_ != edit_->document()) {
      text_.reset();
      return;
    }
    if (!text_ && !telling) text_ = items::text(*document_, 0, items::length(*document_));
  }

  void removing(int from, QString text) { pending_ = Pending{from, std::move(text)}; }

  // The `count` characters from `position` that a change removed, where it inserted `inserted`;
  // nothing where what is known is not the text from before that change.
  std::optional<QString> removed(const QTextDocument& document, int position, qsizetype count,
                                 qsizetype inserted) const {
    if (&document != document_ || position < 0) return std::nullopt;
    if (pending_ && pending_->position == position) return pending_->text;
    if (!text_ || position > text_->size()) return std::nullopt;
    // A new text is told as the whole document going, its closing separator counted: whatever
    // the document holds by now, the copy is what went.
    if (position == 0 && count > text_->size()) return *text_;
    // Qt counts the document's closing separator among what a change at the text's end removed
    // (the last block's format is set anew as a line break is added after it): no character of
    // the text.
    count = std::min(count, text_->size() - position);
    if (stale_ || text_->size() - count + inserted != items::length(document)) return std::nullopt;
    return text_->mid(position, count);
  }

 private:
  struct Pending {
    int position;
    QString text;
  };

  void changed(int position, int removed, int added) {
    pending_.reset();
    if (!text_) return;
    const int length = items::length(*document_);
    if (!stale_ && position >= 0 && removed >= 0 && added >= 0 && position + removed <= text_->size() &&
        position + added <= length && text_->size() - removed + added == length) {
      text_->replace(position, removed, items::text(*document_, position, position + added));
      return;
    }
    // Anything else is a new text, told in several changes that count the document's closing
    // separator, the document already as it ends. Emptied, the new (empty) document is told
    // first and the old text's removal after it: the copy stays the old text until then.
    stale_ = removed == 0 && length == 0 && !text_->isEmpty();
    if (!stale_) text_ = items::text(*document_, 0, length);
  }

  QPointer<QPlainTextEdit> edit_;
  QPointer<QTextDocument> document_;
  std::optional<QString> text_;
  bool stale_ = false;
  std::optional<Pending> pending_;
};

Record* record_of(const QObject* object) {
  const auto* edit = qobject_cast<const QPlainTextEdit*>(object);
  if (edit == nullptr) return nullptr;
  return dynamic_cast<Record*>(edit->findChild<QObject*>(QLatin1String(RECORD_NAME), Qt::FindDirectChildrenOnly));
}

// Copies are made when an assistive tool comes, and dropped when it goes.
class Activation final : public QAccessible::ActivationObserver {
 public:
  void accessibilityActiveChanged(bool active) override {
    for (Record* record : records()) record->keep(active);
  }
};

// The events keep their texts in protected members; these classes name them, and are never made.
struct RemoveEvent : QAccessibleTextRemoveEvent {
  static QString QAccessibleTextRemoveEvent::*removed() { return &RemoveEvent::m_text; }
};
struct UpdateEvent : QAccessibleTextUpdateEvent {
  static QString QAccessibleTextUpdateEvent::*removed() { return &UpdateEvent::m_oldText; }
  static QString QAccessibleTextUpdateEvent::*inserted() { return &UpdateEvent::m_text; }
};
struct InsertEvent : QAccessibleTextInsertEvent {
  static QString QAccessibleTextInsertEvent::*inserted() { return &InsertEvent::m_text; }
};

void as_line_feeds(QString& text) { text.replace(QChar::ParagraphSeparator, QChar::LineFeed); }

void mend(QAccessibleEvent& event) {
  const QAccessible::Event type = event.type();
  if (type != QAccessible::TextRemoved && type != QAccessible::TextUpdated && type != QAccessible::TextInserted) {
    return;
  }
  const auto* edit = qobject_cast<const QPlainTextEdit*>(event.object());
  // A held text tells its own changes, as its text has them (a U+2029 in a value is no line
  // feed).
  if (edit == nullptr || held_text::of(edit) != nullptr) return;
  if (type == QAccessible::TextInserted) {
    as_line_feeds(static_cast<QAccessibleTextInsertEvent&>(event).*InsertEvent::inserted());
    return;
  }
  const Record* record = record_of(edit);
  if (type == QAccessible::TextRemoved) {
    auto& removed = static_cast<QAccessibleTextRemoveEvent&>(event);
    if (record == nullptr) return;
    if (auto text = record->removed(*edit->document(), removed.changePosition(), removed.textRemoved().size(), 0)) {
      removed.*RemoveEvent::removed() = *std::move(text);
    }
    return;
  }
  auto& updated = static_cast<QAccessibleTextUpdateEvent&>(event);
  as_line_feeds(updated.*UpdateEvent::inserted());
  if (record == nullptr) return;
  if (auto text = record->removed(*edit->document(), updated.changePosition(), updated.textRemoved().size(),
                                  updated.textInserted().size())) {
    updated.*UpdateEvent::removed() = *std::move(text);
  }
}

QAccessible::UpdateHandler previous_handler = nullptr;

void handle(QAccessibleEvent* event) {
  const bool outer = !telling;
  telling = true;
  mend(*event);
  platform_bridge::pass_on(*event, previous_handler);
  if (!outer) return;
  telling = false;
  // A record made while the event was on its way (its text's first) copies the text now, as
  // the change just told left it.
  if (Record* record = record_of(event->object()); record != nullptr) record->keep(QAccessible::isActive());
}

}  // namespace

void record(QPlainTextEdit& edit) {
  if (record_of(&edit) != nullptr) return;
  new Record(edit);
}

void removing(QPlainTextEdit& edit, int from, int to) {
  if (!QAccessible::isActive() || from >= to) return;
  record(edit);
  record_of(&edit)->removing(from, items::text(*edit.document(), from, to));
}

void install() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    previous_handler = QAccessible::installUpdateHandler(handle);
    static Activation activation;
    QAccessible::installActivationObserver(&activation);
  });
}

}  // namespace controls::accessible::removed_text
