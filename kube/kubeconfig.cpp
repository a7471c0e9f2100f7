/*
 * Parses a kubeconfig YAML file into a Kubeconfig of clusters, users and contexts using libfyaml.
 * read_kubeconfig checks the file's size and reads it whole. parse_kubeconfig then rejects
 * over-nested text, builds the document with diagnostics collected silently, and hands the
 * resolved root to read_tree, which walks the three lists through a Reader. The Reader keeps only
 * the first type error, after which list walks stop, so the result carries one message naming the
 * file and the field path. Messages never quote a value or a source line.
 */
#include "kube/kubeconfig.h"

#include <libfyaml.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>
#include <sstream>

#include <fmt/format.h>

#include "kube/yaml_nesting.h"

namespace kube {
namespace {

// 16 shifted left by 20 is 16 × 1,048,576 bytes, which is 16 MiB.
constexpr std::uintmax_t MAX_KUBECONFIG_BYTES = 16u << 20;

// These deleters let unique_ptr release the diagnostics object and the document on every return
// path.
struct DiagDeleter {
  void operator()(fy_diag* diag) const { fy_diag_destroy(diag); }
};
struct DocumentDeleter {
  void operator()(fy_document* document) const { fy_document_destroy(document); }
};

// Reads typed fields out of the parsed tree; the first type error wins and names the
// field path, never the value (it may be a credential).
class Reader {
 public:
  explicit Reader(std::string file) : file_(std::move(file)) {}

  const std::optional<KubeconfigError>& error() const { return error_; }

  // Follows an alias to the node it names, so that *ref reads as the anchored value; non-aliases
  // and nullptr pass through unchanged.
  static fy_node* resolve(fy_node* node) {
    if (node != nullptr && fy_node_is_alias(node)) {
      node = fy_node_resolve_alias(node);
    }
    return node;
  }

  // Only a plain scalar can be YAML null, so a quoted "null" or '' is real text. A missing node
  // also counts as null, which makes absent and null keys look the same to callers.
  static bool is_null(fy_node* node) {
    if (node == nullptr) {
      return true;
    }
    if (fy_node_get_type(node) != FYNT_SCALAR || fy_node_get_style(node) != FYNS_PLAIN) {
      return false;
    }
    size_t length = 0;
    const char* text = fy_node_get_scalar(node, &length);
    const std::string_view value(text == nullptr ? "" : text, text == nullptr ? 0 : length);
    return value.empty() || value == "~" || value == "null" || value == "Null" || value == "NULL";
  }

  // The value of `key` in a mapping, or nullptr when absent or null.
  static fy_node* field(fy_node* mapping, const char* key) {
    if (mapping == nullptr) {
      return nullptr;
    }
    fy_node* value = resolve(fy_node_mapping_lookup_by_string(mapping, key, FY_NT));
    return is_null(value) ? nullptr : value;
  }

  // Returns true only for a present mapping. An absent node gives false without an error, while a
  // present node of another type records one. Callers that then call fail again add nothing,
  // because only the first error is kept.
  bool expect_mapping(fy_node* node, const std::string& where) {
    if (node != nullptr && fy_node_get_type(node) != FYNT_MAPPING) {
      fail(where, "expected a mapping");
      return false;
    }
    return node != nullptr;
  }

  // Calls `each(index, item)` for every item of an optional sequence.
  template <typename Fn>
  void sequence(fy_node* node, const std::string& where, Fn&& each) {
    // Once an error is recorded, every later list is skipped entirely.
    if (node == nullptr || error_) {
      return;
    }
    if (fy_node_get_type(node) != FYNT_SEQUENCE) {
      fail(where, "expected a list");
      return;
    }
    void* iter = nullptr;
    std::size_t index = 0;
    // Each item's path is built as where[index], so the third cluster is reported as clusters[2].
    while (fy_node* item = fy_node_sequence_iterate(node, &iter)) {
      each(fmt::format("{}[{}]", where, index), resolve(item));
      if (error_) {
        return;
      }
      ++index;
    }
  }

  // Any scalar is taken as its text, so an unquoted 6443 or true becomes the string "6443" or
  // "true", while mappings and lists are errors. A missing or null key leaves out unchanged.
  void text(fy_node* mapping, const char* key, const std::string& where, std::string& out) {
    fy_node* node = field(mapping, key);
    if (node == nullptr || error_) {
      return;
    }
    if (fy_node_get_type(node) != FYNT_SCALAR) {
      fail(where + "." + key, "expected a text");
      return;
    }
    size_t length = 0;
    const char* value = fy_node_get_scalar(node, &length);
    out.assign(value == nullptr ? "" : value, value == nullptr ? 0 : length);
  }

  // Only true/True/TRUE and false/False/FALSE are accepted; spellings such as yes, on or 1 are
  // errors. A missing or null key keeps the caller's default.
  void boolean(fy_node* mapping, const char* key, const std::string& where, bool& out) {
    fy_node* node = field(mapping, key);
    if (node == nullptr || error_) {
      return;
    }
    std::string value;
    text(mapping, key, where, value);
    if (error_) {
      return;
    }
    static constexpr std::array<std::string_view, 3> yes{"true", "True", "TRUE"};
    static constexpr std::array<std::string_view, 3> no{"false", "False", "FALSE"};
    if (std::find(yes.begin(), yes.end(), value) != yes.end()) {
      out = true;
    } else if (std::find(no.begin(), no.end(), value) != no.end()) {
      out = false;
    } else {
      fail(where + "." + key, "expected true or false");
    }
  }

  void fail(const std::string& where, std::string_view what) {
    if (!error_) {
      error_ = KubeconfigError{fmt::format("kubeconfig {}: {}: {}", file_, where, what)};
    }
  }

 private:
  std::string file_;
  std::optional<KubeconfigError> error_;
};

// Fills in one exec plugin block. A null argument item is an error rather than an empty argument.
// An absent or empty interactiveMode means IfAvailable, and any other unknown spelling is an
// error.
void read_exec(Reader& reader, fy_node* node, const std::string& where, ExecConfig& exec) {
  reader.text(node, "apiVersion", where, exec.api_version);
  reader.text(node, "command", where, exec.command);
  reader.sequence(Reader::field(node, "args"), where + ".args", [&](const std::string& at, fy_node* item) {
    if (Reader::is_null(item) || fy_node_get_type(item) != FYNT_SCALAR) {
      reader.fail(at, "expected a text");
      return;
    }
    size_t length = 0;
    const char* value = fy_node_get_scalar(item, &length);
    exec.args.emplace_back(value, length);
  });
  reader.sequence(Reader::field(node, "env"), where + ".env", [&](const std::string& at, fy_node* item) {
    if (!reader.expect_mapping(item, at)) {
      reader.fail(at, "expected a mapping");
      return;
    }
    ExecEnvVar var;
    reader.text(item, "name", at, var.name);
    reader.text(item, "value", at, var.value);
    exec.env.push_back(std::move(var));
  });
  reader.boolean(node, "provideClusterInfo", where, exec.provide_cluster_info);
  std::string mode;
  reader.text(node, "interactiveMode", where, mode);
  if (mode == "Never") {
    exec.interactive_mode = ExecInteractiveMode::Never;
  } else if (mode == "Always") {
    exec.interactive_mode = ExecInteractiveMode::Always;
  } else if (mode.empty() || mode == "IfAvailable") {
    exec.interactive_mode = ExecInteractiveMode::IfAvailable;
  } else {
    reader.fail(where + ".interactiveMode", "expected Never, IfAvailable or Always");
  }
}

// Each list item is appended even when its inner block is absent, so an entry that has only a name
// still appears. If any error occurs, the caller discards the whole config.
void read_tree(Reader& reader, fy_node* root, Kubeconfig& config) {
  if (root == nullptr) {
    return;  // an empty file is a kubeconfig without entries
  }
  if (!reader.expect_mapping(root, "top level")) {
    return;
  }
  reader.sequence(Reader::field(root, "clusters"), "clusters", [&](const std::string& at, fy_node* item) {
    if (!reader.expect_mapping(item, at)) {
      reader.fail(at, "expected a mapping");
      return;
    }
    KubeconfigCluster cluster;
    reader.text(item, "name", at, cluster.name);
    fy_node* body = Reader::field(item, "cluster");
    const std::string where = at + ".cluster";
    if (reader.expect_mapping(body, where)) {
      reader.text(body, "server", where, cluster.server);
      reader.text(body, "certificate-authority", where, cluster.certificate_authority);
      reader.text(body, "certificate-authority-data", where, cluster.certificate_authority_data);
      reader.boolean(body, "insecure-skip-tls-verify", where, cluster.insecure_skip_tls_verify);
      reader.text(body, "tls-server-name", where, cluster.tls_server_name);
      reader.text(body, "proxy-url", where, cluster.proxy_url);
    }
    config.clusters.push_back(std::move(cluster));
  });
  reader.sequence(Reader::field(root, "users"), "users", [&](const std::string& at, fy_node* item) {
    if (!reader.expect_mapping(item, at)) {
      reader.fail(at, "expected a mapping");
      return;
    }
    KubeconfigUser user;
    reader.text(item, "name", at, user.name);
    fy_node* body = Reader::field(item, "user");
    const std::string where = at + ".user";
    if (reader.expect_mapping(body, where)) {
      reader.text(body, "client-certificate", where, user.client_certificate);
      reader.text(body, "client-certificate-data", where, user.client_certificate_data);
      reader.text(body, "client-key", where, user.client_key);
      reader.text(body, "client-key-data", where, user.client_key_data);
      reader.text(body, "token", where, user.token);
      reader.text(body, "tokenFile", where, user.token_file);
      reader.text(body, "username", where, user.username);
      reader.text(body, "password", where, user.password);
      fy_node* exec = Reader::field(body, "exec");
      if (reader.expect_mapping(exec, where + ".exec")) {
        // A present exec mapping, even an empty one, makes user.exec present before its fields are
        // read.
        user.exec.emplace();
        read_exec(reader, exec, where + ".exec", *user.exec);
      }
      fy_node* provider = Reader::field(body, "auth-provider");
      if (reader.expect_mapping(provider, where + ".auth-provider")) {
        reader.text(provider, "name", where + ".auth-provider", user.auth_provider);
        // A provider without a name still gets a non-empty marker, so its presence stays recorded.
        if (user.auth_provider.empty()) {
          user.auth_provider = "(unnamed)";
        }
      }
    }
    config.users.push_back(std::move(user));
  });
  reader.sequence(Reader::field(root, "contexts"), "contexts", [&](const std::string& at, fy_node* item) {
    if (!reader.expect_mapping(item, at)) {
      reader.fail(at, "expected a mapping");
      return;
    }
    KubeconfigContext context;
    reader.text(item, "name", at, context.name);
    fy_node* body = Reader::field(item, "context");
    const std::string where = at + ".context";
    if (reader.expect_mapping(body, where)) {
      reader.text(body, "cluster", where, context.cluster);
      reader.text(body, "user", where, context.user);
      reader.text(body, "namespace", where, context.namespace_name);
    }
    config.contexts.push_back(std::move(context));
  });
}

}  // namespace

// Works on text directly: path only names the file in messages and is stored in the result.
std::expected<Kubeconfig, KubeconfigError> parse_kubeconfig(std::string_view text, const std::filesystem::path& path) {
  const std::string file = path.string();

  fy_diag_cfg diag_config;
  fy_diag_cfg_default(&diag_config);
  // Diagnostics are collected instead of printed, with no output file and a callback that discards
  // text, so the library writes nothing itself.
  diag_config.fp = nullptr;
  diag_config.output_fn = [](fy_diag*, void*, const char*, size_t) {};
  diag_config.show_source = false;
  diag_config.colorize = false;
  const std::unique_ptr<fy_diag, DiagDeleter> diag(fy_diag_create(&diag_config));
  if (!diag) {
    return std::unexpected(KubeconfigError{fmt::format("kubeconfig {}: cannot set up the YAML reader", file)});
  }
  fy_diag_set_collect_errors(diag.get(), true);

  // The parser is slow on thousands of nested levels before it can refuse them.
  if (const auto deep = yaml::too_deep(text)) {
    return std::unexpected(KubeconfigError{fmt::format("kubeconfig {}: YAML error at line {}, column {}: nested deeper than {} levels",
                                                       file, deep->line, deep->column, yaml::MAX_NESTING)});
  }

  fy_parse_cfg parse_config{};
  // QUIET together with COLLECT_DIAG keeps parse errors in diag, where the error branch below
  // reads them.
  parse_config.flags = static_cast<fy_parse_cfg_flags>(FYPCF_QUIET | FYPCF_COLLECT_DIAG);
  parse_config.diag = diag.get();
  const std::unique_ptr<fy_document, DocumentDeleter> document(
      fy_document_build_from_string(&parse_config, text.data(), text.size()));
  if (!document) {
    // The reader's own message and position; the offending source line is left out, it
    // may hold a credential.
    void* iter = nullptr;
    if (fy_diag_error* error = fy_diag_errors_iterate(diag.get(), &iter)) {
      return std::unexpected(KubeconfigError{fmt::format("kubeconfig {}: YAML error at line {}, column {}: {}", file,
                                                         error->line + 1, error->column + 1,
                                                         error->msg == nullptr ? "unreadable" : error->msg)});
    }
    return std::unexpected(KubeconfigError{fmt::format("kubeconfig {}: not readable as YAML", file)});
  }

  Kubeconfig config;
  config.path = path;
  Reader reader(file);
  // An empty document has no root, which read_tree treats as a config with no entries; a root that
  // is an alias is resolved first.
  read_tree(reader, Reader::resolve(fy_document_root(document.get())), config);
  if (reader.error()) {
    return std::unexpected(*reader.error());
  }
  return config;
}

// The size is checked before reading, so a file over the limit is never loaded into memory.
std::expected<Kubeconfig, KubeconfigError> read_kubeconfig(const std::filesystem::path& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    return std::unexpected(KubeconfigError{fmt::format("kubeconfig {}: {}", path.string(), ec.message())});
  }
  if (size > MAX_KUBECONFIG_BYTES) {
    return std::unexpected(KubeconfigError{fmt::format("kubeconfig {}: file too large", path.string())});
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::unexpected(KubeconfigError{fmt::format("kubeconfig {}: cannot open file", path.string())});
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  // Only badbit on the input counts as a read failure; an empty file goes on to parse as a config
  // with no entries.
  if (in.bad()) {
    return std::unexpected(KubeconfigError{fmt::format("kubeconfig {}: read error", path.string())});
  }
  return parse_kubeconfig(buffer.str(), path);
}

}  // namespace kube
