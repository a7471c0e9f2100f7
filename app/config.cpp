/*
 * Loads the per-user TOML configuration into a Config, creating the folder and the default file on
 * first start, and resolves its kube config paths to existing canonical files. Config::load finds
 * the folder through config_dir, which falls back on home_dir; without a home folder it uses
 * built-in values and touches no file. parse checks the two keys and their kinds and returns the
 * error text, which load turns into a fatal stop. expand_paths runs last on every path load takes,
 * dropping entries that do not resolve.
 */
#include "app/config.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fmt/format.h>

#include <toml++/toml.h>

#include "log/fatal.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// Scalars become their text as a layered configuration loader gives them, so that
// `log_level = 3` means INFO; tables and arrays are of the wrong kind.
std::optional<std::string> scalar_text(const toml::node& node) {
  if (auto s = node.as_string()) return s->get();
  if (auto i = node.as_integer()) return std::to_string(i->get());
  if (auto b = node.as_boolean()) return std::string(b->get() ? "true" : "false");
  if (auto f = node.as_floating_point()) return fmt::format("{}", f->get());
  // Dates and times take the text of toml++'s stream operators.
  if (auto d = node.as_date()) {
    std::ostringstream out;
    out << *d;
    return out.str();
  }
  if (auto t = node.as_time()) {
    std::ostringstream out;
    out << *t;
    return out.str();
  }
  if (auto dt = node.as_date_time()) {
    std::ostringstream out;
    out << *dt;
    return out.str();
  }
  return std::nullopt;
}

std::string_view type_name(const toml::node& node) {
  if (node.is_table()) return "a table";
  if (node.is_array()) return "an array";
  return "a scalar";
}

// Errors of the last system call, as the C library words them.
std::string errno_text(int error) { return std::error_code(error, std::generic_category()).message(); }

// "Missing" means its metadata cannot be read, as a broken link's cannot.
bool metadata_readable(const fs::path& path) {
  std::error_code error;
  (void)fs::status(path, error);
  return !error;
}

std::expected<std::string, std::string> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::unexpected(errno_text(errno));
  std::string text;
  char buffer[4096];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) text.append(buffer, static_cast<std::size_t>(in.gcount()));
  // Only bad() is an error here, since eof and fail are how the loop ends.
  if (in.bad()) return std::unexpected(errno_text(errno));
  return text;
}

Config built_in_config() {
  Config config{"ERROR", {}};
  if (auto home = home_dir()) {
    config.kube_config_path.push_back((*home / ".kube/config").string());
  } else {
    // Without a home folder the "~" stays for expand_paths, which asks home_dir again and drops
    // the entry if it still fails.
    config.kube_config_path.emplace_back("~/.kube/config");
  }
  return config;
}

Config expand_paths(Config config) {
  std::vector<std::string> expanded;
  for (const auto& entry : config.kube_config_path) {
    // Entries that do not exist or cannot be resolved are dropped without a message, so the list
    // may end up empty.
    if (auto path = expand_tilde_and_canonicalize(entry)) expanded.push_back(path->string());
  }
  config.kube_config_path = std::move(expanded);
  return config;
}

}  // namespace

std::optional<fs::path> home_dir() {
  // An empty or relative HOME falls through to the password database.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    fs::path path(home);
    if (path.is_absolute()) return path;
  }
  struct passwd entry{};
  struct passwd* result = nullptr;
  // A fixed 16 KiB buffer; if the entry needs more, getpwuid_r fails and no home folder is found.
  std::vector<char> buffer(16384);
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result != nullptr &&
      result->pw_dir != nullptr && *result->pw_dir != '\0') {
    return fs::path(result->pw_dir);
  }
  return std::nullopt;
}

std::optional<fs::path> config_dir() {
  // An empty XDG_CONFIG_HOME is not absolute, so it falls back as an unset one does.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && fs::path(xdg).is_absolute()) {
    return fs::path(xdg) / "tirzo";
  }
  auto home = home_dir();
  if (!home) return std::nullopt;
  return *home / ".config" / "tirzo";
}

std::optional<fs::path> expand_tilde_and_canonicalize(std::string_view text) {
  fs::path path;
  // Only "~" and "~/…" are expanded; "~name" stays a relative path.
  if (text == "~" || text.starts_with("~/")) {
    auto home = home_dir();
    if (!home) return std::nullopt;
    path = *home;
    // "~/.kube/config" becomes the home folder joined with ".kube/config"; "~" and "~/" give the
    // home folder itself.
    if (text.size() > 2) path /= fs::path(text.substr(2));
  } else {
    path = fs::path(text);
  }
  std::error_code error;
  // canonical needs the path to exist; it resolves links and makes a relative path absolute
  // against the working directory.
  fs::path canonical = fs::canonical(path, error);
  if (error) return std::nullopt;
  return canonical;
}

std::expected<Config, std::string> Config::parse(std::string_view text, std::string_view source_name) {
  toml::table table;
  try {
    table = toml::parse(text, source_name);
  } catch (const toml::parse_error& error) {
    // The line and column are those where the faulty region begins.
    const auto& where = error.source().begin;
    return std::unexpected(fmt::format("TOML parse error at line {}, column {}: {}", where.line, where.column,
                                       error.description()));
  }
  Config config;
  const toml::node* level = table.get("log_level");
  // Both keys are required; any other key is ignored.
  if (level == nullptr) return std::unexpected(std::string("missing field `log_level`"));
  // Any scalar is accepted, so `log_level = 3` gives "3".
  auto level_text = scalar_text(*level);
  if (!level_text) {
    return std::unexpected(fmt::format("invalid type: {}, expected a string for key `log_level`", type_name(*level)));
  }
  config.log_level = std::move(*level_text);

  const toml::node* paths = table.get("kube_config_path");
  if (paths == nullptr) return std::unexpected(std::string("missing field `kube_config_path`"));
  const toml::array* array = paths->as_array();
  if (array == nullptr) {
    return std::unexpected(
        fmt::format("invalid type: {}, expected a sequence for key `kube_config_path`", type_name(*paths)));
  }
  for (std::size_t i = 0; i < array->size(); ++i) {
    auto entry = scalar_text(*array->get(i));
    if (!entry) {
      // The message names the element's index, for example `kube_config_path[1]`.
      return std::unexpected(fmt::format("invalid type: {}, expected a string for key `kube_config_path[{}]`",
                                         type_name(*array->get(i)), i));
    }
    config.kube_config_path.push_back(std::move(*entry));
  }
  return config;
}

Config Config::load() {
  auto folder = config_dir();
  if (!folder) return expand_paths(built_in_config());

  // create_directories also creates missing parents.
  if (!metadata_readable(*folder)) {
    std::error_code error;
    fs::create_directories(*folder, error);
    if (error) fatal("failed to create config directory");
  }
  const fs::path file = *folder / "config.toml";
  if (!metadata_readable(file)) {
    // The default text is written only when the file is missing; an existing file is never
    // overwritten.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << DEFAULT_CONFIG_TEXT;
    // Flushing first lets a failed write show in the stream's state before the check.
    out.flush();
    if (!out) fatal(fmt::format("failed to write config file {}", errno_text(errno)));
  }

  auto text = read_file(file);
  if (!text) fatal(fmt::format("failed to load config file {}: cannot read: {}", file.string(), text.error()));
  // The file's path is the source name, so TOML errors name the file.
  auto config = parse(*text, file.string());
  if (!config) fatal(fmt::format("failed to load config file {}: {}", file.string(), config.error()));
  return expand_paths(std::move(*config));
}

}  // namespace app
