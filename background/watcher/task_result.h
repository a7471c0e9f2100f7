#pragma once

// TaskResult: the outcome of a command or the report of a watch.

#include <cstdint>
#include <string>
#include <type_traits>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace watcher {

struct TaskResult {
  struct Error {
    std::string title;
    std::string message;
    // Non-zero for the failures of one watch's streak: a later error of the same streak
    // replaces the one shown for it instead of adding a notification.
    std::uint64_t streak = 0;
    friend bool operator==(const Error&, const Error&) = default;
  };
  struct Info {
    std::string title;
    std::string message;
    friend bool operator==(const Info&, const Info&) = default;
  };
  struct Done {
    friend bool operator==(const Done&, const Done&) = default;
  };

  std::variant<Error, Info, Done> value;

  template <class T>
    requires std::is_constructible_v<decltype(value), T &&>
  TaskResult(T&& result) : value(std::forward<T>(result)) {}  // NOLINT(google-explicit-constructor)

  template <class T>
  bool is() const {
    return std::holds_alternative<T>(value);
  }
  template <class T>
  const T* get_if() const {
    return std::get_if<T>(&value);
  }

  friend bool operator==(const TaskResult&, const TaskResult&) = default;
};

// The answer to a save of edited YAML.
struct SaveResult {
  TaskResult result;
  // When the save wrote: the object as the server stored it, written as the YAML page shows an
  // object. It becomes the page's text and the base of its next save.
  std::optional<std::string> saved_yaml;
  // The server's warnings about the write.
  std::vector<std::string> warnings;
  // What the user is told beside the result: deleted fields the server set again to their
  // defaults.
  std::optional<TaskResult::Info> info = std::nullopt;
};

}  // namespace watcher
