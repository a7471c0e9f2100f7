#include "app/panels/entity_tab_factory.h"

#include "app/panels/entity/entity_view.h"

namespace panels {

TabView* make_entity_tab(DetailTabRequest request) {
  const EntitiesControllerProxy controller = request.controller;
  entity::EntityView::Setup setup{request.entity_type,
                                  request.background,
                                  [controller](const watcher::TaskResult& result) { controller.notify(result); },
                                  std::move(request.actions),
                                  static_cast<entity::EntityViewState>(request.page),
                                  request.style};
  auto* view = new entity::EntityView(std::move(setup));
  if (request.back) view->set_back(*request.back);
  return view;
}

}  // namespace panels
