#pragma once

// What one notification of a work window says: an error or an information message with a
// title and a message, or a plain "done".

#include <cstdint>
#include <string>
#include <variant>

#include "background/watcher/task_result.h"

namespace shell {

struct NotificationType {
  struct Error {
    std::string title;
    std::string message;
    // Non-zero for the errors of one failure streak of a watch: a later one replaces the
    // notification of its streak. Equality looks at the texts only.
    std::uint64_t streak = 0;
    friend bool operator==(const Error& a, const Error& b) { return a.title == b.title && a.message == b.message; }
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

  bool is_error() const { return std::holds_alternative<Error>(value); }
  // Empty for Done.
  const std::string& title() const;
  const std::string& message() const;
  // The failure streak of an error; 0 for none.
  std::uint64_t streak() const;

  // The notification of the same kind as the result.
  static NotificationType from(const watcher::TaskResult& result);

  friend bool operator==(const NotificationType&, const NotificationType&) = default;
};

}  // namespace shell
