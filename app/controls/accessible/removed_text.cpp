#include "app/controls/accessible/removed_text.h"

#include <QAccessible>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextDocument>

#include <algorithm>
#include <mutex>
#include <optional>

#include "app/controls/accessible/platform_bridge.h"
#include "app/controls/accessible/text_document_items.h"

namespace controls::accessible::removed_text {

namespace {

namespace items = text_document_items;

constexpr auto RECORD_NAME = "tirzo-removed-text";

// The text of one editable text edit, as it was before the change Qt is telling. Connected to
// the document after Qt's own text control, so it takes each change after Qt has told it.
class Record final : public QObject {
 public:
  explicit Record(QPlainTextEdit& edit) : QObject(&edit), document_(edit.document()) {
    setObjectName(QLatin1String(RECORD_NAME));
    text_ = items::text(*document_, 0, items::length(*document_));
    connect(document_, &QTextDocument::contentsChange, this, &Record::changed);
  }

  // The `count` characters from `position` that a change removed, where it inserted `inserted`;
  // nothing where the copy is not the text from before that change (kept after it, or of
  // another document).
  std::optional<QString> removed(const QTextDocument& document, int position, qsizetype count,
                                 qsizetype inserted) const {
    if (&document != document_ || position < 0 || position > text_.size()) return std::nullopt;
    // Qt counts the closing separator of the document when the whole text is replaced.
    count = std::min(count, text_.size() - position);
    if (text_.size() - count + inserted != items::length(document)) return std::nullopt;
    return text_.mid(position, count);
  }

 private:
  void changed(int position, int removed, int added) {
    const int length = items::length(*document_);
    if (position >= 0 && removed >= 0 && added >= 0 && position + removed <= text_.size() &&
        position + added <= length) {
      text_.replace(position, removed, items::text(*document_, position, position + added));
    }
    // A change that counted the closing separator (a new text) is read whole.
    if (text_.size() != length) text_ = items::text(*document_, 0, length);
  }

  QPointer<QTextDocument> document_;
  QString text_;
};

const Record* record_of(const QObject* object) {
  const auto* edit = qobject_cast<const QPlainTextEdit*>(object);
  if (edit == nullptr) return nullptr;
  return dynamic_cast<const Record*>(
      edit->findChild<QObject*>(QLatin1String(RECORD_NAME), Qt::FindDirectChildrenOnly));
}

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
  const Record* record = record_of(edit);
  if (record == nullptr) return;
  if (type == QAccessible::TextInserted) {
    auto& inserted = static_cast<QAccessibleTextInsertEvent&>(event);
    as_line_feeds(inserted.*InsertEvent::inserted());
  } else if (type == QAccessible::TextRemoved) {
    auto& removed = static_cast<QAccessibleTextRemoveEvent&>(event);
    if (auto text = record->removed(*edit->document(), removed.changePosition(), removed.textRemoved().size(), 0)) {
      removed.*RemoveEvent::removed() = *std::move(text);
    }
  } else {
    auto& updated = static_cast<QAccessibleTextUpdateEvent&>(event);
    as_line_feeds(updated.*UpdateEvent::inserted());
    if (auto text = record->removed(*edit->document(), updated.changePosition(), updated.textRemoved().size(),
                                    updated.textInserted().size())) {
      updated.*UpdateEvent::removed() = *std::move(text);
    }
  }
}

QAccessible::UpdateHandler previous_handler = nullptr;

void handle(QAccessibleEvent* event) {
  mend(*event);
  platform_bridge::pass_on(*event, previous_handler);
}

}  // namespace

void record(QPlainTextEdit& edit) {
  if (edit.isReadOnly() || record_of(&edit) != nullptr) return;
  new Record(edit);
}

void install() {
  static std::once_flag installed;
  std::call_once(installed, [] { previous_handler = QAccessible::installUpdateHandler(handle); });
}

}  // namespace controls::accessible::removed_text
