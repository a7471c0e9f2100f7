#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "background/entity/entity_type.h"

namespace row_set {

// What a writer hands a row set: one event of a watch (or of a static table's feeder).
template <class E>
struct BasicHandleEvent {
  // The listing of a source is complete. The namespace names the source as InitStart did.
  struct InitDone {
    entity::EntityType entity_type;
    std::optional<std::string> namespace_ = std::nullopt;
  };
  // One object of a listing.
  struct InitApply {
    E entity;
  };
  // An object was added or modified.
  struct Apply {
    E entity;
  };
  // An object was deleted.
  struct Delete {
    E entity;
  };
  // Nothing to apply.
  struct Ignored {};
  // The rows were changed outside `handle` (a namespace's rows were removed); views redraw.
  struct Refresh {};
  // A new listing of a source (the value and the namespace it lists, absent for every namespace)
  // begins: when its InitDone comes, the rows of that namespace it did not list again are removed.
  struct InitStart {
    entity::EntityType entity_type;
    std::optional<std::string> namespace_ = std::nullopt;
  };

  using Value = std::variant<InitDone, InitApply, Apply, Delete, Ignored, Refresh, InitStart>;
  Value value;

  template <class T>
  requires std::is_constructible_v<Value, T&&> BasicHandleEvent(T&& event) : value(std::forward<T>(event)) {}

  template <class T>
  bool is() const {
    return std::holds_alternative<T>(value);
  }
};

// Whether the end of a listing of this value redraws the table: not for the metrics of one object,
// unless the round changed the object's row.
bool init_done_reloads(const entity::EntityType& entity_type);

}  // namespace row_set
