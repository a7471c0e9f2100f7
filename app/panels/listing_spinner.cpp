#include "app/panels/listing_spinner.h"

namespace panels {

bool ListingSpinner::hear(const row_set::HandleEvent& event) {
  State now;
  if (event.is<row_set::HandleEvent::InitApply>()) {
    now = State::Turning;
  } else if (event.is<row_set::HandleEvent::InitDone>() || event.is<row_set::HandleEvent::Apply>() ||
             event.is<row_set::HandleEvent::Delete>()) {
    now = State::Still;
  } else {
    return false;
  }
  return state_.exchange(now) != now;
}

void ListingSpinner::settle(bool listed) {
  State unknown = State::Unknown;
  state_.compare_exchange_strong(unknown, listed ? State::Still : State::Turning);
}

}  // namespace panels
