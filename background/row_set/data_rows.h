#pragma once

#include <algorithm>
#include <boost/container/deque.hpp>
#include <boost/container/small_vector.hpp>
#include <boost/container_hash/hash.hpp>
#include <boost/unordered/unordered_flat_map.hpp>
#include <boost/uuid/uuid.hpp>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "background/entity/entity_type.h"
#include "background/row_set/cell_view.h"
#include "background/row_set/column.h"
#include "background/row_set/drop_log.h"
#include "background/row_set/row_change.h"
#include "background/row_set/row_data.h"
#include "background/row_set/row_traits.h"
#include "background/row_set/row_uid.h"
#include "background/row_set/slot_order.h"

namespace row_set {

template <class E>
class BasicDataRowsMerger;

// A row as the table held it at one moment: immutable and shared, so that a view keeps the rows it
// shows while the table moves on.
template <class E>
using BasicRowHandle = std::shared_ptr<const BasicRowData<E>>;

// The key under which metrics meet their row: namespace and name (an absent namespace counts as empty).
// Its texts are views: into the row it indexes, or into the object being looked up.
struct JoinKey {
  std::string_view namespace_;
  std::string_view name;

  static JoinKey of(const ObjectKey& key) { return {key.namespace_.value_or(std::string_view{}), key.name}; }
  static JoinKey of(const RowMeta& meta) {
    return {meta.namespace_ ? std::string_view(*meta.namespace_) : std::string_view{}, meta.name};
  }
  friend bool operator==(const JoinKey&, const JoinKey&) = default;

  struct Hash {
    std::size_t operator()(const JoinKey& key) const noexcept {
      std::size_t seed = boost::hash_value(key.namespace_);
      boost::hash_combine(seed, key.name);
      return seed;
    }
  };
};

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
  // Whether the rows were sorted since they were made (by name, ascending, until then).
  bool sorted() const { return sorted_; }
  std::size_t size() const { return order_.size(); }

  std::optional<E> get_raw_by_id(const boost::uuids::uuid& id) const {
    const auto slot = slot_of(RowUid(id));
    if (!slot) return std::nullopt;
    return entry(*slot).row->raw;
  }

  std::optional<E> get_raw_by_name(std::string_view name) const {
    std::optional<E> found;
    order_.visit_until([&](Slot slot) {
      if (entry(slot).row->meta.name != name) return false;
      found = entry(slot).row->raw;
      return true;
    });
    return found;
  }

  std::optional<RowData> get_rows_by_index(std::size_t index) const {
    if (index >= order_.size()) return std::nullopt;
    return *entry(order_[index]).row;
  }

  std::optional<CellView> get(std::size_t index, std::string_view column) const {
    const auto column_pos = pos(column);
    if (index >= order_.size() || !column_pos) return std::nullopt;
    return entry(order_[index]).row->get(*column_pos);
  }

  std::optional<std::size_t> pos(std::string_view column) const {
    const auto found = column_index_.find(column);
    if (found == column_index_.end()) return std::nullopt;
    return found->second;
  }

  // Inserts or replaces the object's row by uid: Inserted or Updated with the position after the
  // sort, or Unchanged when the row already holds an equal object.
  RowChange push(const E& entity) { return push_entry(entity, false, 0).change; }

  // Removes the object's row; the others keep their order.
  RowChange delete_(const E& entity) {
    const auto slot = slot_of(RowTraits<E>::uid(entity));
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
    sorted_ = true;
    sort_pos_ = pos(sort_column_);
    auto slots = order_.to_vector();
    for (const auto slot : slots) keys_[slot].set_text(sort_key(*entry(slot).row));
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
      rows.push_back(*entry(slot).row);
      return false;
    });
    return rows;
  }

  // Removes the rows of a namespace; rows without a namespace stay.
  std::size_t remove_namespace(std::string_view namespace_) {
    return remove_if([&](const RowData& row) { return row.meta.namespace_ == namespace_; });
  }

 private:
  friend class BasicDataRowsMerger<E>;

  using Slot = SlotOrder::Slot;

  // A row is never changed in place: an update makes a new one, so that a view holding the
  // handle keeps the row as it drew it.
  struct Entry {
    std::shared_ptr<const RowData> row;
  };

  // The listing generation of a free slot: no listing ever removes it.
  static constexpr std::uint64_t FREE = std::numeric_limits<std::uint64_t>::max();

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

  std::optional<Slot> slot_of(const RowUid& uid) const {
    const auto found = by_uid_.find(uid);
    if (found == by_uid_.end()) return std::nullopt;
    return found->second;
  }

  // The first row, in display order, of a namespace and name.
  std::optional<Slot> first_slot_with(const JoinKey& key) {
    build_join_index();
    const auto found = by_join_key_.find(key);
    if (found == by_join_key_.end()) return std::nullopt;
    std::optional<Slot> first;
    for (const auto slot : found->second) {
      if (!first || before(slot, *first)) first = slot;
    }
    return first;
  }

  Slot allocate(RowUid uid, Entry row_entry, std::uint64_t seen) {
    Slot slot;
    if (free_slots_.empty()) {
      slot = static_cast<Slot>(slots_.size());
      slots_.emplace_back(std::move(row_entry));
      keys_.emplace_back();
      seen_.push_back(seen);
    } else {
      slot = free_slots_.back();
      free_slots_.pop_back();
      slots_[slot].emplace(std::move(row_entry));
      seen_[slot] = seen;
    }
    by_uid_.emplace(std::move(uid), slot);
    index_name(slot);
    return slot;
  }

  void release(Slot slot) {
    unindex_name(slot);
    // The stored object carries the uid the row was found by: updates keep it, and so does the join.
    by_uid_.erase(RowTraits<E>::uid(entry(slot).row->raw));
    slots_[slot].reset();
    keys_[slot] = SortKey{};
    seen_[slot] = FREE;
    free_slots_.push_back(slot);
  }

  // The join index's keys are views into the identity of a row they list: a row leaves the index before
  // its row is replaced, and a key whose row leaves is re-made from a row that stays.
  void index_name(Slot slot) {
    if (join_indexed_) by_join_key_[JoinKey::of(entry(slot).row->meta)].push_back(slot);
  }

  void unindex_name(Slot slot) {
    if (!join_indexed_) return;
    const auto found = by_join_key_.find(JoinKey::of(entry(slot).row->meta));
    if (found == by_join_key_.end()) return;
    auto slots = std::move(found->second);
    by_join_key_.erase(found);
    slots.erase(std::remove(slots.begin(), slots.end(), slot), slots.end());
    if (!slots.empty()) by_join_key_.emplace(JoinKey::of(entry(slots.front()).row->meta), std::move(slots));
  }

  // Only tables that meet metrics look rows up by namespace and name: the index is made when they first
  // do, and kept from then on.
  void build_join_index() {
    if (join_indexed_) return;
    join_indexed_ = true;
    by_join_key_.reserve(by_uid_.size());
    for (Slot slot = 0; slot < slots_.size(); ++slot) {
      if (slots_[slot]) index_name(slot);
    }
  }

  // `marks_seen`: the row is marked as pushed by the listing generation `seen`; a new row unmarked is
  // of generation 0.
  Pushed push_entry(const E& entity, bool marks_seen, std::uint64_t seen) {
    auto uid = RowTraits<E>::uid(entity);
    const auto existing = slot_of(uid);
    if (!existing) {
      const auto slot = allocate(std::move(uid), Entry{std::make_shared<const RowData>(RowData::from(entity))}, marks_seen ? seen : 0);
      auto& sort = keys_[slot];
      sort.set_text(sort_key(*entry(slot).row));
      sort.seq = ++high_seq_;
      const auto position = position_of(slot);
      order_.insert(position, slot);
      return {RowChange::Inserted{position}, slot};
    }
    const auto slot = *existing;
    auto& row_entry = entry(slot);
    if (marks_seen) seen_[slot] = seen;
    if (RowTraits<E>::equal(row_entry.row->raw, entity)) return {RowChange::Unchanged{}, slot};

    const auto from = position_of(slot);
    unindex_name(slot);
    row_entry.row = std::make_shared<const RowData>(RowData::from(entity));
    SortKey key_now;
    key_now.set_text(sort_key(*row_entry.row));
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

  // Removes every row last pushed by a listing older than `seen_before` that the predicate selects,
  // keeping the order of the rest; returns how many went. The listing generations sit apart from the
  // rows, so a pass that finds nothing to remove reads little memory and leaves the order alone.
  template <class Pred>
  std::size_t remove_if(Pred pred, std::uint64_t seen_before = FREE) {
    // A free slot's generation is FREE: never a candidate.
    const auto goes = [&](Slot slot) { return seen_[slot] < seen_before && pred(*entry(slot).row); };
    bool any = false;
    for (Slot slot = 0; slot < seen_.size() && !any; ++slot) any = goes(slot);
    if (!any) return 0;
    std::size_t removed = 0;
    std::vector<Slot> kept;
    kept.reserve(order_.size());
    order_.visit_until([&](Slot slot) {
      if (goes(slot)) {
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
  bool sorted_ = false;
  entity::EntityType entity_type_;
  std::map<std::string, std::size_t, std::less<>> column_index_;
  std::optional<std::size_t> sort_pos_;

  // A deque: entries never move when it grows. Blocks of many entries: a block per entry would be
  // an allocation per row, each rounded up to the allocator's next size.
  using Slots = boost::container::deque<std::optional<Entry>, void,
                                        boost::container::deque_options_t<boost::container::block_bytes<16384>>>;
  Slots slots_;
  std::vector<SortKey> keys_;               // by slot
  std::vector<std::uint64_t> seen_;         // by slot: listing generation in which the object was last pushed
  std::vector<Slot> free_slots_;
  SlotOrder order_;  // display order
  boost::unordered_flat_map<RowUid, Slot, RowUid::Hash> by_uid_;
  boost::unordered_flat_map<JoinKey, boost::container::small_vector<Slot, 1>, JoinKey::Hash> by_join_key_;
  bool join_indexed_ = false;
  std::int64_t low_seq_ = 0;
  std::int64_t high_seq_ = 0;
  DropLog drop_log_;
};

}  // namespace row_set
