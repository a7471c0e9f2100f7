#include "background/watcher/task_action.h"

#include <fmt/format.h>

namespace watcher {
namespace {

template <class... F>
struct overloaded : F... {
  using F::operator()...;
};

// At most the first ten bytes, cut back to a whole UTF-8 character.
std::string_view head_of(std::string_view text) {
  constexpr std::size_t LIMIT = 10;
  if (text.size() <= LIMIT) return text;
  std::size_t end = LIMIT;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// A double-quoted literal with backslash escapes.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          out += fmt::format("\\u{{{:x}}}", static_cast<unsigned>(static_cast<unsigned char>(c)));
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

}  // namespace

std::string Task::debug_text() const { return entity_type.to_string(); }

std::string TaskAction::debug_text() const {
  return std::visit(
      overloaded{
          [](const EntityWatch& a) { return "EntityWatch(" + a.task.debug_text() + ")"; },
          [](const Stop&) { return std::string("Stop"); },
          [](const Patch& a) { return "Patch(" + quoted(head_of(a.yaml)) + ")"; },
          [](const WatchLog& a) { return "WatchLog(" + a.pod + ")"; },
          [](const DropWatchLog& a) { return "DropWatchLog(" + a.pod + ")"; },
          [](const DropEntityWatch&) { return std::string("DropEntityWatch"); },
          [](const DeleteEntity&) { return std::string("DeleteEntity"); },
          [](const Scale&) { return std::string("Scale"); },
          [](const Restart&) { return std::string("Restart"); },
          [](const CronJobSuspendResume& a) {
            return "CronJobSuspendResume(" + a.entity_type.to_string() + ") = " + (a.suspend ? "true" : "false");
          },
          [](const CronJobTrigger& a) { return "CronJobTrigger(" + a.entity_type.to_string() + ")"; },
      },
      value);
}

}  // namespace watcher
