#pragma once

#include <boost/smart_ptr/intrusive_ptr.hpp>
#include <boost/smart_ptr/intrusive_ref_counter.hpp>
#include <type_traits>
#include <utility>

#include "background/entity/entity_type.h"

namespace row_set {

// Where a link cell leads: an EntityType, shared and never changed. A row holds a few links, and an
// EntityType kept inline would make every cell of every row as large as the largest value (several
// times the memory of a row, and a deep copy of every target with each copy of a row). One pointer
// with the count beside the value keeps every link cell small; rows and their copies cross threads,
// so the count is atomic.
class LinkTarget {
 public:
  template <class T>
  requires(std::is_constructible_v<entity::EntityType, T &&> &&
           !std::is_same_v<std::remove_cvref_t<T>, LinkTarget>)
  LinkTarget(T&& target)  // NOLINT(google-explicit-constructor): a link is made from its value
      : target_(new Node(entity::EntityType(std::forward<T>(target)))) {}

  // Copies only: a link that was moved from still leads where it did.
  LinkTarget(const LinkTarget&) = default;
  LinkTarget& operator=(const LinkTarget&) = default;
  ~LinkTarget() = default;

  const entity::EntityType& get() const { return target_->value; }
  operator const entity::EntityType&() const { return target_->value; }  // NOLINT(google-explicit-constructor)
  const entity::EntityType& operator*() const { return target_->value; }
  const entity::EntityType* operator->() const { return &target_->value; }

  friend bool operator==(const LinkTarget& a, const LinkTarget& b) { return *a == *b; }

  // Compares with an EntityType or any value that makes one.
  template <class T>
  requires(std::is_constructible_v<entity::EntityType, const T&> &&
           !std::is_same_v<std::remove_cvref_t<T>, LinkTarget>)
  friend bool operator==(const LinkTarget& a, const T& b) {
    if constexpr (std::is_same_v<T, entity::EntityType>) {
      return *a == b;
    } else {
      return *a == entity::EntityType(b);
    }
  }

 private:
  struct Node : boost::intrusive_ref_counter<Node, boost::thread_safe_counter> {
    explicit Node(entity::EntityType target) : value(std::move(target)) {}
    entity::EntityType value;
  };
  boost::intrusive_ptr<const Node> target_;
};

}  // namespace row_set
