#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "background/common/boxed.h"
#include "background/entity/entity_type.h"
#include "background/row_set/link_target.h"
#include "background/row_set/state.h"

namespace row_set {

namespace cell_view {

// One container of a containers cell.
struct Container {
  std::string name;
  State state;
  std::optional<std::string> message;
  bool ready = false;
};

// The fields of a `core/v1 ObjectReference` that a link cell reads.
struct ObjectReference {
  std::optional<std::string> kind;
  std::optional<std::string> name;
  std::optional<std::string> namespace_;
  std::optional<std::string> uid;
};

}  // namespace cell_view

// The content of one table cell: which view it needs and the data for it. Its sort text (`val`) is the
// only thing the row order reads.
struct CellView {
  using Warning = std::pair<std::string, std::string>;
  using Time = std::chrono::sys_time<std::chrono::nanoseconds>;

  struct Empty {};
  struct Title {
    std::string text;
  };
  struct TitleMultiple {
    std::string text;
  };
  struct TitleLink {
    std::string text;
    LinkTarget target;
  };
  // Boxed: a row has many cells and few warnings, and a cell is as large as its largest form.
  struct Warn {
    std::string text;
    common::Boxed<std::vector<Warning>> warnings;
  };
  struct WarnLink {
    std::string text;
    common::Boxed<std::vector<Warning>> warnings;
    LinkTarget target;
  };
  struct Status {
    std::vector<row_set::State> states;
  };
  struct Tags {
    std::vector<std::string> tags;
  };
  struct Containers {
    std::vector<cell_view::Container> containers;
  };
  struct State {
    row_set::State state;
  };
  struct Age {
    Time time;
    // Drawn as the elapsed time in two units ("1m 30s", common::duration::FormattedDuration)
    // instead of an age's one ("5m"); the sort is by the time either way.
    bool as_duration = false;
  };
  struct Ratio {
    std::int32_t a = 0;
    std::int32_t b = 0;
  };

  using Value = std::variant<Empty, Title, TitleMultiple, TitleLink, Warn, WarnLink, Status, Tags, Containers,
                             State, Age, Ratio>;
  Value value;

  CellView() = default;
  template <class T>
  requires std::is_constructible_v<Value, T&&> CellView(T&& cell) : value(std::forward<T>(cell)) {}

  // The type id under which a table reuses the cell's view.
  std::string id() const;
  // The sort text; rows compare these byte by byte.
  std::string val() const;

  // The link cell of an object reference: pods and claims link to their page, anything else is "-".
  static CellView from(const std::optional<cell_view::ObjectReference>& reference);
};

// RFC 3339 in UTC with 0, 3, 6 or 9 fractional digits (the fewest that are exact) and "+00:00".
std::string rfc3339_sort_text(CellView::Time time);

}  // namespace row_set
