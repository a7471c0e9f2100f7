/*
 * Builds the text of a one-shot POSIX sh script. The script runs kubectl exec into a pod or
 * kubectl debug on a node, then execs the login shell. script_text picks the Command alternative
 * and pairs each of its names with a shell variable. assemble writes each pair as a single-quoted
 * assignment, followed by a fixed command line that reads only those variables. The kubeconfig
 * path is made absolute first, because the script changes to the home folder before kubectl runs.
 */
#include "terminal/script.h"

#include <filesystem>
#include <utility>
#include <vector>

namespace terminal {

namespace {

using Assignment = std::pair<std::string_view, std::string>;

constexpr std::string_view HEAD =
    "#!/bin/sh\n"
    "rm -f -- \"$0\"; rmdir -- \"${0%/*}\" 2>/dev/null\n";

constexpr std::string_view POD_COMMAND =
    "kubectl \"--kubeconfig=$KUBECONFIG_PATH\" \"--context=$CONTEXT\" exec --stdin --tty"
    " \"--namespace=$NAMESPACE\" \"--container=$CONTAINER\" \"pod/$POD\" -- sh -c '(bash || ash || zsh || sh)'\n";

constexpr std::string_view NODE_COMMAND =
    "kubectl \"--kubeconfig=$KUBECONFIG_PATH\" \"--context=$CONTEXT\" debug --stdin --tty"
    " \"--image=$DEBUG_IMAGE\" \"node/$NODE\"\n";

constexpr std::string_view CHANGE_TO_HOME = "cd \"$HOME\" 2>/dev/null || cd /\n";

// The login shell takes over the terminal when the command ends.
constexpr std::string_view TAIL = "exec \"$LOGIN_SHELL\"\n";

// Only a non-empty relative path is resolved against the current working folder. Absolute paths,
// empty paths and paths that fail to resolve come back unchanged.
std::string absolute_path(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  std::error_code error;
  auto absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.string();
}

std::expected<std::string, Error> assemble(const std::vector<Assignment>& names, std::string_view command) {
  std::string text(HEAD);
  for (const auto& [variable, value] : names) {
    // The error names the offending variable, e.g. "POD holds a NUL byte", and no partial script
    // is returned.
    if (value.find('\0') != std::string::npos) {
      return std::unexpected(Error{Error::Kind::InvalidName, {}, std::string(variable) + " holds a NUL byte"});
    }
    text += variable;
    text += '=';
    text += shell_quote(value);
    text += '\n';
  }
  text += CHANGE_TO_HOME;
  text += command;
  text += TAIL;
  return text;
}

}  // namespace

// Each single quote becomes '\'' (close the quote, an escaped quote, reopen). For example, it's
// becomes 'it'\''s', and an empty text becomes ''.
std::string shell_quote(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

std::expected<std::string, Error> script_text(const Command& command, std::string_view login_shell) {
  if (const auto* pod = std::get_if<PodExec>(&command)) {
    return assemble({{"KUBECONFIG_PATH", absolute_path(pod->kubeconfig)},
                     {"CONTEXT", pod->context},
                     {"NAMESPACE", pod->namespace_name},
                     {"POD", pod->pod},
                     {"CONTAINER", pod->container},
                     {"LOGIN_SHELL", std::string(login_shell)}},
                    POD_COMMAND);
  }
  // Command has exactly two alternatives, so anything that is not a PodExec is a NodeExec here.
  const auto& node = std::get<NodeExec>(command);
  return assemble({{"KUBECONFIG_PATH", absolute_path(node.kubeconfig)},
                   {"CONTEXT", node.context},
                   {"NODE", node.node},
                   {"DEBUG_IMAGE", NODE_DEBUG_IMAGE},
                   {"LOGIN_SHELL", std::string(login_shell)}},
                  NODE_COMMAND);
}

}  // namespace terminal
