#pragma once

#include <algorithm>
#include <boost/uuid/uuid.hpp>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "background/entity/entity_type.h"
#include "background/row_set/column.h"
#include "background/row_set/column_sets.h"
#include "background/row_set/data_rows.h"
#include "background/row_set/listing.h"
#include "background/row_set/row_change.h"
#include "background/row_set/row_traits.h"

namespace row_set {

// The row table a row set holds and the views read: every row (`data`), the latest metrics of each
// namespace and name joined into the row of that object, and an optional name filter. While a filter is
// set the views see the filtered rows and every change carries the position among them.
template <class E>
class BasicDataRowsMerger {
 public:
  using RowData = BasicRowData<E>;
  using DataRows = BasicDataRows<E>;
  using KeptMetrics = typename RowTraits<E>::KeptMetrics;

  BasicDataRowsMerger(entity::EntityType entity_type, std::vector<Column> columns)
      : data_(std::move(entity_type), std::move(columns)) {}

  // An empty table with the column set of the value.
  static BasicDataRowsMerger from(entity::EntityType entity_type) {
    auto columns = column_set(entity_type);
    return BasicDataRowsMerger(std::move(entity_type), std::move(columns));
  }

  // Operations on every row, whatever the filter.
  entity::EntityType entity_type() const { return data_.entity_type(); }
  std::vector<Column> get_columns() const { return data_.get_columns(); }
  std::optional<E> get_raw_by_id(const boost::uuids::uuid& id) const { return data_.get_raw_by_id(id); }
  std::optional<E> get_raw_by_name(std::string_view name) const { return data_.get_raw_by_name(name); }
  std::optional<std::size_t> pos(std::string_view column) const { return data_.pos(column); }
  std::vector<RowData> get_rows() const { return data_.get_rows(); }
  const DataRows& data() const { return data_; }

  // Sorting also rebuilds the filtered rows, so that they keep the table's order.
  void sort_by(std::string column, bool ascending) {
    data_.sort_by(std::move(column), ascending);
    if (filter_) rebuild_view();
  }

  // Operations on the shown rows: the filtered ones while a filter is set, else every row.
  std::size_t size() const { return filtered_ ? filtered_->size() : data_.size(); }

  std::optional<CellView> get(std::size_t index, std::string_view column) const {
    if (!filtered_) return data_.get(index, column);
    const auto column_pos = data_.pos(column);
    if (index >= filtered_->size() || !column_pos) return std::nullopt;
    return data_.entry((*filtered_)[index]).row->get(*column_pos);
  }

  std::optional<RowData> get_rows_by_index(std::size_t index) const {
    if (!filtered_) return data_.get_rows_by_index(index);
    if (index >= filtered_->size()) return std::nullopt;
    return *data_.entry((*filtered_)[index]).row;
  }

  // The shown row at the index, or null past the end; valid only while the rows stay locked. Views read a
  // row's identity through it without copying the row.
  const RowData* shown_row(std::size_t index) const {
    const auto* handle = handle_at(index);
    return handle ? handle->get() : nullptr;
  }

  // The shown row at the index as a handle that outlives the lock; null past the end.
  BasicRowHandle<E> shown_handle(std::size_t index) const {
    const auto* handle = handle_at(index);
    return handle ? *handle : nullptr;
  }

  // Every shown row, in order.
  std::vector<BasicRowHandle<E>> shown_handles() const {
    std::vector<BasicRowHandle<E>> rows;
    rows.reserve(size());
    if (filtered_) {
      for (const auto slot : *filtered_) rows.push_back(data_.entry(slot).row);
    } else {
      data_.order_.visit_until([&](Slot slot) {
        rows.push_back(data_.entry(slot).row);
        return false;
      });
    }
    return rows;
  }

  const std::optional<std::string>& filter_text() const { return filter_; }

  // Sets the filter (a case-sensitive substring of the row's name); the empty text clears it.
  void filter(std::string text) {
    if (text.empty()) {
      filter_.reset();
      filtered_.reset();
      return;
    }
    filter_ = std::move(text);
    rebuild_view();
  }

  // Merges one applied object (or metrics record) into the rows.
  RowChange push(const E& entity) {
    const auto role = RowTraits<E>::metrics_role(entity);
    switch (role) {
      case MetricsRole::TakesPodMetrics:
      case MetricsRole::TakesNodeMetrics: {
        const auto wanted =
            role == MetricsRole::TakesPodMetrics ? MetricsRole::PodMetrics : MetricsRole::NodeMetrics;
        const auto* metrics = stored_metrics(JoinKey::of(RowTraits<E>::key(entity)), wanted);
        // Without metrics on either side the joined object is the pushed one: no copy.
        if (!metrics && !RowTraits<E>::has_metrics(entity)) return merge(entity, true);
        return merge(RowTraits<E>::with_metrics(entity, metrics), true);
      }
      case MetricsRole::PodMetrics:
      case MetricsRole::NodeMetrics: {
        const auto key = JoinKey::of(RowTraits<E>::key(entity));
        const auto slot = data_.first_slot_with(key);
        auto kept = RowTraits<E>::keep_metrics(entity, data_.entity_type_);
        auto& stored = metrics_.insert_or_assign(metrics_key(key), Metrics{role, std::move(kept)}).first->second;
        if (!slot) return RowChange::Unchanged{};
        const auto takes =
            role == MetricsRole::PodMetrics ? MetricsRole::TakesPodMetrics : MetricsRole::TakesNodeMetrics;
        const auto& raw = data_.entry(*slot).row->raw;
        if (RowTraits<E>::metrics_role(raw) != takes) return RowChange::Unchanged{};
        auto change = merge(RowTraits<E>::with_metrics(raw, &stored.kept), false);
        if (!change.template is<RowChange::Unchanged>()) metrics_joined_ = true;
        return change;
      }
      case MetricsRole::None:
        break;
    }
    return merge(entity, true);
  }

  // Removes the row of one deleted object.
  RowChange delete_(const E& entity) {
    if (!filtered_) return data_.delete_(entity);
    const auto slot = data_.slot_of(RowTraits<E>::uid(entity));
    if (!slot) return RowChange::Unchanged{};
    const auto shown = view_position(*slot);
    data_.delete_(entity);
    if (shown == NOT_SHOWN) return RowChange::Unchanged{};
    filtered_->erase(filtered_->begin() + static_cast<std::ptrdiff_t>(shown));
    return RowChange::Deleted{shown};
  }

  // What is kept of the metrics record of a pod (namespace and name) or of a node (name).
  std::optional<KeptMetrics> get_pod_metric(const std::optional<std::string>& namespace_,
                                            const std::string& name) const {
    return copy_of(stored_metrics(JoinKey::of(ObjectKey{name, namespace_}), MetricsRole::PodMetrics));
  }
  std::optional<KeptMetrics> get_node_metric(const std::string& name) const {
    return copy_of(stored_metrics(JoinKey{{}, name}, MetricsRole::NodeMetrics));
  }

  // Whether a metrics record changed a row since the last call. Metrics come in rounds of listed
  // records, which redraw nothing until the round ends.
  bool take_metrics_joined() { return std::exchange(metrics_joined_, false); }

  // Whether a listing has completed since the rows were made: a view that joins later learns
  // that the rows are already there.
  bool listed() const { return listed_; }

  // A new listing of the source begins; it replaces an unfinished one.
  void begin_listing(Listing listing) {
    ++generation_;
    std::erase_if(open_listings_, [&](const OpenListing& open) { return open.listing == listing; });
    open_listings_.push_back({std::move(listing), generation_});
  }

  // The listing of the source is complete: the rows of its namespace that it did not list are gone.
  // Returns how many rows were removed; nothing happens when no listing of the source began.
  std::size_t end_listing(const Listing& listing) {
    const auto open = std::find_if(open_listings_.begin(), open_listings_.end(),
                                   [&](const OpenListing& candidate) { return candidate.listing == listing; });
    if (open == open_listings_.end()) return 0;
    listed_ = true;
    const auto generation = open->generation;
    const auto namespace_ = open->listing.namespace_;
    open_listings_.erase(open);
    const auto removed = data_.remove_if(
        [&](const RowData& row) { return !namespace_ || row.meta.namespace_.value_or(std::string{}) == *namespace_; },
        generation);
    if (removed != 0 && filter_) rebuild_view();
    return removed;
  }

  // Removes the rows of a namespace that is no longer watched, from the filtered rows too.
  std::size_t remove_namespace(std::string_view namespace_) {
    const auto removed = data_.remove_namespace(namespace_);
    if (removed != 0 && filter_) rebuild_view();
    return removed;
  }

 private:
  using Slot = typename DataRows::Slot;

  // Only what the rows read of a record: at 50,000 pods a whole record and its document cost
  // about 1 KB a pod.
  struct Metrics {
    MetricsRole role;
    KeptMetrics kept;
  };

  struct OpenListing {
    Listing listing;
    std::uint64_t generation;
  };

  const BasicRowHandle<E>* handle_at(std::size_t index) const {
    if (!filtered_) return index < data_.size() ? &data_.entry(data_.order_[index]).row : nullptr;
    return index < filtered_->size() ? &data_.entry((*filtered_)[index]).row : nullptr;
  }

  static std::optional<KeptMetrics> copy_of(const KeptMetrics* kept) {
    if (!kept) return std::nullopt;
    return *kept;
  }

  // The stored metrics are keyed by the text of their join key: they outlive the record they came in.
  static std::string metrics_key(const JoinKey& key) {
    std::string text(key.namespace_);
    text.push_back('\0');
    text += key.name;
    return text;
  }

  const KeptMetrics* stored_metrics(const JoinKey& key, MetricsRole role) const {
    // Most tables never hold metrics: no key text is made for them.
    if (metrics_.empty()) return nullptr;
    const auto found = metrics_.find(metrics_key(key));
    if (found == metrics_.end() || found->second.role != role) return nullptr;
    return &found->second.kept;
  }

  bool passes(Slot slot) const { return data_.entry(slot).row->meta.name.find(*filter_) != std::string::npos; }

  void rebuild_view() {
    std::vector<Slot> view;
    data_.order_.visit_until([&](Slot slot) {
      if (passes(slot)) view.push_back(slot);
      return false;
    });
    filtered_ = std::move(view);
  }

  static constexpr std::size_t NOT_SHOWN = static_cast<std::size_t>(-1);

  // The row's position among the filtered rows, or NOT_SHOWN.
  std::size_t view_position(Slot slot) const {
    const auto position = data_.lower_bound_in(*filtered_, slot);
    if (position < filtered_->size() && (*filtered_)[position] == slot) return position;
    return NOT_SHOWN;
  }

  // Pushes the object into `data` and keeps the filtered rows in step. `listed` marks the row as seen
  // by the listings now open (a metrics join does not: it says nothing about the object).
  RowChange merge(const E& object, bool listed) {
    auto shown_before = NOT_SHOWN;
    if (filtered_) {
      if (const auto slot = data_.slot_of(RowTraits<E>::uid(object))) shown_before = view_position(*slot);
    }
    const auto pushed = data_.push_entry(object, listed, generation_);
    if (!filtered_ || pushed.change.template is<RowChange::Unchanged>()) return pushed.change;

    // The row leaves the filtered rows, enters them, or moves within them.
    const bool was_shown = shown_before != NOT_SHOWN;
    if (was_shown) filtered_->erase(filtered_->begin() + static_cast<std::ptrdiff_t>(shown_before));
    if (!passes(pushed.slot)) {
      if (was_shown) return RowChange::Deleted{shown_before};
      return RowChange::Unchanged{};
    }
    const auto position = data_.lower_bound_in(*filtered_, pushed.slot);
    filtered_->insert(filtered_->begin() + static_cast<std::ptrdiff_t>(position), pushed.slot);
    if (was_shown) return RowChange::Updated{position, shown_before};
    return RowChange::Inserted{position};
  }

  DataRows data_;
  std::unordered_map<std::string, Metrics> metrics_;
  std::optional<std::vector<Slot>> filtered_;
  std::optional<std::string> filter_;
  std::vector<OpenListing> open_listings_;
  std::uint64_t generation_ = 0;
  bool listed_ = false;
  bool metrics_joined_ = false;
};

}  // namespace row_set
