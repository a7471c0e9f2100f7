#include "app/controls/table/table_feed.h"

#include <boost/uuid/random_generator.hpp>
#include <memory>

#include <QPointer>

#include "app/controls/table/table.h"
#include "background/common/main_thread.h"

namespace controls::table {

boost::uuids::uuid follow_rows(row_set::RowSet& rows, Table& table) {
  const auto id = boost::uuids::random_generator()();
  QPointer<Table> target(&table);
  auto callback = std::make_shared<const std::function<void(const row_set::HandleEvent&, const row_set::RowChange&)>>(
      [target](const row_set::HandleEvent& event, const row_set::RowChange& change) {
        const bool redraw = event.is<row_set::HandleEvent::Refresh>();
        if (change.is<row_set::RowChange::Unchanged>() && !redraw) return;
        common::run_on_main([target, change] {
          if (!target) return;
          if (change.is<row_set::RowChange::Unchanged>()) {
            target->viewport()->update();
          } else {
            target->reload_with_handle_event(change);
          }
        });
      });
  rows.add_handler({std::move(callback), id});
  // Changes between the table's construction and now reached no handler: read the rows anew.
  table.reload_with_handle_event(row_set::RowChange::Reload{});
  return id;
}

}  // namespace controls::table
