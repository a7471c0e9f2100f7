#pragma once

// The YAML editor of an object's YAML page: the object written as YAML, coloured after every
// change, with a line-number ruler and its own undo history. The text is read back exactly as
// shown (see yaml_text.h).

#include <QPlainTextEdit>
#include <QTextBlock>

#include "app/controls/style.h"
#include "background/entity/entity.h"

namespace panels::entity {

class YamlHighlighter;
class YamlRuler;

class Yaml final : public QPlainTextEdit {
 public:
  explicit Yaml(const controls::style::Style& style, QWidget* parent = nullptr);

  // Replaces the text with the object as YAML (empty when it cannot be written) and clears
  // the undo history and the edited mark.
  void reload(const ::entity::Entity& entity);
  // Replaces the text as loaded text (no undo, not edited); it is the base of the next save.
  void set_loaded_text(const QString& text);
  QString text() const;
  // The text as loaded or as last saved: what a save compares the text with to find the user's changes.
  const QString& base() const { return base_; }
  // Whether the text differs from what was loaded or last saved (undo back to it clears it).
  bool edited() const;
  // A save of `sent` wrote, and the server stored `stored`: when the editor still shows `sent`,
  // it shows `stored` instead, at the same place, as the base of the next save. Text typed
  // meanwhile stays, with the old base, so that the next save sends both.
  void rebase(const QString& sent, const QString& stored);

  YamlRuler& ruler() const { return *ruler_; }
  YamlHighlighter& highlighter() const { return *highlighter_; }

  // For the ruler.
  QTextBlock first_visible_block() const { return firstVisibleBlock(); }
  QRectF block_box(const QTextBlock& block) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Qt 6.4 reads the first of a paste's formats without looking whether it has any, and an
  // empty clipboard, or one whose owner went, has none: such a paste inserts nothing.
  void insertFromMimeData(const QMimeData* source) override;

 private:
  YamlRuler* ruler_;
  YamlHighlighter* highlighter_;
  QString base_;
};

}  // namespace panels::entity
