#pragma once

// Whether a list tab's spinner turns: while a listing of its rows runs. The rows' handler hears the
// listing's events on the backend's worker; the tab, once that handler is registered, reads whether
// the rows were listed already. Whatever the handler heard since it was registered is newer than
// that reading, so the reading counts only while the handler has heard nothing: in no order of the
// two does the spinner keep turning after the listing ended, or stand still while one runs.

#include <atomic>
#include <cstdint>

#include "app/controls/table/table_rows.h"

namespace panels {

class ListingSpinner {
 public:
  // The handler, on the worker: true when the event changed whether the spinner turns (the shown
  // spinner must follow).
  bool hear(const row_set::HandleEvent& event);
  // The tab, after registering the handler: whether the rows had been listed when it read them.
  void settle(bool listed);
  // Until told otherwise, a listing is under way.
  bool spinning() const { return state_.load() != State::Still; }

 private:
  enum class State : std::uint8_t { Unknown, Turning, Still };
  std::atomic<State> state_{State::Unknown};
};

}  // namespace panels
