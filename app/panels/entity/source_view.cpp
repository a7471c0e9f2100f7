#include "app/panels/entity/source_view.h"

#include <QVBoxLayout>

#include "app/panels/entity/yaml_editor.h"

namespace panels::entity {

SourceView::SourceView(const controls::style::Style& style, QWidget* parent)
    : QWidget(parent), yaml_(new Yaml(style, this)) {
  setAutoFillBackground(true);
  QPalette colors = palette();
  colors.setColor(QPalette::Window, style.background);
  setPalette(colors);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 5, 3);
  layout->setSpacing(1);
  layout->addWidget(yaml_);
}

QString SourceView::text() const { return yaml_->text(); }

bool SourceView::edited() const { return yaml_->edited(); }

}  // namespace panels::entity
