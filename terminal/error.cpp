/*
 * Renders an Error as text: the step with the system message for I/O errors, the step alone for
 * bad names, and an install hint when no terminal exists.
 */
#include <fmt/format.h>

#include "terminal/terminal.h"

namespace terminal {

std::string Error::display() const {
  switch (kind) {
    case Kind::IOError:
      return fmt::format("IOError({}: {})", step, code.message());
    case Kind::NoTerminal:
      return "No terminal program found: set TERMINAL to one, or install x-terminal-emulator, gnome-terminal, "
             "konsole, xfce4-terminal or xterm";
    case Kind::InvalidName:
      return fmt::format("InvalidName({})", step);
  }
  return {};
}

}  // namespace terminal
