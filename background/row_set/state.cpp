/*
 * Maps the status words the cluster reports onto a State kind through a fixed table, and turns a
 * State back into display text. `from` searches the table and keeps the reported word alongside
 * its kind, while `text` prefers that kept word over the kind's own name. The named constructors
 * build a State of one kind with an optional word.
 */
#include "background/row_set/state.h"

#include <array>
#include <string_view>
#include <utility>

namespace row_set {

namespace {

struct Word {
  std::string_view word;
  State::Kind kind;
};

// Several words share one kind, and near twins differ: "Complete" counts as Running but
// "Completed" as Terminating. All fifteen words are distinct, so the order of entries does not
// change any result.
constexpr std::array<Word, 15> WORDS{{
    {"Pending", State::Kind::Pending},
    {"Waiting", State::Kind::Pending},
    {"Released", State::Kind::Pending},
    {"Progressing", State::Kind::Pending},
    {"Bound", State::Kind::Running},
    {"Ready", State::Kind::Running},
    {"Running", State::Kind::Running},
    {"Complete", State::Kind::Running},
    {"Available", State::Kind::Running},
    {"Terminating", State::Kind::Terminating},
    {"Terminated", State::Kind::Terminating},
    {"Completed", State::Kind::Terminating},
    {"Error", State::Kind::Failed},
    {"Failed", State::Kind::Failed},
    {"Unschedulable", State::Kind::Failed},
}};

}  // namespace

State::State(Kind kind, std::optional<std::string> word) : kind_(kind), word_(std::move(word)) {}

State State::pending(std::optional<std::string> word) { return {Kind::Pending, std::move(word)}; }
State State::running(std::optional<std::string> word) { return {Kind::Running, std::move(word)}; }
State State::terminating(std::optional<std::string> word) { return {Kind::Terminating, std::move(word)}; }
State State::failed(std::optional<std::string> word) { return {Kind::Failed, std::move(word)}; }
State State::unknown(std::optional<std::string> word) { return {Kind::Unknown, std::move(word)}; }

State State::from(std::string word) {
  for (const auto& entry : WORDS) {
    // The word itself is moved into the State, so `text()` later prints exactly what the cluster
    // sent.
    if (entry.word == word) return {entry.kind, std::move(word)};
  }
  // An unmatched word is not kept: from("Evicted") yields Unknown with no word, and its `text()`
  // is "Unknown".
  return unknown();
}

std::string State::text() const {
  if (word_) return *word_;
  switch (kind_) {
    case Kind::Pending:
      return "Pending";
    case Kind::Running:
      return "Running";
    case Kind::Terminating:
      return "Terminating";
    case Kind::Failed:
      return "Failed";
    case Kind::Unknown:
      break;
  }
  // Reached for Kind::Unknown without a word, and for any value outside the five named kinds.
  return "Unknown";
}

}  // namespace row_set
