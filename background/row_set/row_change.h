#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>
#include <variant>

namespace row_set {

// What one event did to the rows a view reads next (the filtered view while a filter is set).
// Positions count from 0.
struct RowChange {
  struct Inserted {
    std::size_t pos;
    friend bool operator==(const Inserted&, const Inserted&) = default;
  };
  // The row that stood at `from` now stands at `pos` (equal when it did not move); the rows in
  // between shifted by one, so a view moves the row and redraws it.
  struct Updated {
    std::size_t pos;
    std::size_t from;
    friend bool operator==(const Updated&, const Updated&) = default;
  };
  struct Deleted {
    std::size_t pos;
    friend bool operator==(const Deleted&, const Deleted&) = default;
  };
  struct Reload {
    friend bool operator==(const Reload&, const Reload&) = default;
  };
  struct Unchanged {
    friend bool operator==(const Unchanged&, const Unchanged&) = default;
  };

  std::variant<Inserted, Updated, Deleted, Reload, Unchanged> value = Unchanged{};

  RowChange() = default;
  template <class T>
  requires std::is_constructible_v<decltype(value), T&&> RowChange(T&& change) : value(std::forward<T>(change)) {}

  template <class T>
  bool is() const {
    return std::holds_alternative<T>(value);
  }

  friend bool operator==(const RowChange&, const RowChange&) = default;
};

}  // namespace row_set
