#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "background/entity/entity_type.h"

namespace row_set {

// Where a link cell leads: an EntityType, shared and never changed. A row holds a few links, and an
// EntityType kept inline would make every cell of every row as large as the largest value (several
// times the memory of a row, and a deep copy of every target with each copy of a row).
class LinkTarget {
 public:
  template <class T>
  requires(std::is_constructible_v<entity::EntityType, T &&> &&
           !std::is_same_v<std::remove_cvref_t<T>, LinkTarget>)
  LinkTarget(T&& target)  // NOLINT(google-explicit-constructor): a link is made from its value
      : target_(std::make_shared<const entity::EntityType>(std::forward<T>(target))) {}

  // Copies only: a link that was moved from still leads where it did.
  LinkTarget(const LinkTarget&) = default;
  LinkTarget& operator=(const LinkTarget&) = default;
  ~LinkTarget() = default;

  const entity::EntityType& get() const { return *target_; }
  operator const entity::EntityType&() const { return *target_; }  // NOLINT(google-explicit-constructor)
  const entity::EntityType& operator*() const { return *target_; }
  const entity::EntityType* operator->() const { return target_.get(); }

  friend bool operator==(const LinkTarget& a, const LinkTarget& b) { return *a.target_ == *b.target_; }

  // Compares with an EntityType or any value that makes one.
  template <class T>
  requires(std::is_constructible_v<entity::EntityType, const T&> &&
           !std::is_same_v<std::remove_cvref_t<T>, LinkTarget>)
  friend bool operator==(const LinkTarget& a, const T& b) {
    if constexpr (std::is_same_v<T, entity::EntityType>) {
      return *a.target_ == b;
    } else {
      return *a.target_ == entity::EntityType(b);
    }
  }

 private:
  std::shared_ptr<const entity::EntityType> target_;
};

}  // namespace row_set
