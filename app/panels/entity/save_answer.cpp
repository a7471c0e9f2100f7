/*
 * Wraps a delivery function so that it gets exactly one save result on the main thread. A real
 * answer is delivered first, otherwise the callback's destruction delivers an error. A shared
 * atomic flag decides which of the two wins. yaml_error turns a YAML parse failure into readable
 * text, reformatting a leading "line:column:" prefix when the message has one.
 */
#include "app/panels/entity/save_answer.h"

#include <atomic>
#include <charconv>
#include <memory>

#include <fmt/format.h>

#include "background/common/main_thread.h"
#include "kube/yaml.h"

namespace panels::entity {

namespace {

// Reads a leading "<number>:" off `text`.
std::optional<int> leading_number(std::string_view& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A failed parse, a number at the very end, or a number not followed by ':' gives nothing and
  // leaves the text unchanged.
  if (error != std::errc() || end == text.data() + text.size() || *end != ':') return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()) + 1);
  return value;
}

class Answer {
 public:
  explicit Answer(std::function<void(const watcher::SaveResult&)> deliver) : deliver_(std::move(deliver)) {}
  ~Answer() {
    // The Answer dies when the last copy of the callback from save_answer goes. If that happens
    // unanswered, the view still learns the save ended.
    if (answered_.exchange(true)) return;
    common::post([deliver = std::move(deliver_)] {
      deliver(watcher::SaveResult{
          watcher::TaskResult::Error{"error update yaml",
                                     "The save got no answer: the connection to the cluster was closed."},
          std::nullopt,
          {}});
    });
  }
  Answer(const Answer&) = delete;
  Answer& operator=(const Answer&) = delete;

  void answer(const watcher::SaveResult& result) {
    if (answered_.exchange(true)) return;
    // The copy gives the queued lambdas their own function, which does not depend on this Answer
    // staying alive.
    auto deliver = deliver_;
    // The worker waits for the main thread; when the window closes meanwhile the answer is
    // queued instead, for a view that may still be there.
    if (!common::run_on_main([deliver, result] { deliver(result); })) {
      common::post([deliver, result] { deliver(result); });
    }
  }

 private:
  std::function<void(const watcher::SaveResult&)> deliver_;
  std::atomic<bool> answered_ = false;
};

}  // namespace

std::optional<std::string> yaml_error(std::string_view text) {
  const auto read = kube::yaml::to_json(text);
  if (read) return std::nullopt;
  std::string_view message = read.error().message;
  std::string_view rest = message;
  const auto line = leading_number(rest);
  const auto column = line ? leading_number(rest) : std::nullopt;
  // When there is no leading line and column, the parser's message is returned as it stands.
  if (!line || !column) return std::string(message);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  return fmt::format("line {}, column {}: {}", *line, *column, rest);
}

watcher::SaveResultCallback save_answer(std::function<void(const watcher::SaveResult&)> deliver) {
  // The callback shares ownership of the Answer, so the Answer outlives any copy of the callback
  // that is kept.
  auto answer = std::make_shared<Answer>(std::move(deliver));
  return std::make_shared<const std::function<void(const watcher::SaveResult&)>>(
      [answer](const watcher::SaveResult& result) { answer->answer(result); });
}

}  // namespace panels::entity
