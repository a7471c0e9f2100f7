#include "terminal/launch.h"

#include "terminal/login_shell.h"
#include "terminal/script.h"
#include "terminal/script_file.h"
#include "terminal/spawn.h"

namespace terminal {

std::expected<void, Error> launch(const TerminalApp& app, const Command& command, std::string_view login_shell) {
  auto text = script_text(command, login_shell);
  if (!text) return std::unexpected(std::move(text.error()));
  auto script = write_script_file(*text);
  if (!script) return std::unexpected(std::move(script.error()));
  // Run by /bin/sh rather than as a program, so that a folder mounted noexec still works.
  auto started = spawn_detached(app.arguments({"/bin/sh", *script}));
  if (!started) remove_script_file(*script);
  return started;
}

std::expected<void, Error> open(const Command& command) {
  const auto& app = current_terminal();
  if (!app) return std::unexpected(Error{Error::Kind::NoTerminal, {}, {}});
  return launch(*app, command, login_shell());
}

}  // namespace terminal
