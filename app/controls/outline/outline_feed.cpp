#include "app/controls/outline/outline_feed.h"

#include <boost/uuid/random_generator.hpp>

#include <functional>
#include <memory>

#include "app/controls/outline/outline.h"
#include "background/common/main_thread.h"

namespace controls::outline {

row_set::RowSet::Handler outline_handler(Outline& outline) {
  auto callback = [weak = QPointer<Outline>(&outline)](const row_set::HandleEvent& event,
                                                       const row_set::RowChange& change) {
    if (change.is<row_set::RowChange::Unchanged>()) return;
    common::run_on_main([weak, event, change] {
      if (weak) weak->reload(event, change);
    });
  };
  return {std::make_shared<const std::function<void(const row_set::HandleEvent&, const row_set::RowChange&)>>(
              std::move(callback)),
          boost::uuids::random_generator()()};
}

}  // namespace controls::outline
