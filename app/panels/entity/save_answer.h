#pragma once

// The two checks around a save of edited YAML: the text must read as YAML before anything is
// sent, and the save's answer must always come back.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "background/watcher/task.h"
#include "background/watcher/task_result.h"

namespace panels::entity {

// Why the text is not YAML, with the line and column where reading stopped; nullopt when it reads.
std::optional<std::string> yaml_error(std::string_view text);

// The callback of one Patch. `deliver` runs exactly once, on the main thread: with the backend's
// answer, or with an error when the backend dropped the request without answering (its window
// closed, or it never served the command).
watcher::SaveResultCallback save_answer(std::function<void(const watcher::SaveResult&)> deliver);

}  // namespace panels::entity
