#pragma once

#include <algorithm>
#include <boost/uuid/uuid.hpp>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "background/entity/entity_type.h"
#include "background/row_set/cell_view.h"
#include "background/row_set/column.h"
#include "background/row_set/drop_log.h"
#include "background/row_set/row_change.h"
#include "background/row_set/row_data.h"
#include "background/row_set/row_traits.h"
#include "background/row_set/slot_order.h"
#include "background/row_set/uuid_text.h"

namespace row_set {

template <class E>
class BasicDataRowsMerger;

// The key under which metrics meet their row: namespace and name (an absent namespace counts as empty).
inline std::string join_key(const std::optional<std::string>& namespace_, const std::string& name) {
  std::string key = namespace_.value_or(std::string{});
  key.push_back('\0');
  key += name;
  return key;
}

// The sorted row table of one kind. Rows are ordered stably by the sort text of their cell in the sort
// column; each row caches that text and a tie-break number, so a push or delete finds its place by
// binary search instead of sorting the table again. The cached keys sit in one array apart from the
// rows, with their first bytes as a number, so that a search touches little memory.
template <class E>
class BasicDataRows {
 public:
  using RowData = BasicRowData<E>;

  BasicDataRows(entity::EntityType entity_type, std::vector<Column> columns)
      : columns_(std::move(columns)), entity_type_(std::move(entity_type)) {
    for (std::size_t i = 0; i < columns_.size(); ++i) column_index_.emplace(columns_[i].name, i);
    sort_pos_ = pos(sort_column_);
  }

  entity::EntityType entity_type() const { return entity_type_; }
  std::vector<Column> get_columns() const { return columns_; }
  const std::string& sort_column() const { return sort_column_; }
  bool ascending() const { return ascending_; }
  std::size_t size() const { return order_.size(); }

  std::optional<E> get_raw_by_id(const boost::uuids::uuid& id) const {
    const auto slot = slot_of(uuid_text(id));
    if (!slot) return std::nullopt;
    return entry(*slot).row.raw;
  }

  std::optional<E> get_raw_by_name(std::string_view name) const {
    std::optional<E> found;
    order_.visit_until([&](Slot slot) {
      if (entry(slot).row.meta.name != name) return false;
      found = entry(slot).row.raw;
      return true;
    });
    return found;
  }

  std::optional<RowData> get_rows_by_index(std::size_t index) const {
    if (index >= order_.size()) return std::nullopt;
    return entry(order_[index]).row;
  }

  std::optional<CellView> get(std::size_t index, std::string_view column) const {
    const auto column_pos = pos(column);
    if (index >= order_.size() || !column_pos) return std::nullopt;
    return entry(order_[index]).row.get(*column_pos);
  }

  std::optional<std::size_t> pos(std::string_view column) const {
    const auto found = column_index_.find(column);
    if (found == column_index_.end()) return std::nullopt;
    return found->second;
  }

  // Inserts or replaces the object's row by uid: Inserted or Updated with the position after the
  // sort, or Unchanged when the row already holds an equal object.
  RowChange push(E entity) { return push_entry(std::move(entity), std::nullopt).change; }

  // Removes the object's row; the others keep their order.
  RowChange delete_(const E& entity) {
    const auto slot = slot_of(RowTraits<E>::key(entity).uid);
    if (!slot) return RowChange::Unchanged{};
    const auto position = position_of(*slot);
    order_.erase(position);
    release(*slot);
    return RowChange::Deleted{position};
  }

  // Sorts by the column's sort text in that direction; equal texts keep their previous order. A
  // column the table does not have keeps the present order.
  void sort_by(std::string column, bool ascending) {
    sort_column_ = std::move(column);
    ascending_ = ascending;
    sort_pos_ = pos(sort_column_);
    auto slots = order_.to_vector();
    for (const auto slot : slots) keys_[slot].set_text(sort_key(entry(slot).row));
    std::stable_sort(slots.begin(), slots.end(), [this](Slot a, Slot b) {
      return ascending_ ? keys_[a].text_less(keys_[b]) : keys_[b].text_less(keys_[a]);
    });
    for (std::size_t i = 0; i < slots.size(); ++i) keys_[slots[i]].seq = static_cast<std::int64_t>(i);
    order_.assign(slots);
    low_seq_ = 0;
    high_seq_ = static_cast<std::int64_t>(order_.size());
  }

  std::vector<RowData> get_rows() const {
    std::vector<RowData> rows;
    rows.reserve(order_.size());
    order_.visit_until([&](Slot slot) {
      rows.push_back(entry(slot).row);
      return false;
    });
    return rows;
  }

  // Removes the rows of a namespace; rows without a namespace stay.
  std::size_t remove_namespace(std::string_view namespace_) {
    return remove_if([&](const RowData& row, std::uint64_t) { return row.meta.namespace_ == namespace_; });
  }

 private:
  friend class BasicDataRowsMerger<E>;

  using Slot = SlotOrder::Slot;

  struct Entry {
    RowData row;
    std::string uid;
    std::uint64_t seen = 0;  // listing generation in which the object was last pushed
  };

  // Where a row stands: the sort text of its cell in the sort column, and its order among equal texts.
  struct SortKey {
    std::uint64_t head = 0;  // the text's first eight bytes, big-endian, zero-padded
    std::int64_t seq = 0;
    std::string text;

    void set_text(std::string value) {
      text = std::move(value);
      head = 0;
      for (std::size_t i = 0; i < 8; ++i) {
        head = (head << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0U);
      }
    }
    // Byte-wise text order; different heads decide it without reading the text.
    bool text_less(const SortKey& other) const {
      if (head != other.head) return head < other.head;
      return text < other.text;
    }
    bool same_text(const SortKey& other) const { return head == other.head && text == other.text; }
  };

  struct Pushed {
    RowChange change;
    Slot slot = 0;
  };

  Entry& entry(Slot slot) { return *slots_[slot]; }
  const Entry& entry(Slot slot) const { return *slots_[slot]; }

  std::string sort_key(const RowData& row) const {
    // A row without a cell in the sort column sorts as the empty text.
    if (!sort_pos_ || *sort_pos_ >= row.cells.size()) return {};
    return row.cells[*sort_pos_].val();
  }

  bool before(Slot a, Slot b) const {
    const auto& key_a = keys_[a];
    const auto& key_b = keys_[b];
    if (!key_a.same_text(key_b)) return ascending_ ? key_a.text_less(key_b) : key_b.text_less(key_a);
    return key_a.seq < key_b.seq;
  }

  template <class Range>
  std::size_t lower_bound_in(const Range& range, Slot slot) const {
    const auto found =
        std::lower_bound(range.begin(), range.end(), slot, [this](Slot a, Slot b) { return before(a, b); });
    return static_cast<std::size_t>(found - range.begin());
  }

  std::size_t position_of(Slot slot) const {
    return order_.lower_bound(slot, [this](Slot a, Slot b) { return before(a, b); });
  }

  std::optional<Slot> slot_of(const std::string& uid) const {
    const auto found = by_uid_.find(uid);
    if (found == by_uid_.end()) return std::nullopt;
    return found->second;
  }

  // The first row, in display order, of a namespace and name.
  std::optional<Slot> first_slot_with(const std::string& key) const {
    std::optional<Slot> first;
    const auto [begin, end] = by_join_key_.equal_range(key);
    for (auto it = begin; it != end; ++it) {
      if (!first || before(it->second, *first)) first = it->second;
    }
    return first;
  }

  Slot allocate(Entry row_entry) {
    Slot slot;
    if (free_slots_.empty()) {
      slot = static_cast<Slot>(slots_.size());
      slots_.emplace_back(std::move(row_entry));
      keys_.emplace_back();
    } else {
      slot = free_slots_.back();
      free_slots_.pop_back();
      slots_[slot].emplace(std::move(row_entry));
    }
    by_uid_.emplace(entry(slot).uid, slot);
    index_name(slot);
    return slot;
  }

  void release(Slot slot) {
    unindex_name(slot);
    by_uid_.erase(entry(slot).uid);
    slots_[slot].reset();
    keys_[slot] = SortKey{};
    free_slots_.push_back(slot);
  }

  void index_name(Slot slot) {
    const auto& meta = entry(slot).row.meta;
    by_join_key_.emplace(join_key(meta.namespace_, meta.name), slot);
  }

  void unindex_name(Slot slot) {
    const auto& meta = entry(slot).row.meta;
    const auto [begin, end] = by_join_key_.equal_range(join_key(meta.namespace_, meta.name));
    for (auto it = begin; it != end; ++it) {
      if (it->second == slot) {
        by_join_key_.erase(it);
        return;
      }
    }
  }

  Pushed push_entry(E entity, std::optional<std::uint64_t> seen) {
    auto key = RowTraits<E>::key(entity);
    const auto existing = slot_of(key.uid);
    if (!existing) {
      const auto slot = allocate(Entry{RowData::from(entity), std::move(key.uid), seen.value_or(0)});
      auto& sort = keys_[slot];
      sort.set_text(sort_key(entry(slot).row));
      sort.seq = ++high_seq_;
      const auto position = position_of(slot);
      order_.insert(position, slot);
      return {RowChange::Inserted{position}, slot};
    }
    const auto slot = *existing;
    auto& row_entry = entry(slot);
    if (seen) row_entry.seen = *seen;
    if (RowTraits<E>::equal(row_entry.row.raw, entity)) return {RowChange::Unchanged{}, slot};

    const auto from = position_of(slot);
    unindex_name(slot);
    row_entry.row = RowData::from(entity);
    SortKey key_now;
    key_now.set_text(sort_key(row_entry.row));
    auto& sort = keys_[slot];
    if (!key_now.same_text(sort)) {
      // A stable sort keeps the row on the side of its new equals it stood on before: ahead of
      // them when its old text came first, behind them otherwise.
      const bool ahead = ascending_ ? sort.text_less(key_now) : key_now.text_less(sort);
      key_now.seq = ahead ? --low_seq_ : ++high_seq_;
      sort = std::move(key_now);
    }
    index_name(slot);
    return {RowChange::Updated{reposition(from), from}, slot};
  }

  // Moves the row at `from` to its place in the order; returns its new position.
  std::size_t reposition(std::size_t from) {
    const auto slot = order_[from];
    const bool in_place = (from == 0 || before(order_[from - 1], slot)) &&
                          (from + 1 == order_.size() || before(slot, order_[from + 1]));
    if (in_place) return from;
    order_.erase(from);
    const auto to = position_of(slot);
    order_.insert(to, slot);
    return to;
  }

  // Removes every row the predicate selects (given the row and its listing generation), keeping the
  // order of the rest; returns how many went.
  template <class Pred>
  std::size_t remove_if(Pred pred) {
    std::size_t removed = 0;
    std::vector<Slot> kept;
    kept.reserve(order_.size());
    order_.visit_until([&](Slot slot) {
      if (pred(std::as_const(entry(slot).row), entry(slot).seen)) {
        release(slot);
        ++removed;
      } else {
        kept.push_back(slot);
      }
      return false;
    });
    order_.assign(kept);
    return removed;
  }

  std::vector<Column> columns_;
  std::string sort_column_ = "name";
  bool ascending_ = true;
  entity::EntityType entity_type_;
  std::map<std::string, std::size_t, std::less<>> column_index_;
  std::optional<std::size_t> sort_pos_;

  std::deque<std::optional<Entry>> slots_;  // a deque: entries never move when it grows
  std::vector<SortKey> keys_;               // by slot
  std::vector<Slot> free_slots_;
  SlotOrder order_;  // display order
  std::unordered_map<std::string, Slot> by_uid_;
  std::unordered_multimap<std::string, Slot> by_join_key_;
  std::int64_t low_seq_ = 0;
  std::int64_t high_seq_ = 0;
  DropLog drop_log_;
};

}  // namespace row_set
