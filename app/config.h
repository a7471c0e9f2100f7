#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The text written when the configuration file is missing: two lines, 58 bytes.
inline constexpr std::string_view DEFAULT_CONFIG_TEXT =
    "log_level = \"ERROR\"\n"
    "kube_config_path = [\"~/.kube/config\"]\n";

struct Config {
  std::string log_level;
  std::vector<std::string> kube_config_path;

  // Reads (and on first start writes) the per-user configuration file. Every failure
  // stops the program: it runs before logging or any window exists.
  static Config load();

  // The file's text turned into a configuration, paths not yet expanded. The error names
  // what the TOML reader or the key check found.
  static std::expected<Config, std::string> parse(std::string_view text, std::string_view source_name);
};

// The user's home folder: $HOME when set and absolute, else the password database.
std::optional<std::filesystem::path> home_dir();

// The per-user configuration folder of the application: $XDG_CONFIG_HOME/tirzo, with
// ~/.config in place of an unset or relative XDG_CONFIG_HOME. None without a home folder.
std::optional<std::filesystem::path> config_dir();

// "~" and "~/…" against the home folder, then made absolute and canonical; none when the
// path does not exist or cannot be resolved.
std::optional<std::filesystem::path> expand_tilde_and_canonicalize(std::string_view path);

}  // namespace app
