#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

namespace row_set {

// Row slots in display order, kept in blocks of a few thousand so that an insert or erase in the
// middle of a large table moves a few kilobytes instead of the whole table.
class SlotOrder {
 public:
  using Slot = std::uint32_t;

  std::size_t size() const { return size_; }

  Slot operator[](std::size_t pos) const {
    const auto [block, offset] = locate(pos);
    return blocks_[block][offset];
  }

  void insert(std::size_t pos, Slot slot) {
    if (blocks_.empty()) blocks_.emplace_back();
    auto [block, offset] = pos == size_ ? std::pair{blocks_.size() - 1, blocks_.back().size()} : locate(pos);
    auto& target = blocks_[block];
    target.insert(target.begin() + static_cast<std::ptrdiff_t>(offset), slot);
    ++size_;
    if (target.size() > 2 * BLOCK) {
      std::vector<Slot> tail(target.begin() + static_cast<std::ptrdiff_t>(BLOCK), target.end());
      target.resize(BLOCK);
      blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(block + 1), std::move(tail));
    }
  }

  void erase(std::size_t pos) {
    const auto [block, offset] = locate(pos);
    auto& target = blocks_[block];
    target.erase(target.begin() + static_cast<std::ptrdiff_t>(offset));
    --size_;
    if (target.empty()) blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(block));
  }

  // The first position whose slot is not `less` than the given one.
  template <class Less>
  std::size_t lower_bound(Slot slot, Less less) const {
    const auto block = std::partition_point(blocks_.begin(), blocks_.end(),
                                            [&](const std::vector<Slot>& b) { return less(b.back(), slot); });
    std::size_t before = 0;
    for (auto it = blocks_.begin(); it != block; ++it) before += it->size();
    if (block == blocks_.end()) return before;
    return before +
           static_cast<std::size_t>(std::lower_bound(block->begin(), block->end(), slot, less) - block->begin());
  }

  // Calls `visit` with each slot in order until it returns true.
  template <class Visit>
  void visit_until(Visit visit) const {
    for (const auto& block : blocks_) {
      for (const auto slot : block) {
        if (visit(slot)) return;
      }
    }
  }

  std::vector<Slot> to_vector() const {
    std::vector<Slot> slots;
    slots.reserve(size_);
    for (const auto& block : blocks_) slots.insert(slots.end(), block.begin(), block.end());
    return slots;
  }

  void assign(const std::vector<Slot>& slots) {
    blocks_.clear();
    for (std::size_t first = 0; first < slots.size(); first += BLOCK) {
      const auto last = std::min(slots.size(), first + BLOCK);
      blocks_.emplace_back(slots.begin() + static_cast<std::ptrdiff_t>(first),
                           slots.begin() + static_cast<std::ptrdiff_t>(last));
    }
    size_ = slots.size();
  }

 private:
  static constexpr std::size_t BLOCK = 1024;

  std::pair<std::size_t, std::size_t> locate(std::size_t pos) const {
    std::size_t block = 0;
    while (pos >= blocks_[block].size()) pos -= blocks_[block++].size();
    return {block, pos};
  }

  std::vector<std::vector<Slot>> blocks_;
  std::size_t size_ = 0;
};

}  // namespace row_set
