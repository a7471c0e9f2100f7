#include "app/panels/tab_record.h"

namespace panels {

TabRecord::TabRecord(::entity::EntityType entity_type_, TabView* view_, bool is_list_)
    : entity_type(std::move(entity_type_)), view(view_), id(view_->id()), is_list(is_list_) {}

TabRecord::~TabRecord() {
  if (view == nullptr) return;
  view->stop();
  view->hide();
  view->setParent(nullptr);
  view->deleteLater();
}

}  // namespace panels
