#include "app/panels/entity_tab_factory.h"

#include "app/panels/entity/entity_view.h"
#include "app/shell/actions/actions.h"

namespace panels {

TabView* make_entity_tab(DetailTabRequest request) {
  const EntitiesControllerProxy controller = request.controller;
  auto notify = [controller](const watcher::TaskResult& result) { controller.notify(result); };
  entity::EntityView::Setup setup{request.entity_type,
                                  request.background,
                                  notify,
                                  actions::table_actions(actions::Actions(request.background, notify)),
                                  static_cast<entity::EntityViewState>(request.page),
                                  request.style};
  auto* view = new entity::EntityView(std::move(setup));
  if (request.back) view->set_back(*request.back);
  return view;
}

}  // namespace panels
