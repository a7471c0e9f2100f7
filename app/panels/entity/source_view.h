#pragma once

// The YAML page of a detail tab: the YAML editor with its ruler, loaded with the object when the
// page is shown. The tab saves the page's text; edits stay until the page is left.

#include <QWidget>

#include "app/controls/style.h"
#include "background/entity/entity.h"

namespace panels::entity {

class Yaml;

class SourceView final : public QWidget {
 public:
  explicit SourceView(const controls::style::Style& style, QWidget* parent = nullptr);

  Yaml& editor() const { return *yaml_; }
  // The editor's current text, exactly.
  QString text() const;
  // Whether the user changed the text since it was loaded or last saved.
  bool edited() const;

 private:
  Yaml* yaml_;
};

}  // namespace panels::entity
