#include "app/elements/detail/to_detail.h"

#include <utility>

#include "app/elements/common/header_meta.h"
#include "app/elements/common/header_name.h"

namespace elements::detail {

using common::reloader::ElementHandle;
using common::reloader::ElementList;

ElementList ToDetail::to_detail(const entity::EntityType&, std::string, controls::style::Style style,
                                std::weak_ptr<watcher::Background>, QObject* target,
                                std::shared_ptr<controls::table::TableActions>) {
  ElementList list;
  list.emplace_back(new common::header_name::EntityHeaderName(style, target));
  list.emplace_back(new common::header_meta::EntityHeaderMeta(std::move(style)));
  return list;
}

}  // namespace elements::detail
