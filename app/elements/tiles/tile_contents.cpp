#include "app/elements/tiles/tile_contents.h"

namespace elements::tiles {

const std::string& TileTypeView::caption() const {
  return std::visit([](const auto& content) -> const std::string& { return content.caption; }, content);
}

}  // namespace elements::tiles
