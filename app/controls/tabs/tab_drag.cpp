#include "app/controls/tabs/tab_drag.h"

#include <QMimeData>
#include <QPointer>

#include <algorithm>
#include <cstring>

#include "app/controls/tabs/tab.h"
#include "app/controls/tabs/tab_collection.h"
#include "app/controls/tabs/tab_owner.h"

namespace controls::tabs {

std::unique_ptr<QMimeData> tab_mime_data(const DraggedTab& tab) {
  auto data = std::make_unique<QMimeData>();
  QByteArray index(sizeof tab.index, '\0');
  std::memcpy(index.data(), &tab.index, sizeof tab.index);
  data->setData(TAB_MIME_TYPE, index);
  data->setData(TAB_STRIP_MIME_TYPE, QByteArray(reinterpret_cast<const char*>(tab.strip.data), tab.strip.size()));
  return data;
}

std::optional<DraggedTab> dragged_tab(const QMimeData& data) {
  const QByteArray index = data.data(TAB_MIME_TYPE);
  const QByteArray strip = data.data(TAB_STRIP_MIME_TYPE);
  DraggedTab tab;
  if (static_cast<std::size_t>(index.size()) < sizeof tab.index ||
      static_cast<std::size_t>(strip.size()) < tab.strip.size()) {
    return std::nullopt;
  }
  std::memcpy(&tab.index, index.constData(), sizeof tab.index);
  std::memcpy(tab.strip.data, strip.constData(), tab.strip.size());
  return tab;
}

bool accepts_drag_from(const TabCollection& source, const TabCollection& destination) {
  return source.window() == destination.window();
}

bool drop_tab(TabCollection& source, std::size_t from, TabCollection& destination, std::size_t at) {
  if (!accepts_drag_from(source, destination) || from >= source.count()) return false;

  if (source.id() == destination.id()) {
    // The gap counts the tab itself: a gap after it lands one place earlier once it is out.
    auto tab = source.take_tab(from);
    const auto id = tab->id();
    source.insert_tab(from < at ? at - 1 : at, std::move(tab));
    source.select_tab(id);
    return true;
  }

  auto tab = source.take_tab(from);
  const auto id = tab->id();
  tab->attach(destination.style(), destination.owner());
  destination.insert_tab(at, std::move(tab));
  destination.select_tab(id);

  // The source owner may close its panel when it loses its last tab: keep only a weak hold.
  QPointer<QObject> source_owner = source.owner();
  QPointer<QObject> destination_owner = destination.owner();
  auto* giver = tab_owner(source_owner.data());
  auto* taker = tab_owner(destination_owner.data());
  if (giver && taker) {
    auto entity = giver->steal_entity(id);
    if (destination_owner) taker->add_entity(std::move(entity));
  }
  return true;
}

}  // namespace controls::tabs
