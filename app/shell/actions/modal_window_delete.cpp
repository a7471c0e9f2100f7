/*
 * Builds the delete sheet for a list of objects and turns its button press into a single
 * DeleteEntity carrying the list and the force flag. text_of and subtitle_of are static and depend
 * only on the list.
 */
#include "app/shell/actions/modal_window_delete.h"

#include <QVBoxLayout>

#include <utility>

#include "app/controls/checkbox.h"
#include "app/shell/actions/modal_stack_header.h"
#pragma push_macro("slots")
#undef slots
#include "background/watcher/task_action.h"
#pragma pop_macro("slots")

namespace elements::modal_window {

namespace {

constexpr std::size_t MOST_NAMED = 4;

}  // namespace

QString ModalWindowDelete::text_of(const std::vector<entity::EntityType>& entity_types) {
  QString text = QStringLiteral("Are you sure want to delete ");
  // One object gives the question, a line break and that object's text. Two to four give "items: "
  // and each name on its own line, and five or more give just the count, such as "5". An empty
  // list takes the names branch and names nothing.
  if (entity_types.size() == 1) return text + QLatin1Char('\n') + QString::fromStdString(entity_types.front().to_string());
  text += QStringLiteral("items: \n");
  if (entity_types.size() > MOST_NAMED) return text + QString::number(entity_types.size());
  QStringList names;
  for (const auto& entity_type : entity_types) names.push_back(QString::fromStdString(entity_type.to_string()));
  return text + names.join(QLatin1Char('\n'));
}

QString ModalWindowDelete::subtitle_of(const std::vector<entity::EntityType>& entity_types) {
  if (entity_types.size() == 1) return ModalStackHeader::subtitle_of(entity_types.front());
  return QStringLiteral("items: ") + QString::number(entity_types.size());
}

ModalWindowDelete::ModalWindowDelete(controls::style::Style style, std::weak_ptr<watcher::Background> background,
                                     std::vector<entity::EntityType> entity_types, QWidget* parent)
    : ModalWindow(std::move(style), std::move(background), parent), entity_types_(std::move(entity_types)) {
  stack()->setSpacing(15);
  add_header(QStringLiteral("Delete"), subtitle_of(entity_types_));
  text_ = add_text(text_of(entity_types_));
  checkbox_ = new common::checkbox::Checkbox(this->style(), QStringLiteral("Force delete"), this);
  stack()->addWidget(checkbox_);
  stack()->addStretch(1);
  add_action_button(QStringLiteral("Delete"), [this] { update(); });
}

void ModalWindowDelete::update() {
  // An empty list sends nothing, and the sheet stays open.
  if (entity_types_.empty()) return;
  send(watcher::TaskAction::DeleteEntity{entity_types_, checkbox_->isChecked()});
}

}  // namespace elements::modal_window
