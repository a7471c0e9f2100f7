#include "app/controls/outline/custom_resource_groups.h"

#include <algorithm>
#include <string>

#include "background/entity/entity.h"

namespace controls::outline {
namespace {

using ET = entity::EntityType;

struct Crd {
  std::string kind;
  std::string version;
  bool cluster_wide = false;
  std::string plural;
};

struct Group {
  std::string name;
  std::vector<Crd> entries;
};

}  // namespace

std::vector<OutlineItem> custom_resource_groups(const row_set::DataRowsMerger& rows) {
  std::vector<Group> groups;
  for (const auto& row : rows.get_rows()) {
    const auto* definition = row.raw.get_if<entity::Entity::CustomResourceDefinitionList>();
    if (!definition) continue;
    const auto& record = definition->row_record();
    auto group = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.name == record.group_; });
    if (group == groups.end()) group = groups.insert(groups.end(), Group{record.group_, {}});
    for (const auto& version : record.versions_) {
      group->entries.push_back(Crd{record.kind_, version, record.is_cluster_wide(), record.plural_});
    }
  }
  std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.name < b.name; });

  std::vector<OutlineItem> items;
  items.reserve(groups.size());
  for (auto& group : groups) {
    if (group.entries.empty()) continue;
    // Equal kinds keep their order: a definition's versions as listed, definitions in row order.
    std::stable_sort(group.entries.begin(), group.entries.end(),
                     [](const Crd& a, const Crd& b) { return a.kind < b.kind; });
    OutlineItem item{{}, ET::CustomResourceDefinitionGroup{group.name}};
    item.children.reserve(group.entries.size());
    for (auto& entry : group.entries) {
      item.children.push_back(OutlineItem{
          {},
          ET::CustomResourceDefinitionEntityList{std::move(entry.version), group.name, std::move(entry.kind),
                                                 entry.cluster_wide, std::move(entry.plural)}});
    }
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace controls::outline
