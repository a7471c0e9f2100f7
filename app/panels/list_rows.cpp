#include "app/panels/list_rows.h"

namespace panels {

bool SharedRowsClaims::claim(const ::entity::EntityType& entity_type, const boost::uuids::uuid& view_id) {
  return claimed_.try_emplace(entity_type, view_id).second;
}

void SharedRowsClaims::release(const ::entity::EntityType& entity_type, const boost::uuids::uuid& view_id) {
  const auto found = claimed_.find(entity_type);
  if (found != claimed_.end() && found->second == view_id) claimed_.erase(found);
}

ListRows list_rows(row_set::RowSet shared, SharedRowsClaims& claims, const boost::uuids::uuid& view_id) {
  if (claims.claim(shared.entity_type(), view_id)) return {shared, false};
  row_set::RowSet copy(shared.entity_type());
  // The feed comes first, so that nothing the shared rows apply after the copy is missed. An
  // event applied before the copy and fed after it is applied twice, which changes nothing:
  // objects are merged by uid, and a listing that begins again before any of its objects
  // arrived is the same listing.
  shared.add_handler({std::make_shared<const std::function<void(const row_set::HandleEvent&, const row_set::RowChange&)>>(
                          [copy](const row_set::HandleEvent& event, const row_set::RowChange&) mutable {
                            copy.handle(event);
                          }),
                      view_id});
  {
    const auto from = shared.lock_rows();
    const auto to = copy.lock_rows();
    for (const auto& row : from->get_rows()) to->push(row.raw);
  }
  return {copy, true};
}

}  // namespace panels
