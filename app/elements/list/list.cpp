#include "app/elements/list/list.h"

#include <QBoxLayout>
#include <QString>

#include "app/controls/fonts.h"
#include "app/controls/text_field.h"

namespace elements::list {

namespace {

constexpr int CAPTION_INSET = 5;
constexpr double LINE_SIZE = 14.0;

QString caption_of(ListKind kind) {
  switch (kind) {
    case ListKind::EnvironmentVariables: return QStringLiteral("Environment variables");
    case ListKind::Volumes: return QStringLiteral("Volumes");
    case ListKind::IngressRules: return QStringLiteral("Rules");
    case ListKind::ContainerPorts:
    case ListKind::ServicePorts:
    case ListKind::EndpointPorts: break;
  }
  return QStringLiteral("Ports");
}

}  // namespace

List::List(ListKind kind, controls::style::Style style, QWidget* parent)
    : QWidget(parent), style_(std::move(style)), kind_(kind) {
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(2);
  caption_ = common::text_field::title_text_field(style_.detail.value_text, 16.0);
  caption_->setText(caption_of(kind));
  caption_->setContentsMargins(CAPTION_INSET, 0, 0, 0);
  lines_ = common::text_field::title_text_view_resizable(style_.detail.value_text, 13.0);
  lines_->setAccessibleName(caption_->text());
  stack->addWidget(caption_);
  stack->addWidget(lines_);
}

void List::reload(const entity::Entity& entity) {
  const auto lines = entries(kind_, entity);
  if (lines.empty()) {
    setHidden(true);
    return;
  }
  // The label and its colon in the caption colour, a size smaller; the text after a space.
  const QFont label_font = controls::fonts::ui_font(LINE_SIZE - 2, QFont::Light);
  const QFont text_font = controls::fonts::ui_font(LINE_SIZE, QFont::Light);
  std::vector<common::text_field::TextRun> runs;
  runs.reserve(lines.size() * 2);
  for (const auto& [label, text] : lines) {
    QString label_part = runs.empty() ? QString() : QStringLiteral("\n");
    label_part += QString::fromStdString(label) + QStringLiteral(":");
    runs.push_back({std::move(label_part), style_.detail.caption, label_font});
    runs.push_back({QStringLiteral(" ") + QString::fromStdString(text), style_.detail.value_text, text_font});
  }
  lines_->set_runs(std::move(runs));
  // A view not stacked yet would become a window of its own if shown.
  if (parentWidget() != nullptr) setHidden(false);
}

}  // namespace elements::list
