/*
 * Answers Kubernetes-style REST requests from an in-memory Store for tests. Api::handle splits the
 * target into path and query, answers health, version, OpenAPI and discovery paths itself, and
 * resolves the rest into a Target of type, namespace, name and subresource. A Handler built for
 * that one request then picks list, watch, get, create, update, patch, apply, delete, scale,
 * binding or log by method and subresource. Writes go through Store::write with a callback that
 * sees the current object and returns the next one or an ApiError. Field-validation warnings
 * gathered on the way are put on the Response; watches and followed logs come back as stream
 * objects instead.
 */
#include "api_server/api.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <regex>

#include <boost/json.hpp>

#include "api_server/field_validation.h"
#include "api_server/ids.h"
#include "api_server/json_keys.h"
#include "api_server/json_path.h"
#include "api_server/json_text.h"
#include "api_server/kubelet.h"
#include "api_server/custom_resource_validation.h"
#include "api_server/object_validation.h"
#include "api_server/pod_update_validation.h"
#include "api_server/patches.h"
#include "api_server/pod_binding.h"
#include "api_server/strict_decoding.h"
#include "api_server/time_text.h"
#include "api_server/typed_decoding.h"
#include "api_server/update_strategy.h"
#include "api_server/yaml_json.h"

namespace test_api {
namespace json = boost::json;
namespace {

using Query = std::map<std::string, std::string, std::less<>>;

// Gives the value of one hexadecimal digit in either case, or -1 so a caller can reject a
// malformed escape: 'b' gives 11, 'G' gives -1.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes %XX escapes; a '%' without two hex digits after it is copied as it stands, so "%4" and
// "%zz" survive unchanged. `plus_is_space` is true for query strings, where '+' means a space, and
// false for path segments, where '+' stays literal.
std::string percent_decode(std::string_view s, bool plus_is_space) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Example: "a%2Fb" reaches '%' at i=1, reads '2' and 'F' as 2*16+15 = 47, a '/', skips the two
    // digits and then copies 'b', giving "a/b".
    if (s[i] == '%' && i + 2 < s.size() && hex_value(s[i + 1]) >= 0 && hex_value(s[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2]));
      i += 2;
    } else if (plus_is_space && s[i] == '+') {
      out += ' ';
    } else {
      out += s[i];
    }
  }
  return out;
}

// Splits on '&' and each pair at its first '=', decoding both halves with '+' as a space:
// "watch=1&labelSelector=app%3Dweb" gives watch "1" and labelSelector "app=web". A key without '='
// maps to an empty string, an empty piece as in "a&&b" adds the key "", and a repeated key keeps
// its last value because later assignments overwrite earlier ones.
Query parse_query(std::string_view q) {
  Query out;
  while (!q.empty()) {
    const auto amp = q.find('&');
    const std::string_view pair = q.substr(0, amp);
    const auto eq = pair.find('=');
    out[percent_decode(pair.substr(0, eq), true)] =
        eq == std::string_view::npos ? std::string() : percent_decode(pair.substr(eq + 1), true);
    // No '&' left means this pair was the last; a trailing '&' instead leaves q empty, which ends
    // the loop.
    if (amp == std::string_view::npos) break;
    q.remove_prefix(amp + 1);
  }
  return out;
}

// A missing key and a key given with an empty value both come back as "", so every caller treats
// absent and empty alike.
std::string param(const Query& q, std::string_view key) {
  auto it = q.find(key);
  return it == q.end() ? std::string() : it->second;
}

// Only the exact texts "true" and "1" count as set; "True", "yes" or an absent key are false.
bool flag(const Query& q, std::string_view key) {
  const std::string v = param(q, key);
  return v == "true" || v == "1";
}

// The whole text must be one decimal int64: from_chars fails on empty text, a leading '+' or
// space, or a value out of range, and a trailing rest such as "12abc" leaves `end` short of the
// text's end; each gives nullopt. "-5" parses, so callers check the sign themselves.
std::optional<std::int64_t> integer(std::string_view text) {
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

Response json_response(int status, std::string body) { return Response{status, "application/json", std::move(body)}; }

Response text_response(int status, std::string body) { return Response{status, "text/plain; charset=utf-8", std::move(body)}; }

// Returns "metadata" as a writable object: operator[] adds the member when it is missing, and a
// value of any other type is replaced by an empty object, so callers can write into it without
// checks.
json::object& metadata_of(json::object& object) {
  json::value& m = object["metadata"];
  if (!m.is_object()) m = json::object();
  return m.get_object();
}

// The lowercase subdomain rule: non-empty, at most 253 bytes, and dot-separated labels of
// lowercase letters, digits and '-', each starting and ending with a letter or digit. "my-app.v2"
// passes, while "-x", "Web" and "a..b" fail. The regex is a function-local static, built once.
bool valid_name(std::string_view name) {
  static const std::regex subdomain("[a-z0-9]([-a-z0-9]*[a-z0-9])?(\\.[a-z0-9]([-a-z0-9]*[a-z0-9])?)*");
  return !name.empty() && name.size() <= 253 && std::regex_match(std::string(name), subdomain);
}

// kube-apiserver's managerOrUserAgent: the fieldManager given, else the User-Agent up to its
// first "/" with unprintable characters left out, cut at 128 bytes ("kubectl/v1.20.4 (linux)"
// writes as "kubectl"; newer kubectl names its command, "kubectl-create", itself).
std::string manager_of(const Query& q, const Request& request) {
  // A fieldManager in the query wins outright; it is neither cut nor filtered.
  std::string manager = param(q, "fieldManager");
  if (!manager.empty()) return manager;
  constexpr std::size_t max_manager_bytes = 128;
  // With no '/' in the User-Agent, find gives npos and substr takes the whole header.
  const std::string_view prefix = std::string_view(request.user_agent).substr(0, request.user_agent.find('/'));
  for (std::size_t i = 0; i < prefix.size();) {
    const auto lead = static_cast<unsigned char>(prefix[i]);
    // The byte length of a UTF-8 character is judged from its lead byte alone: below 0x80 one
    // byte, from 0xf0 four, from 0xe0 three, otherwise two; substr clamps a sequence that runs
    // past the end.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
    const std::string_view character = prefix.substr(i, length);
    i += length;
    // Only the lead byte is tested, so control characters and DEL are left out while multi-byte
    // characters are kept whole.
    if (lead < 0x20 || lead == 0x7f) continue;
    // Stops instead of skipping, so a character is never split across the limit: with 127 bytes
    // kept, a following two-byte character would make 129 and ends the name at 127 bytes.
    if (manager.size() + character.size() > max_manager_bytes) break;
    manager += character;
  }
  return manager;
}

// Appends one stored object as a list item. Real API servers leave apiVersion and kind out of
// the items of a list of a built-in kind (custom resources keep them); `type_members` is how a
// stored object of such a kind begins, empty for a kind whose items keep both.
void append_list_item(std::string& body, const std::string& item, std::string_view type_members) {
  // An item that does not begin exactly with those two members in that order is copied whole.
  if (type_members.empty() || !item.starts_with(type_members)) {
    body += item;
    return;
  }
  // Example: with `{"kind":"Pod","apiVersion":"v1"` as the prefix, the item
  // `{"kind":"Pod","apiVersion":"v1","metadata":{}}` leaves `,"metadata":{}}`; its comma is
  // dropped and a brace put back, giving `{"metadata":{}}`. An item with only those two members
  // becomes `{}`.
  const std::string_view rest = std::string_view(item).substr(type_members.size());
  body += '{';
  body += rest.starts_with(',') ? rest.substr(1) : rest;
}

// The fixed document served at /version; it reads nothing from the store.
std::string version_json() {
  return json::serialize(json::object{{"major", "1"},
                                      {"minor", "33"},
                                      {"gitVersion", "v1.33.0"},
                                      {"gitCommit", "0000000000000000000000000000000000000000"},
                                      {"gitTreeState", "clean"},
                                      {"buildDate", "2025-04-23T00:00:00Z"},
                                      {"goVersion", "go1.24.2"},
                                      {"compiler", "gc"},
                                      {"platform", "linux/amd64"}});
}

// Serves one resolved request. It keeps the Store and the Request by reference, so both must
// outlive it; Api::handle builds and runs it in a single expression. The Target and the Query are
// moved in and owned, and warnings_ lives only as long as this object does.
class Handler {
 public:
  Handler(Store& store, const Request& request, Target target, Query query)
      : store_(store), request_(request), t_(std::move(target)), q_(std::move(query)) {}

  // The only public entry point. Validation warnings go before any the handler already put on the
  // Response, such as the Job delete warning; watch and log streams carry none.
  Outcome run() {
    Outcome outcome = dispatch();
    if (auto* response = std::get_if<Response>(&outcome)) {
      response->warnings.insert(response->warnings.begin(), warnings_.begin(), warnings_.end());
    }
    return outcome;
  }

 private:
  // Checks run in a fixed order: create-only types first, then the collection (no name, no
  // subresource), then read-only types refusing every method but GET, then the plain object, then
  // each subresource only where the type declares it. A subresource the type lacks is 404, and a
  // known path with an unserved method is 405.
  Outcome dispatch() {
    const std::string& m = request_.method;
    // A create-only type is reachable only as a namespaced collection: a cluster-wide path or one
    // that names an object is 404, and the only method served is POST, which goes to bind().
    if (t_.type->create_only) {
      if (t_.ns.empty() || !t_.name.empty()) return error_response(ApiError::path_not_found());
      if (m == "POST") return bind();
      return error_response(ApiError::method_not_allowed());
    }
    if (t_.subresource.empty() && t_.name.empty()) {
      if (m == "GET") return flag(q_, "watch") ? watch() : list();
      // POST needs a writable type and, for a namespaced one, a namespace in the path; a
      // cluster-wide POST to a namespaced collection falls through to 405.
      if (m == "POST" && !t_.type->read_only && (!t_.type->namespaced || !t_.ns.empty())) return create();
      return error_response(ApiError::method_not_allowed());
    }
    if (t_.type->read_only && m != "GET") return error_response(ApiError::method_not_allowed());
    if (t_.subresource.empty()) {
      if (m == "GET") return get();
      if (m == "PUT") return update(false);
      if (m == "PATCH") return patch(false);
      if (m == "DELETE") return remove();
      return error_response(ApiError::method_not_allowed());
    }
    // GET on the status subresource answers with the whole object, as get() does for the object
    // itself.
    if (t_.subresource == "status" && t_.type->has_status) {
      if (m == "GET") return get();
      if (m == "PUT") return update(true);
      if (m == "PATCH") return patch(true);
      return error_response(ApiError::method_not_allowed());
    }
    if (t_.subresource == "scale" && t_.type->scalable) {
      if (m == "GET") return get_scale();
      if (m == "PUT" || m == "PATCH") return write_scale();
      return error_response(ApiError::method_not_allowed());
    }
    if (t_.subresource == "log" && t_.type->has_log) {
      if (m == "GET") return logs();
      return error_response(ApiError::method_not_allowed());
    }
    if (t_.subresource == "binding" && t_.type->has_binding) {
      if (m == "POST") return bind();
      return error_response(ApiError::method_not_allowed());
    }
    return error_response(ApiError::path_not_found());
  }

  // Builds the Filter from the path's namespace and the two selector parameters; the field
  // selector is parsed against the type, and a malformed selector of either kind is 400.
  std::expected<Filter, ApiError> filter() const {
    Filter f;
    f.ns = t_.ns;
    auto labels = LabelSelector::parse(param(q_, "labelSelector"));
    if (!labels) return std::unexpected(ApiError::bad_request(labels.error()));
    auto fields = FieldSelector::parse(param(q_, "fieldSelector"), *t_.type);
    if (!fields) return std::unexpected(ApiError::bad_request(fields.error()));
    f.labels = std::move(*labels);
    f.fields = std::move(*fields);
    return f;
  }

  Outcome list() {
    auto f = filter();
    if (!f) return error_response(f.error());
    // An absent, zero or negative limit means no paging (0), while a non-integer is 400: limit=-3
    // gives 0.
    std::size_t limit = 0;
    if (const std::string l = param(q_, "limit"); !l.empty()) {
      auto n = integer(l);
      if (!n) return error_response(ApiError::bad_request("limit: Invalid value: \"" + l + "\": must be an integer"));
      limit = *n > 0 ? static_cast<std::size_t>(*n) : 0;
    }
    // The metrics API (read-only here) answers every record at once whatever the limit, as
    // metrics-server does: it pages nothing.
    if (t_.type->read_only) limit = 0;
    // The continue token goes to the store with the limit; a failure the store reports is answered
    // as its ApiError.
    auto result = store_.list(t_.type, *f, limit, param(q_, "continue"));
    if (!result) return error_response(result.error());
    json::object meta;
    // Lists of read-only types carry no resourceVersion in their metadata.
    if (!t_.type->read_only) meta["resourceVersion"] = std::to_string(result->resource_version);
    if (!result->next.empty()) meta["continue"] = result->next;
    // remainingItemCount is written only when the store gives a count.
    if (result->remaining) meta["remainingItemCount"] = *result->remaining;
    const std::string meta_json = json::serialize(meta);
    // A Table is built from the same items and the same list metadata when the Accept header asks
    // for one.
    if (wants_table(request_.accept)) {
      return json_response(200, table_json(*t_.type, result->items, meta_json, row_object_from(param(q_, "includeObject"))));
    }
    std::string body;
    // The size is only an estimate to reserve: 128 bytes for the envelope plus each item and its
    // comma, so the string need not grow while items are appended.
    std::size_t size = 128;
    for (const auto& item : result->items) size += item->size() + 1;
    body.reserve(size);
    // The list kind is the type's kind with "List" appended: "Pod" gives "PodList".
    body += R"({"kind":")" + t_.type->kind + R"(List","apiVersion":")" + t_.type->api_version() +
            R"(","metadata":)" + meta_json + R"(,"items":[)";
    // This prefix matches a stored item whose first members are kind then apiVersion, with no
    // closing brace, so append_list_item can cut them off. For a custom resource an empty view is
    // passed instead and its items stay whole.
    const std::string type_members = R"({"kind":")" + t_.type->kind + R"(","apiVersion":")" + t_.type->api_version() + "\"";
    for (std::size_t i = 0; i < result->items.size(); ++i) {
      if (i > 0) body += ',';
      append_list_item(body, *result->items[i], t_.type->crd.empty() ? type_members : std::string_view());
    }
    body += "]}";
    return json_response(200, std::move(body));
  }

  Outcome watch() {
    // A read-only type answers GET on its collection but cannot be watched.
    if (t_.type->read_only) return error_response(ApiError::method_not_allowed());
    auto f = filter();
    if (!f) return error_response(f.error());
    std::optional<std::uint64_t> from;
    // An absent resourceVersion or "0" leaves `from` unset; a non-numeric or negative one is 400.
    if (const std::string rv = param(q_, "resourceVersion"); !rv.empty() && rv != "0") {
      auto n = integer(rv);
      if (!n || *n < 0) {
        return error_response(ApiError::bad_request("resourceVersion: Invalid value: \"" + rv + "\": must be a number"));
      }
      from = static_cast<std::uint64_t>(*n);
    }
    WatchStream stream;
    // timeoutSeconds=0 sets no timeout, a negative or non-integer value is 400, and a positive one
    // becomes the stream's timeout.
    if (const std::string t = param(q_, "timeoutSeconds"); !t.empty()) {
      auto n = integer(t);
      if (!n || *n < 0) return error_response(ApiError::bad_request("timeoutSeconds: Invalid value: \"" + t + "\""));
      if (*n > 0) stream.timeout = std::chrono::seconds(*n);
    }
    // The filter is moved into the store's watch; the fields after it only shape how events are
    // written.
    stream.watch = store_.watch(t_.type, std::move(*f), from);
    stream.type = t_.type;
    stream.table = wants_table(request_.accept);
    stream.row_object = row_object_from(param(q_, "includeObject"));
    // Bookmark lines are asked for only with allowWatchBookmarks "true" or "1".
    stream.bookmarks = flag(q_, "allowWatchBookmarks");
    return stream;
  }

  // Stored objects are kept as serialized JSON and sent unchanged; the table form wraps the single
  // object with the store's current resourceVersion.
  Outcome get() {
    auto object = store_.get(t_.type, t_.ns, t_.name);
    if (!object) return error_response(object.error());
    if (wants_table(request_.accept)) {
      return json_response(200, table_json(*t_.type, {*object},
                                           R"({"resourceVersion":")" + std::to_string(store_.resource_version()) + "\"}",
                                           row_object_from(param(q_, "includeObject"))));
    }
    return json_response(200, **object);
  }

  // A body nested too deeply fails kube-apiserver's decoder before it reads the type
  // (SimpleMetaFactory.Interpret), and the handler names the type it wanted and the body's
  // first bytes (transformDecodeError, summarizeData).
  ApiError too_deep_body(std::string_view why) const {
    // The body is summarized from its first 30 bytes: a body starting with '{' is quoted as text
    // with " ..." when longer, anything else as two lowercase hex digits per byte, so "[[[" gives
    // "5b5b5b".
    constexpr std::size_t summarized = 30;
    const std::string_view body = request_.body;
    std::string summary;
    if (body.starts_with('{')) {
      summary = body.size() > summarized ? std::string(body.substr(0, summarized)) + " ..." : std::string(body);
    } else {
      static constexpr char hex[] = "0123456789abcdef";
      for (const char c : body.substr(0, summarized)) {
        summary += hex[static_cast<unsigned char>(c) >> 4];
        summary += hex[static_cast<unsigned char>(c) & 0xF];
      }
      if (body.size() > summarized) summary += " ...";
    }
    return ApiError::bad_request("the object provided is unrecognized (must be of type " + t_.type->kind +
                                 "): couldn't get version/kind; json parse error: " + std::string(why) + " (" +
                                 summary + ")");
  }

  // The body as an object, in the form its content type names, with the keys it repeats.
  struct ParsedBody {
    json::object object;
    std::vector<DuplicateKey> duplicate_keys;
    // Set when the body was read as YAML; later steps choose the decode form, the order of dropped
    // paths and the duplicate-key error by it.
    bool yaml = false;
  };
  std::expected<ParsedBody, ApiError> parse_body() const {
    json::value value;
    std::vector<DuplicateKey> duplicate_keys;
    const std::string_view type = request_.content_type;
    const bool yaml = type.starts_with("application/yaml");
    if (yaml) {
      auto parsed = read_yaml(request_.body);
      if (!parsed) return std::unexpected(ApiError::bad_request(parsed.error()));
      value = std::move(parsed->value);
      duplicate_keys = std::move(parsed->duplicate_keys);
    } else if (type.empty() || type.starts_with("application/json") || type.starts_with("*/*")) {
      auto parsed = parse_json(request_.body);
      // A parse error whose text ends in "exceeded max depth" is routed to too_deep_body, so this
      // depends on the wording of parse_json's errors.
      if (!parsed && parsed.error().ends_with("exceeded max depth")) {
        return std::unexpected(too_deep_body(parsed.error()));
      }
      if (!parsed) {
        return std::unexpected(ApiError::bad_request("the body of the request could not be decoded: json parse error: " +
                                                     parsed.error()));
      }
      value = std::move(*parsed);
    } else {
      return std::unexpected(ApiError{415, "UnsupportedMediaType",
                                      "the body of the request was in an unknown format - accepted media types "
                                      "include: application/json, application/yaml"});
    }
    if (!value.is_object()) {
      return std::unexpected(ApiError::bad_request("the body of the request could not be decoded: not an object"));
    }
    return ParsedBody{std::move(value.get_object()), std::move(duplicate_keys), yaml};
  }

  // The body of a create or update as an object of this resource, without the fields its kind
  // does not know: kube-apiserver decodes it strictly unless fieldValidation=Ignore and reports
  // unknown and duplicate fields as create.go and update.go do (transformDecodeError).
  std::expected<json::object, ApiError> decode_body(std::string_view options_kind) {
    // The fieldValidation value is checked first, so a bad value refuses the request before the
    // body is read; `options_kind` is passed on to that check.
    auto validation = read_field_validation(param(q_, "fieldValidation"), options_kind);
    if (!validation) return std::unexpected(validation.error());
    auto parsed = parse_body();
    if (!parsed) return std::unexpected(parsed.error());
    const bool yaml = parsed->yaml;
    // Identity is checked before anything is dropped: a wrong apiVersion, kind, namespace or name
    // refuses the body whatever the field validation, and apiVersion and kind are filled in.
    auto identified = check_identity(std::move(parsed->object));
    if (!identified) return identified;
    json::value object(std::move(*identified));
    // A YAML body is decoded from the JSON it converts to, whose members are sorted; the pruning
    // of a custom resource lists what it dropped sorted.
    std::vector<std::string> unknown = drop_unknown_fields_of_type(object, yaml);
    // A value that does not decode refuses the body whatever the field validation, before any
    // strict error is looked at.
    if (const FieldNode* fields = fields_of(*t_.type)) {
      // Only types with a field schema are decoded; any decode failure is an error in every
      // validation mode.
      if (auto error = decode_typed(object, *fields, yaml ? DecodeForm::Yaml : DecodeForm::Json)) {
        return std::unexpected(decode_body_error(t_.type->kind, t_.type->version, *error));
      }
    }
    // With Ignore the dropped fields vanish silently and no warnings are set.
    if (*validation == FieldValidation::Ignore) return std::move(object.get_object());
    std::vector<std::string> errors;
    // Errors come from three places: for YAML, one error for all repeated keys followed by the
    // unknown fields; for a custom resource sent as JSON, repeated keys counted in the raw body
    // followed by the unknown fields; for a built-in type sent as JSON, typed_body_errors, given
    // the key counts and the dropped paths.
    if (yaml) {
      if (!parsed->duplicate_keys.empty()) errors.push_back(yaml_unmarshal_error(parsed->duplicate_keys));
      for (const auto& path : unknown) errors.push_back(unknown_field_error(path));
    } else if (!t_.type->crd.empty()) {
      errors = duplicate_field_errors(key_occurrences(request_.body));
      for (const auto& path : unknown) errors.push_back(unknown_field_error(path));
    } else {
      errors = typed_body_errors(key_occurrences(request_.body, {unknown.begin(), unknown.end()}), unknown);
    }
    // Strict refuses the body with every error at once; in Warn mode the same errors become
    // warnings_, which run() puts on the answer.
    if (*validation == FieldValidation::Strict && !errors.empty()) {
      return std::unexpected(strict_body_error(t_.type->kind, t_.type->version, errors));
    }
    warnings_ = strict_warnings(errors);
    return std::move(object.get_object());
  }

  // Drops what this resource's kind does not know from `object`; the paths dropped, in document
  // order unless `sorted_members`, and sorted for a custom resource.
  std::vector<std::string> drop_unknown_fields_of_type(json::value& object, bool sorted_members) const {
    const FieldNode* fields = fields_of(*t_.type);
    if (fields == nullptr) return {};
    std::vector<std::string> unknown = drop_unknown_fields(object, *fields, sorted_members);
    // Custom resources report their dropped paths sorted; built-in types keep the order
    // drop_unknown_fields gives.
    if (!t_.type->crd.empty()) std::ranges::sort(unknown);
    return unknown;
  }

  // An empty apiVersion or kind is accepted and filled in at the end, so a body may leave them
  // out.
  std::expected<json::object, ApiError> check_identity(json::object object) const {
    const std::string api_version = text_at(object, {"apiVersion"});
    const std::string kind = text_at(object, {"kind"});
    // Any version of the type's group is taken: for an apps/v1 type a body with "apps/v1beta2"
    // passes and is rewritten to "apps/v1". A type of the core group, whose group is empty, takes
    // only its exact apiVersion.
    if (!api_version.empty() && api_version != t_.type->api_version() &&
        !(t_.type->group == "" ? false : api_version.starts_with(t_.type->group + "/"))) {
      return std::unexpected(ApiError::bad_request("the API version in the data (" + api_version +
                                                   ") does not match the expected API version (" +
                                                   t_.type->api_version() + ")"));
    }
    if (!kind.empty() && kind != t_.type->kind) {
      return std::unexpected(ApiError::bad_request("the kind in the data (" + kind +
                                                   ") does not match the expected kind (" + t_.type->kind + ")"));
    }
    // Refusing a non-object metadata here means later reads and writes of metadata fields meet an
    // object.
    if (object.contains("metadata") && !object.at("metadata").is_object()) {
      return std::unexpected(ApiError::bad_request("the body of the request could not be decoded: metadata must be an object"));
    }
    const std::string ns = text_at(object, {"metadata", "namespace"});
    // For a namespaced type a namespace in the body must equal the path's; an empty one is
    // accepted, and cluster-scoped types do not check it.
    if (t_.type->namespaced && !ns.empty() && ns != t_.ns) {
      return std::unexpected(ApiError::bad_request(
          "the namespace of the provided object does not match the namespace sent on the request"));
    }
    const std::string name = text_at(object, {"metadata", "name"});
    // The name is compared only when the URL names an object (update, patch, apply), never on a
    // create, where the URL has none.
    if (!t_.name.empty() && !name.empty() && name != t_.name) {
      return std::unexpected(ApiError::bad_request("the name of the object (" + name +
                                                   ") does not match the name on the URL (" + t_.name + ")"));
    }
    object["apiVersion"] = t_.type->api_version();
    object["kind"] = t_.type->kind;
    return object;
  }

  // What the API server itself sets on a new object: a pod starts Pending.
  void set_initial_status(json::object& object) const {
    // Only pods of the core group get a starting status, and only when the object has none.
    if (t_.type->plural == "pods" && t_.type->group.empty() && !object.contains("status")) {
      object["status"] = json::object{{"phase", "Pending"}, {"qosClass", "BestEffort"}};
    }
  }

  // Cluster-scoped types pass; otherwise the path's namespace must exist as a core v1 Namespace,
  // else the answer is a not-found on namespaces naming it.
  std::optional<ApiError> check_namespace() const {
    if (!t_.type->namespaced) return std::nullopt;
    auto namespaces = store_.resolve("", "v1", "namespaces");
    if (!store_.get(namespaces, "", t_.ns)) return ApiError::not_found("", "namespaces", t_.ns);
    return std::nullopt;
  }

  // Steps run in order: decode, choose the name, validate it, check the namespace, validate the
  // object, strip server-set metadata and status, then write in Create mode.
  Outcome create() {
    auto object = decode_body("CreateOptions");
    if (!object) return error_response(object.error());
    json::object& meta = metadata_of(*object);
    std::string name = text_at(*object, {"metadata", "name"});
    // Without a name, generateName plus five random characters is used: "web-" becomes "web-" and
    // five characters. Without either the answer is an Invalid error on metadata.name.
    if (name.empty()) {
      const std::string generate = text_at(*object, {"metadata", "generateName"});
      if (generate.empty()) {
        return error_response(ApiError::invalid(t_.type->group, t_.type->kind, "", "metadata.name",
                                                "Required value: name or generateName is required"));
      }
      name = generate + random_suffix(5);
    }
    // Checked after generation, so a generated name is held to the same rule: a generateName of
    // "Web-" fails here.
    if (!valid_name(name)) {
      return error_response(ApiError::invalid(
          t_.type->group, t_.type->kind, name, "metadata.name",
          "Invalid value: \"" + name +
              "\": a lowercase RFC 1123 subdomain must consist of lower case alphanumeric characters, '-' or '.', "
              "and must start and end with an alphanumeric character (e.g. 'example.com', regex used for "
              "validation is '[a-z0-9]([-a-z0-9]*[a-z0-9])?(\\.[a-z0-9]([-a-z0-9]*[a-z0-9])?)*')"));
    }
    // Admission refuses a write into a missing namespace before the object is validated.
    if (auto e = check_namespace()) return error_response(*e);
    if (auto e = validate_object(*object, *t_.type, name)) return error_response(*e);
    if (auto e = validate_custom_resource(*object, nullptr, *t_.type, name)) return error_response(*e);
    // Whatever the client sent for these server-owned metadata fields is discarded before the
    // write.
    for (const char* key : {"uid", "resourceVersion", "creationTimestamp", "deletionTimestamp", "generation",
                            "managedFields"}) {
      meta.erase(key);
    }
    // A client's status is dropped on create; a core pod then gets its starting status from
    // set_initial_status.
    if (t_.type->has_status) {
      object->erase("status");
      set_initial_status(*object);
    }
    const std::string manager = manager_of(q_, request_);
    // The callback ignores the current object; record_update is given an empty object as the
    // previous state, with the request's manager and the current time.
    auto written = store_.write(t_.type, t_.ns, name, Store::Mode::Create,
                                [&](const json::object*) -> std::expected<json::object, ApiError> {
                                  json::object out = *object;
                                  record_update(out, json::object(), manager, rfc3339(Clock::now()));
                                  return out;
                                });
    if (!written) return error_response(written.error());
    // 201 with the JSON the store wrote.
    return json_response(201, *written->json);
  }

  // A write whose object names a uid (metadata.uid) other than the stored object's: the uid is
  // a precondition of updates and of the scale subresource (409 Conflict).
  std::optional<ApiError> uid_mismatch(const json::value& sent, const json::object& current) const {
    // An empty uid in the sent object sets no precondition.
    const std::string wanted = text_at(sent, {"metadata", "uid"});
    const std::string stored_uid = text_at(current, {"metadata", "uid"});
    if (wanted.empty() || wanted == stored_uid) return std::nullopt;
    return ApiError::uid_precondition_failed(t_.type->group, t_.type->plural, t_.name, wanted, stored_uid);
  }

  // A patch or apply whose result has a uid other than the stored object's: the uid cannot
  // change (422 Invalid on metadata.uid), so such a patch acts only on the object it names.
  std::optional<ApiError> uid_changed(const json::object& next, const json::object& current) const {
    // Unlike uid_mismatch this is an Invalid error on metadata.uid rather than a Conflict; an
    // empty uid in the result passes.
    const std::string given = text_at(next, {"metadata", "uid"});
    if (given.empty() || given == text_at(current, {"metadata", "uid"})) return std::nullopt;
    return ApiError::uid_immutable(t_.type->group, t_.type->kind, t_.name, given);
  }

  // Fields a write to the main resource may not change, and those of the status subresource.
  static void keep_status(json::object& next, const json::object& current, bool status_only) {
    if (status_only) {
      json::value status = next.contains("status") ? next.at("status") : json::value();
      next = current;
      // A status that is missing and one sent as null both come out as null here, and both remove
      // status.
      if (status.is_null()) {
        next.erase("status");
      } else {
        next["status"] = std::move(status);
      }
    } else if (current.contains("status")) {
      next["status"] = current.at("status");
    } else {
      next.erase("status");
    }
  }

  // Replaces the stored object with the decoded body, after the resourceVersion and uid
  // preconditions and the rules of the type.
  Outcome update(bool status_only) {
    auto object = decode_body("UpdateOptions");
    if (!object) return error_response(object.error());
    // validate_object is skipped for status writes, since keep_status restores everything but
    // status.
    if (!status_only) {
      if (auto e = validate_object(*object, *t_.type, t_.name)) return error_response(*e);
    }
    const std::string manager = manager_of(q_, request_);
    // The sent resourceVersion is read outside the callback and compared with the stored one
    // inside it: a mismatch is 409 Conflict, and an empty one writes unconditionally.
    const std::string wanted_rv = text_at(*object, {"metadata", "resourceVersion"});
    auto written = store_.write(
        t_.type, t_.ns, t_.name, Store::Mode::Update,
        [&](const json::object* current) -> std::expected<json::object, ApiError> {
          const std::string current_rv = text_at(*current, {"metadata", "resourceVersion"});
          // The uid of the object sent is a precondition, as a real server takes it.
          if (auto e = uid_mismatch(*object, *current)) return std::unexpected(*e);
          if (!wanted_rv.empty() && wanted_rv != current_rv) {
            return std::unexpected(ApiError::conflict(t_.type->group, t_.type->plural, t_.name));
          }
          json::object next = *object;
          // Status and the kept fields are restored before validation, so validate_update and
          // validate_custom_resource see the object that will be stored.
          if (t_.type->has_status) keep_status(next, *current, status_only);
          if (!status_only) keep_on_update(next, *current, *t_.type);
          if (auto e = status_only ? std::nullopt : validate_update(next, *current, *t_.type, t_.name)) {
            return std::unexpected(*e);
          }
          if (auto e = status_only ? std::nullopt : validate_custom_resource(next, current, *t_.type, t_.name)) {
            return std::unexpected(*e);
          }
          json::object& meta = metadata_of(next);
          // The stored managedFields replace any the client sent before record_update runs.
          if (const json::value* managed = at(*current, {"metadata", "managedFields"})) {
            meta["managedFields"] = *managed;
          }
          record_update(next, *current, manager, rfc3339(Clock::now()));
          return next;
        });
    if (!written) return error_response(written.error());
    return json_response(200, *written->json);
  }

  // The content type chooses the patch form: server-side apply, strategic merge or JSON merge. Any
  // other type, including JSON Patch, is 415.
  Outcome patch(bool status_only) {
    const std::string_view type = request_.content_type;
    const bool apply = type.starts_with("application/apply-patch");
    const bool strategic = type.starts_with("application/strategic-merge-patch+json");
    const bool merge = type.starts_with("application/merge-patch+json");
    if (!apply && !strategic && !merge) {
      return error_response(ApiError{415, "UnsupportedMediaType",
                                     "the server does not support patch type " + std::string(type) +
                                         "; accepted: application/merge-patch+json, "
                                         "application/strategic-merge-patch+json, application/apply-patch+yaml"});
    }
    // Custom resources have no patch strategies: kube-apiserver does not serve the strategic
    // form for them (negotiation.NewUnsupportedMediaTypeError with the types it does serve).
    if (strategic && !t_.type->crd.empty()) {
      return error_response(ApiError{415, "UnsupportedMediaType",
                                     "the body of the request was in an unknown format - accepted media types "
                                     "include: application/json-patch+json, application/merge-patch+json, "
                                     "application/apply-patch+yaml"});
    }
    // The fieldValidation value is read after the content type is accepted; apply then takes its
    // own path with it.
    auto validation = read_field_validation(param(q_, "fieldValidation"), "PatchOptions");
    if (!validation) return error_response(validation.error());
    if (apply) return server_side_apply_patch(status_only, *validation);
    // The patch must be a JSON object; a JSON array or a parse failure is 400.
    auto parsed_patch = parse_json(request_.body);
    if (!parsed_patch || !parsed_patch->is_object()) {
      return error_response(ApiError::bad_request(
          "error decoding patch: " + (parsed_patch ? std::string("the patch is not a JSON object") : parsed_patch.error())));
    }
    json::value patch_value = std::move(*parsed_patch);
    // kube-apiserver reads the patch itself strictly (its duplicate keys are errors), then
    // decodes the patched object strictly (patch.go: jsonPatcher, strategicPatchObject).
    std::vector<std::string> patch_errors;
    // Repeated keys in the patch are counted once from the raw body and become strict errors
    // unless validation is Ignore.
    if (*validation != FieldValidation::Ignore) patch_errors = duplicate_field_errors(key_occurrences(request_.body));
    const std::string manager = manager_of(q_, request_);
    auto written = store_.write(
        t_.type, t_.ns, t_.name, Store::Mode::Update,
        [&](const json::object* current) -> std::expected<json::object, ApiError> {
          // A resourceVersion inside the patch is a precondition against the stored object, as in
          // update.
          const std::string wanted_rv = text_at(patch_value, {"metadata", "resourceVersion"});
          if (!wanted_rv.empty() && wanted_rv != text_at(*current, {"metadata", "resourceVersion"})) {
            return std::unexpected(ApiError::conflict(t_.type->group, t_.type->plural, t_.name));
          }
          // The patch is applied to a copy of the stored object.
          json::value next(*current);
          if (strategic) {
            strategic_merge_patch(next, patch_value);
          } else {
            merge_patch(next, patch_value);
          }
          // Guards against a patch result that is not an object.
          if (!next.is_object()) return std::unexpected(ApiError::bad_request("the patch does not give an object"));
          // The uid check runs before identity, so a patch that changes the uid is an Invalid
          // error on metadata.uid.
          if (auto e = uid_changed(next.get_object(), *current)) return std::unexpected(*e);
          // The patched object must still match the path's apiVersion, kind, namespace and name.
          auto identified = check_identity(next.get_object());
          if (!identified) return identified;
          json::value decoded(std::move(*identified));
          // In Strict mode the merged document is kept as text before fields are dropped, to be
          // quoted in the error.
          const std::string patched = *validation == FieldValidation::Strict ? json::serialize(decoded) : std::string();
          std::vector<std::string> errors = patch_errors;
          for (const auto& path : drop_unknown_fields_of_type(decoded, true)) errors.push_back(unknown_field_error(path));
          // A patched object that does not decode is refused before its strict errors count; the
          // merged document is quoted as the merge patch re-marshalled it (keys sorted).
          if (const FieldNode* fields = fields_of(*t_.type)) {
            // A strategic patch result is decoded in the unstructured form and a merge patch
            // result in the JSON form.
            if (auto error = decode_typed(decoded, *fields, strategic ? DecodeForm::Unstructured : DecodeForm::Json)) {
              // A strategic patch quotes the patch itself, a merge patch the merged document.
              return std::unexpected(
                  patch_decode_error(strategic ? go_value_text(patch_value) : go_json_text(next), *error));
            }
          }
          if (*validation == FieldValidation::Strict && !errors.empty()) {
            return std::unexpected(strict_patch_error(strategic ? go_value_text(patch_value) : patched, errors));
          }
          // In Warn mode the errors become warnings; in Strict mode with no errors, and with
          // Ignore, warnings_ is left untouched.
          if (*validation == FieldValidation::Warn) warnings_ = strict_warnings(errors);
          json::object& checked = decoded.get_object();
          // The same order as update: status and kept fields restored, then the object, update and
          // custom-resource checks, skipped for status writes.
          if (t_.type->has_status) keep_status(checked, *current, status_only);
          if (!status_only) keep_on_update(checked, *current, *t_.type);
          if (!status_only) {
            if (auto e = validate_object(checked, *t_.type, t_.name)) return std::unexpected(*e);
            if (auto e = validate_update(checked, *current, *t_.type, t_.name)) return std::unexpected(*e);
            if (auto e = validate_custom_resource(checked, current, *t_.type, t_.name)) return std::unexpected(*e);
          }
          record_update(checked, *current, manager, rfc3339(Clock::now()));
          return std::move(checked);
        });
    if (!written) return error_response(written.error());
    return json_response(200, *written->json);
  }

  // Server-side apply: fieldManager is required with no fallback to the User-Agent, and the body
  // is always read as YAML whatever its content type.
  Outcome server_side_apply_patch(bool status_only, FieldValidation validation) {
    const std::string manager = param(q_, "fieldManager");
    if (manager.empty()) return error_response(ApiError::bad_request("fieldManager is required for apply requests"));
    const std::string force = param(q_, "force");
    auto document = read_yaml(request_.body);
    if (!document) return error_response(ApiError::bad_request(document.error()));
    const json::value& parsed = document->value;
    if (!parsed.is_object()) return error_response(ApiError::bad_request("the applied configuration is not an object"));
    // Apply requires both apiVersion and kind in the body, which create and update do not.
    if (text_at(parsed, {"apiVersion"}).empty() || text_at(parsed, {"kind"}).empty()) {
      return error_response(ApiError::bad_request("apiVersion and kind must be set in the applied configuration"));
    }
    auto applied = check_identity(parsed.get_object());
    if (!applied) return error_response(applied.error());
    // The resourceVersion and uid are read before the metadata is stripped below, so they still
    // serve as preconditions inside the write.
    const std::string wanted_rv = text_at(*applied, {"metadata", "resourceVersion"});
    const std::string given_uid = text_at(*applied, {"metadata", "uid"});
    json::object& meta = metadata_of(*applied);
    // kube-apiserver's field manager refuses an applied configuration that carries managed
    // fields (a null is as good as none).
    if (const auto* managed = meta.if_contains("managedFields"); managed != nullptr && !managed->is_null()) {
      return error_response(ApiError::bad_request("metadata.managedFields must be nil"));
    }
    // Apply converts the applied configuration to its type and refuses fields the type does not
    // declare and scalars of another type, whatever the field validation; then the field manager
    // converts the result to the Go type, which reads quantities, times and bytes.
    if (const FieldNode* fields = fields_of(*t_.type)) {
      // The check runs on a copy; the undeclared fields and the type errors are sorted together,
      // and any one of them refuses the apply in every validation mode.
      json::value typed(*applied);
      std::vector<std::string> errors;
      for (const auto& path : drop_unknown_fields(typed, *fields, true, PathStyle::Apply)) {
        errors.push_back(path + ": field not declared in schema");
      }
      std::ranges::move(apply_type_errors(typed, *fields), std::back_inserter(errors));
      if (!errors.empty()) {
        std::ranges::sort(errors);
        return error_response(typed_patch_error(text_at(meta, {"namespace"}), text_at(meta, {"name"}),
                                                t_.type->group, t_.type->version, t_.type->kind, errors));
      }
    }
    // Repeated keys are the strict errors of an apply, checked once the apply itself went well.
    const std::string duplicates =
        document->duplicate_keys.empty() ? std::string() : yaml_to_json_error(document->duplicate_keys);
    // Server-owned metadata is stripped from the applied configuration.
    for (const char* key : {"uid", "resourceVersion", "creationTimestamp", "generation", "managedFields"}) {
      meta.erase(key);
    }
    // The name and the namespace always come from the path.
    meta["name"] = t_.name;
    if (t_.type->namespaced) meta["namespace"] = t_.ns;
    // Status is dropped from an apply to the main resource and kept for the status subresource.
    if (t_.type->has_status && !status_only) applied->erase("status");
    if (const FieldNode* fields = fields_of(*t_.type)) {
      // Decoding may change values in place, so the decoded object is moved back even when it
      // fails and an error is returned.
      json::value typed(std::move(*applied));
      const auto error = decode_typed(typed, *fields, DecodeForm::Unstructured);
      *applied = std::move(typed.get_object());
      if (error) {
        return error_response(apply_conversion_error(t_.ns, t_.name, t_.type->group, t_.type->version,
                                                     t_.type->kind, *error));
      }
    }
    // Only when the object does not exist yet are its name and its namespace checked, before the
    // Upsert would create it.
    if (!store_.get(t_.type, t_.ns, t_.name)) {
      if (!valid_name(t_.name)) {
        return error_response(ApiError::invalid(t_.type->group, t_.type->kind, t_.name, "metadata.name",
                                                "Invalid value: \"" + t_.name + "\": not a lowercase RFC 1123 subdomain"));
      }
      if (auto e = check_namespace()) return error_response(*e);
    }
    std::optional<ApplyConflict> conflict;
    auto written = store_.write(
        t_.type, t_.ns, t_.name, Store::Mode::Upsert,
        [&](const json::object* current) -> std::expected<json::object, ApiError> {
          // A uid given for an object that does not exist is 409 Conflict.
          if (!given_uid.empty() && current == nullptr) {
            return std::unexpected(ApiError::conflict(t_.type->group, t_.type->plural, t_.name,
                                                      "uid mismatch: the provided object specified uid " + given_uid +
                                                          ", and no existing object was found"));
          }
          if (current != nullptr) {
            // The given uid is wrapped in a minimal object for uid_changed; an empty uid passes.
            if (auto e = uid_changed(json::object{{"metadata", json::object{{"uid", given_uid}}}}, *current)) {
              return std::unexpected(*e);
            }
          }
          // A resourceVersion given for an object that does not exist is also a Conflict.
          if (!wanted_rv.empty() &&
              (current == nullptr || wanted_rv != text_at(*current, {"metadata", "resourceVersion"}))) {
            return std::unexpected(ApiError::conflict(t_.type->group, t_.type->plural, t_.name));
          }
          json::object live = current != nullptr ? *current : json::object();
          // The applied configuration is merged into the live object (empty for a new one) under
          // this manager; force applies only when the parameter is exactly "true".
          conflict = server_side_apply(live, *applied, manager, force == "true", rfc3339(Clock::now()));
          // A field-ownership conflict is 409 with its causes and the FieldManagerConflict cause
          // type.
          if (conflict) {
            ApiError e{409, "Conflict", conflict->message};
            e.causes = conflict->causes;
            e.cause_type = "FieldManagerConflict";
            return std::unexpected(e);
          }
          // Repeated keys fail the apply only under Strict, and only after the merge went through;
          // under Warn they become warnings.
          if (!duplicates.empty() && validation == FieldValidation::Strict) {
            return std::unexpected(strict_apply_error(duplicates));
          }
          if (!duplicates.empty() && validation == FieldValidation::Warn) warnings_ = strict_warnings({duplicates});
          // An existing object keeps its status and fixed fields; a new one gets the starting
          // status a core pod has.
          if (current != nullptr && t_.type->has_status) keep_status(live, *current, status_only);
          if (current != nullptr && !status_only) keep_on_update(live, *current, *t_.type);
          if (current == nullptr) set_initial_status(live);
          if (!status_only) {
            if (auto e = validate_object(live, *t_.type, t_.name)) return std::unexpected(*e);
            if (current != nullptr) {
              if (auto e = validate_update(live, *current, *t_.type, t_.name)) return std::unexpected(*e);
            }
            if (auto e = validate_custom_resource(live, current, *t_.type, t_.name)) return std::unexpected(*e);
          }
          return live;
        });
    if (!written) return error_response(written.error());
    // 201 when the Upsert created the object, 200 when it changed an existing one.
    return json_response(written->created ? 201 : 200, *written->json);
  }

  // kube-apiserver decodes DeleteOptions from the body when there is one and reads the query
  // only when the body is empty (endpoints/handlers/delete.go).
  std::expected<Store::DeleteOptions, ApiError> delete_options() const {
    // With a body, options come from it alone and the query is not read; without one, only
    // gracePeriodSeconds and propagationPolicy come from the query.
    Store::DeleteOptions options;
    std::string policy;
    if (!request_.body.empty()) {
      const auto parsed = parse_json(request_.body);
      if (!parsed || !parsed->is_object()) {
        return std::unexpected(ApiError::bad_request("the body of the request could not be decoded as DeleteOptions"));
      }
      const json::value& body = *parsed;
      options.preconditions.uid = text_at(body, {"preconditions", "uid"});
      options.preconditions.resource_version = text_at(body, {"preconditions", "resourceVersion"});
      // A null gracePeriodSeconds counts as absent; 30.0 or "30" are not int64 and are 400.
      if (const json::value* g = at(body, {"gracePeriodSeconds"}); g != nullptr && !g->is_null()) {
        if (!g->is_int64()) return std::unexpected(ApiError::bad_request("gracePeriodSeconds: must be an integer"));
        options.grace_period_seconds = g->get_int64();
      }
      if (const json::value* p = at(body, {"propagationPolicy"}); p != nullptr && !p->is_null()) {
        if (!p->is_string()) return std::unexpected(ApiError::bad_request("propagationPolicy: must be a string"));
        policy = p->get_string();
        // An empty propagationPolicy written in the body is refused, while an empty query value
        // leaves the policy unset.
        if (policy.empty()) return std::unexpected(unsupported_policy(policy));
      }
    } else {
      if (const std::string g = param(q_, "gracePeriodSeconds"); !g.empty()) {
        auto n = integer(g);
        if (!n) return std::unexpected(ApiError::bad_request("gracePeriodSeconds: Invalid value: \"" + g + "\""));
        options.grace_period_seconds = *n;
      }
      policy = param(q_, "propagationPolicy");
    }
    // Only the three policy names are accepted; with no policy, options.propagation stays unset,
    // which remove() checks.
    if (policy == "Orphan") {
      options.propagation = Store::Propagation::Orphan;
    } else if (policy == "Background") {
      options.propagation = Store::Propagation::Background;
    } else if (policy == "Foreground") {
      options.propagation = Store::Propagation::Foreground;
    } else if (!policy.empty()) {
      return std::unexpected(unsupported_policy(policy));
    }
    return options;
  }

  static ApiError unsupported_policy(const std::string& policy) {
    return ApiError::invalid("meta.k8s.io", "DeleteOptions.meta.k8s.io", "", "propagationPolicy",
                             "Unsupported value: \"" + policy +
                                 "\": supported values: \"Foreground\", \"Background\", \"Orphan\"");
  }

  // Deletes through the store and answers with the JSON it returns.
  Outcome remove() {
    auto options = delete_options();
    if (!options) return error_response(options.error());
    auto removed = store_.remove(t_.type, t_.ns, t_.name, *options);
    if (!removed) return error_response(removed.error());
    Response response = json_response(200, **removed);
    // The batch/v1 Job registry warns when a delete leaves the policy to its orphaning default
    // (registry/batch/job/storage/storage.go).
    const bool job = t_.type->group == "batch" && t_.type->version == "v1" && t_.type->plural == "jobs";
    // The warning is appended after the answer is built; run() puts any validation warnings ahead
    // of it.
    if (job && !options->propagation) {
      response.warnings.push_back(
          "child pods are preserved by default when jobs are deleted; set propagationPolicy=Background to remove "
          "them or set propagationPolicy=Orphan to suppress this warning");
    }
    return response;
  }

  // The type's replicas path without its leading dot: ".spec.replicas" gives "spec.replicas".
  std::string replicas_path() const {
    std::string path = t_.type->scale_replicas_path;
    return path.starts_with('.') ? path.substr(1) : path;
  }

  // Follows a dotted path through nested objects. Without `create`, a missing last key or a
  // non-object on the way gives nullptr; with it, each non-object on the way is replaced by an
  // empty object, so "spec.replicas" on {} gives {"spec":{"replicas":null}} and a pointer to that
  // null.
  static json::value* value_at(json::object& object, std::string_view dotted, bool create) {
    json::object* node = &object;
    while (true) {
      const auto dot = dotted.find('.');
      const std::string_view key = dotted.substr(0, dot);
      if (dot == std::string_view::npos) {
        if (!create && !node->contains(key)) return nullptr;
        return &(*node)[key];
      }
      json::value& child = (*node)[key];
      if (!child.is_object()) {
        if (!create) return nullptr;
        child = json::object();
      }
      node = &child.get_object();
      dotted.remove_prefix(dot + 1);
    }
  }

  json::object scale_of(const json::object& object) const {
    // value_at needs a writable object and its operator[] can add members on the way, so the
    // lookup runs on a copy.
    json::object copy = object;
    const json::value* replicas = value_at(copy, replicas_path(), false);
    // A missing or non-integer replicas value reads as 0.
    std::int64_t spec = replicas != nullptr && replicas->is_int64() ? replicas->get_int64() : 0;
    std::string selector;
    // The selector is "key=value" per matchLabels entry joined by commas in object order: {app:
    // web, tier: fe} gives "app=web,tier=fe", and a non-string value gives "key=".
    if (const json::value* labels = at(object, {"spec", "selector", "matchLabels"}); labels != nullptr && labels->is_object()) {
      for (const auto& [k, v] : labels->get_object()) {
        selector += (selector.empty() ? "" : ",") + std::string(k) + "=" + (v.is_string() ? std::string(v.get_string()) : "");
      }
    }
    const json::value* status_replicas = at(object, {"status", "replicas"});
    json::object meta;
    // Only these five metadata fields are copied into the Scale.
    for (const char* key : {"name", "namespace", "uid", "resourceVersion", "creationTimestamp"}) {
      if (const json::value* v = at(object, {"metadata", key})) meta[key] = *v;
    }
    json::object status{{"replicas", status_replicas != nullptr && status_replicas->is_int64() ? status_replicas->get_int64() : 0}};
    // An empty selector is left out of status.
    if (!selector.empty()) status["selector"] = selector;
    return json::object{{"kind", "Scale"},
                        {"apiVersion", "autoscaling/v1"},
                        {"metadata", std::move(meta)},
                        {"spec", json::object{{"replicas", spec}}},
                        {"status", std::move(status)}};
  }

  Outcome get_scale() {
    auto object = store_.get(t_.type, t_.ns, t_.name);
    if (!object) return error_response(object.error());
    // The stored text is parsed back into an object before it is turned into a Scale.
    return json_response(200, json::serialize(scale_of(parse_stored(**object).as_object())));
  }

  Outcome write_scale() {
    json::value body;
    // An apply content type is read as YAML and every other type is tried as JSON; a parse failure
    // leaves the body null, which the object check refuses.
    if (request_.content_type.starts_with("application/apply-patch")) {
      auto parsed = yaml_to_json(request_.body);
      if (!parsed) return error_response(ApiError::bad_request(parsed.error()));
      body = std::move(*parsed);
    } else if (auto parsed = parse_json(request_.body)) {
      body = std::move(*parsed);
    }
    if (!body.is_object()) return error_response(ApiError::bad_request("the body of the request could not be decoded"));
    const bool put = request_.method == "PUT";
    std::int64_t new_replicas = 0;
    const std::string manager = manager_of(q_, request_);
    auto written = store_.write(
        t_.type, t_.ns, t_.name, Store::Mode::Update,
        [&](const json::object* current) -> std::expected<json::object, ApiError> {
          json::value scale = scale_of(*current);
          // PUT checks the resourceVersion and replaces the Scale outright; any patch type is
          // merged into the current Scale as a JSON merge patch.
          if (put) {
            const std::string wanted_rv = text_at(body, {"metadata", "resourceVersion"});
            if (!wanted_rv.empty() && wanted_rv != text_at(*current, {"metadata", "resourceVersion"})) {
              return std::unexpected(ApiError::conflict(t_.type->group, t_.type->plural, t_.name));
            }
            scale = body;
          } else {
            merge_patch(scale, body);
          }
          // A Scale that names a uid is refused for any other object, PUT or patch alike.
          if (auto e = uid_mismatch(scale, *current)) return std::unexpected(*e);
          const json::value* replicas = at(scale, {"spec", "replicas"});
          // spec.replicas must be a non-negative integer; otherwise the Invalid error shows the
          // value as JSON or "null", so the string "3" shows as "3" in quotes.
          if (replicas == nullptr || !replicas->is_int64() || replicas->get_int64() < 0) {
            const std::string shown = replicas != nullptr ? json::serialize(*replicas) : "null";
            return std::unexpected(ApiError::invalid("autoscaling", "Scale.autoscaling", t_.name, "spec.replicas",
                                                     "Invalid value: " + shown + ": must be greater than or equal to 0"));
          }
          new_replicas = replicas->get_int64();
          json::object next = *current;
          *value_at(next, replicas_path(), true) = new_replicas;
          // The controller's part: the workload reaches the wanted size at once.
          if (t_.type->crd.empty() && next.contains("status") && next.at("status").is_object()) {
            json::object& status = next["status"].get_object();
            for (const char* key : {"replicas", "readyReplicas", "availableReplicas", "updatedReplicas", "currentReplicas"}) {
              if (key == std::string_view("replicas") || status.contains(key)) status[key] = new_replicas;
            }
          }
          record_update(next, *current, manager, rfc3339(Clock::now()));
          return next;
        });
    if (!written) return error_response(written.error());
    // The answer is the Scale of the object as written.
    return json_response(200, json::serialize(scale_of(parse_stored(*written->json).as_object())));
  }

  // POST pods/<name>/binding, and POST bindings naming the pod in the Binding, as kube-apiserver's
  // BindingREST and LegacyBindingREST serve them: the pod is bound, and the answer is a Status of
  // success with the code of a create. Then the node's kubelet starts the pod, in a write of its
  // own as its status update is; a node that is gone or not Ready leaves it Pending.
  Outcome bind() {
    // The body follows the same content-type rules as a create.
    auto parsed = parse_body();
    if (!parsed) return error_response(parsed.error());
    const json::object* binding = &parsed->object;
    const std::string api_version = text_at(*binding, {"apiVersion"});
    // Checks run in this order, which sets the error reported: apiVersion, kind, namespace, the
    // name against the URL, binding_error, then a missing name.
    if (!api_version.empty() && api_version != "v1") {
      return error_response(ApiError::bad_request("the API version in the data (" + api_version +
                                                  ") does not match the expected API version (v1)"));
    }
    // kube-apiserver decodes another kind as that kind and names the object it got in Go's notation.
    if (const std::string kind = text_at(*binding, {"kind"}); !kind.empty() && kind != "Binding") {
      return error_response(ApiError::bad_request("not a Binding object: " + kind));
    }
    if (const std::string ns = text_at(*binding, {"metadata", "namespace"}); !ns.empty() && ns != t_.ns) {
      return error_response(ApiError::bad_request(
          "the namespace of the provided object does not match the namespace sent on the request"));
    }
    const std::string pod = text_at(*binding, {"metadata", "name"});
    // For pods/<name>/binding the Binding must name the same pod; for the bindings collection the
    // URL has no name and the pod comes from the body alone.
    if (!t_.name.empty() && pod != t_.name) {
      return error_response(ApiError::bad_request("name in URL does not match name in Binding object"));
    }
    if (auto refused = binding_error(*binding)) return error_response(*refused);
    if (pod.empty()) return error_response(ApiError::bad_request("Name parameter required."));
    // The pod is written as a core v1 pod whatever type the path resolved to.
    const TypePtr pods = store_.resolve("", "v1", "pods");
    const std::string now = rfc3339(Clock::now());
    // Update mode: a missing pod is the store's error, answered as it stands.
    auto bound = store_.write(pods, t_.ns, pod, Store::Mode::Update,
                              [&](const json::object* current) { return bound_pod(*current, *binding, now); });
    if (!bound) return error_response(bound.error());

    const std::string node_name = text_at(*binding, {"target", "name"});
    // The pod is started only when the target node exists and runs_pods accepts it; otherwise it
    // stays as bound_pod left it.
    if (auto node = store_.get(store_.resolve("", "v1", "nodes"), "", node_name)) {
      const json::value node_object = parse_stored(**node);
      if (node_object.is_object() && runs_pods(node_object.get_object())) {
        // The pod may be gone again by now: then there is nothing to start.
        (void)store_.write(pods, t_.ns, pod, Store::Mode::Update,
                           [&](const json::object* current) -> std::expected<json::object, ApiError> {
                             return started_pod(*current, node_object.get_object(), now);
                           });
      }
    }
    // A fixed Status of success with code 201.
    return json_response(201, R"({"kind":"Status","apiVersion":"v1","metadata":{},"status":"Success","code":201})");
  }

  // What the kubelet answers from a container's status before it opens a log
  // (validateContainerLogStatus, pkg/kubelet/kubelet_pods.go): the running container, else the
  // terminated one, else the one that terminated last; a container that has not run yet is refused,
  // with the reasons of the most common waits spelled out. `previous` asks for the one that
  // terminated last. kube-apiserver hands a refusal on as a 400 BadRequest with the kubelet's text
  // (GenericHttpResponseChecker).
  static std::optional<std::string> kubelet_refusal(const json::value& pod, const std::string& pod_name,
                                                    const std::string& container, bool previous) {
    const json::value* status = nullptr;
    // Statuses are searched in this order; once a list has held the container, later lists are
    // skipped, and within one list the last entry with that name wins.
    for (const char* kind : {"containerStatuses", "initContainerStatuses", "ephemeralContainerStatuses"}) {
      const json::value* list = at(pod, {"status", kind});
      if (list == nullptr || !list->is_array() || status != nullptr) continue;
      for (const auto& s : list->get_array()) {
        if (text_at(s, {"name"}) == container) status = &s;
      }
    }
    const std::string who = "container \"" + container + "\" in pod \"" + pod_name + "\"";
    // No status for the container at all.
    if (status == nullptr) return who + " is not available";
    const auto has = [&](std::initializer_list<std::string_view> path) {
      const json::value* v = at(*status, path);
      return v != nullptr && v->is_object();
    };
    // A terminated container is found again by its id; without one there is no log to read.
    const bool last_readable = !text_at(*status, {"lastState", "terminated", "containerID"}).empty();
    // With previous, only a readable last termination is accepted.
    if (previous) {
      if (last_readable) return std::nullopt;
      return "previous terminated container \"" + container + "\" in pod \"" + pod_name + "\" not found";
    }
    // The current state decides in order: running is accepted, terminated is accepted with its own
    // id or a readable last one, then a last termination alone, then a waiting reason; with none
    // of these, no logs yet.
    if (has({"state", "running"})) return std::nullopt;
    if (has({"state", "terminated"})) {
      if (!text_at(*status, {"state", "terminated", "containerID"}).empty() || last_readable) return std::nullopt;
      return who + " is terminated";
    }
    if (has({"lastState", "terminated"})) {
      if (last_readable) return std::nullopt;
      return who + " is terminated";
    }
    if (has({"state", "waiting"})) {
      const std::string reason = text_at(*status, {"state", "waiting", "reason"});
      // Two common reasons are spelled out; any other is appended as it stands, so
      // ImagePullBackOff gives "container "app" in pod "web" is waiting to start: trying and
      // failing to pull image".
      if (reason == "ErrImagePull") return who + " is waiting to start: image can't be pulled";
      if (reason == "ImagePullBackOff") return who + " is waiting to start: trying and failing to pull image";
      return who + " is waiting to start: " + reason;
    }
    return who + " is waiting to start - no logs yet";
  }

  Outcome logs() {
    auto object = store_.get(t_.type, t_.ns, t_.name);
    if (!object) return error_response(object.error());
    const json::value pod = parse_stored(**object);
    std::vector<std::string> containers, init_containers;
    // Init and ephemeral containers are gathered together as init_containers.
    for (const char* kind : {"containers", "initContainers", "ephemeralContainers"}) {
      const json::value* list = at(pod, {"spec", kind});
      if (list == nullptr || !list->is_array()) continue;
      for (const auto& c : list->get_array()) {
        (kind == std::string_view("containers") ? containers : init_containers).push_back(text_at(c, {"name"}));
      }
    }
    std::string container = param(q_, "container");
    auto join = [](const std::vector<std::string>& names) {
      std::string out;
      for (const auto& n : names) out += (out.empty() ? "" : " ") + n;
      return out;
    };
    // Without a container parameter the pod must have exactly one regular container; otherwise 400
    // lists them, so [app, sidecar] gives "... choose one of: [app sidecar]".
    if (container.empty()) {
      if (containers.size() != 1) {
        std::string message = "a container name must be specified for pod " + t_.name + ", choose one of: [" +
                              join(containers) + "]";
        if (!init_containers.empty()) message += " or one of the init containers: [" + join(init_containers) + "]";
        return error_response(ApiError::bad_request(message));
      }
      container = containers.front();
    } else if (std::ranges::find(containers, container) == containers.end() &&
               std::ranges::find(init_containers, container) == init_containers.end()) {
      return error_response(ApiError::bad_request("container " + container + " is not valid for pod " + t_.name));
    }
    std::optional<std::size_t> tail;
    // A negative tailLines is clamped to 0, which keeps no lines; a non-integer is 400.
    if (const std::string t = param(q_, "tailLines"); !t.empty()) {
      auto n = integer(t);
      if (!n) return error_response(ApiError::bad_request("tailLines: Invalid value: \"" + t + "\""));
      tail = static_cast<std::size_t>(std::max<std::int64_t>(*n, 0));
    }
    std::optional<Clock::time_point> since;
    // sinceSeconds must be a positive integer; the cutoff is now minus that many seconds.
    if (const std::string s = param(q_, "sinceSeconds"); !s.empty()) {
      auto n = integer(s);
      if (!n || *n <= 0) return error_response(ApiError::bad_request("sinceSeconds: Invalid value: \"" + s + "\""));
      since = Clock::now() - std::chrono::seconds(*n);
    }
    // A pod not yet bound to a node has no kubelet to ask: LogLocation gives no location, and the
    // streamer's empty answer is written as 204 No Content (responsewriters.StreamObject).
    if (text_at(pod, {"spec", "nodeName"}).empty()) return Response{204, "text/plain", {}};
    if (auto refused = kubelet_refusal(pod, t_.name, container, flag(q_, "previous"))) {
      return error_response(ApiError::bad_request(std::move(*refused)));
    }
    LogStream stream;
    stream.timestamps = flag(q_, "timestamps");
    // The store gives the lines logged so far and, when following, a follower for what comes next.
    auto logs = store_.logs(t_.ns, t_.name, container, flag(q_, "follow"));
    std::vector<LogLine> lines = std::move(logs.lines);
    if (since) std::erase_if(lines, [&](const LogLine& l) { return l.time < *since; });
    const std::size_t first = tail && *tail < lines.size() ? lines.size() - *tail : 0;
    for (std::size_t i = first; i < lines.size(); ++i) stream.initial += stream.line(lines[i]);
    stream.follower = std::move(logs.follower);
    // Without a follower the lines are sent as plain text; with one, as a stream that starts with
    // them.
    if (!stream.follower) return text_response(200, std::move(stream.initial));
    return stream;
  }

  // References to the store and the request, which must outlive the Handler.
  Store& store_;
  const Request& request_;
  Target t_;
  Query q_;
  std::vector<std::string> warnings_;  // of the field validation, sent with the answer
};

// Splits a path on '/', skipping empty segments, so "/api//v1/pods/" gives api, v1, pods. Each
// segment is decoded after the split with '+' kept literal, so "%2F" puts a '/' inside one segment
// rather than splitting it.
std::vector<std::string> split_path(std::string_view path) {
  std::vector<std::string> out;
  while (!path.empty()) {
    const auto slash = path.find('/');
    if (slash != 0) out.push_back(percent_decode(path.substr(0, slash), false));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return out;
}

}  // namespace

// `r` is the path after group and version. A leading namespaces/<ns> is taken as the namespace, so
// [namespaces, default, pods, web, log] gives ns "default" and [pods, web, log]; but [namespaces,
// default, status] stays a Namespace with its subresource, and [namespaces, default] the Namespace
// itself.
std::optional<Target> resolve_target(const Store& store, const std::string& group, const std::string& version,
                                     std::vector<std::string> r) {
  if (r.empty()) return std::nullopt;
  Target t;
  if (r[0] == "namespaces" && r.size() >= 3 && r[2] != "status" && r[2] != "finalize") {
    t.ns = r[1];
    r.erase(r.begin(), r.begin() + 2);
  }
  // At most resource, name and subresource may remain.
  if (r.size() > 3) return std::nullopt;
  t.type = store.resolve(group, version, r[0]);
  // An unknown resource, or a cluster-scoped type under a namespace, resolves to nothing.
  if (!t.type || (!t.type->namespaced && !t.ns.empty())) return std::nullopt;
  if (r.size() > 1) t.name = r[1];
  if (r.size() > 2) t.subresource = r[2];
  // A namespaced object needs a namespace, while a namespaced collection may be reached without
  // one, across namespaces.
  if (t.type->namespaced && t.ns.empty() && !t.name.empty()) return std::nullopt;
  return t;
}

// Resolves a full path, query stripped, with the group and version rules of handle but no
// discovery paths: /api needs a version and a resource, /apis a group, a version and a resource.
std::optional<Target> resolve_path(const Store& store, std::string_view path) {
  const auto parts = split_path(path.substr(0, path.find('?')));
  if (parts.size() >= 3 && parts[0] == "api") {
    return resolve_target(store, "", parts[1], std::vector<std::string>(parts.begin() + 2, parts.end()));
  }
  if (parts.size() >= 4 && parts[0] == "apis") {
    return resolve_target(store, parts[1], parts[2], std::vector<std::string>(parts.begin() + 3, parts.end()));
  }
  return std::nullopt;
}

std::string WatchStream::event_line(const WatchEvent& event) const {
  std::string object = *event.object;
  // In table form each event's object becomes a one-row Table with an empty resourceVersion; ERROR
  // events keep their object as sent. Each event is one newline-terminated JSON line.
  if (table && event.type != "ERROR") object = table_json(*type, {event.object}, R"({"resourceVersion":""})", row_object);
  return R"({"type":")" + event.type + R"(","object":)" + object + "}\n";
}

std::string WatchStream::bookmark_line(std::uint64_t resource_version) const {
  // A bookmark carries only kind, apiVersion and the resourceVersion; a table watch names Table in
  // meta.k8s.io/v1.
  const std::string api_version = table ? "meta.k8s.io/v1" : type->api_version();
  const std::string kind = table ? "Table" : type->kind;
  return R"({"type":"BOOKMARK","object":{"kind":")" + kind + R"(","apiVersion":")" + api_version +
         R"(","metadata":{"resourceVersion":")" + std::to_string(resource_version) + "\"}}}\n";
}

std::string LogStream::line(const LogLine& l) const {
  // With timestamps, each line is prefixed with its RFC 3339 time to the nanosecond and a space.
  return (timestamps ? rfc3339_nanos(l.time) + " " : std::string()) + l.text + "\n";
}

Response error_response(const ApiError& error) {
  // The HTTP status and the body both come from the ApiError, with its retry-after carried over.
  Response r{error.code, "application/json", error.to_json()};
  r.retry_after_seconds = error.retry_after_seconds;
  return r;
}

// server_address_ is used only for the /api versions document.
Api::Api(Store& store, std::string server_address) : store_(store), server_address_(std::move(server_address)) {}

// Routes in order: health, /version, OpenAPI, the discovery roots, a group, a group version's
// resource list, then resources through resolve_target and a Handler.
Outcome Api::handle(const Request& request) {
  const std::string_view target = request.target;
  const auto question = target.find('?');
  const std::string_view path = target.substr(0, question);
  // The query is parsed only when the target has a '?'.
  Query query = question == std::string_view::npos ? Query{} : parse_query(target.substr(question + 1));
  const auto parts = split_path(path);
  const bool get = request.method == "GET";

  // The root path "/" is 404.
  if (parts.empty()) return error_response(ApiError::path_not_found());
  // The health paths answer "ok" to any method.
  if (parts.size() == 1 && (parts[0] == "healthz" || parts[0] == "livez" || parts[0] == "readyz")) {
    return text_response(200, "ok");
  }
  if (parts.size() == 1 && parts[0] == "version" && get) return json_response(200, version_json());
  if (parts[0] == "openapi" && get) {
    if (parts.size() == 2 && parts[1] == "v3") return json_response(200, store_.openapi_v3_index());
    // A document without definitions: kubectl releases that validate on the client side skip
    // kinds the document does not describe. Older releases (1.20) ask for protobuf alone (on a
    // 406 they try an endpoint of 1.9 servers and fail) and cannot parse the content type with
    // "@" that they send as Accept: the answer names the form as current servers do.
    if (parts.size() == 2 && parts[1] == "v2") {
      // An Accept header that contains "protobuf" anywhere gets the protobuf document.
      if (request.accept.find("protobuf") != std::string::npos) {
        return Response{200, "application/com.github.proto-openapi.spec.v2.v1.0+protobuf",
                        ResourceTypes::openapi_v2_protobuf()};
      }
      return json_response(200, store_.openapi_v2_json());
    }
    // Only /openapi/v3/api/<version> and /openapi/v3/apis/<group>/<version> name a document; any
    // other OpenAPI path is 404.
    std::optional<std::string> document;
    if (parts.size() == 4 && parts[1] == "v3" && parts[2] == "api") document = store_.openapi_v3_document("", parts[3]);
    if (parts.size() == 5 && parts[1] == "v3" && parts[2] == "apis") {
      document = store_.openapi_v3_document(parts[3], parts[4]);
    }
    return document ? json_response(200, *document) : error_response(ApiError::path_not_found());
  }
  // The discovery roots are served to GET only; other methods end at the 404 below.
  if (parts[0] == "api" && parts.size() == 1 && get) return json_response(200, store_.api_versions_json(server_address_));
  if (parts[0] == "apis" && parts.size() == 1 && get) return json_response(200, store_.group_list_json());

  std::string group, version;
  std::size_t rest = 0;
  // /api/<version> takes the core group; the resources start after two parts.
  if (parts[0] == "api" && parts.size() >= 2) {
    version = parts[1];
    rest = 2;
  } else if (parts[0] == "apis" && parts.size() == 2 && get) {
    auto found = store_.group_json(parts[1]);
    return found ? json_response(200, *found) : error_response(ApiError::path_not_found());
  } else if (parts[0] == "apis" && parts.size() >= 3) {
    group = parts[1];
    version = parts[2];
    rest = 3;
  } else {
    return error_response(ApiError::path_not_found());
  }
  // A bare group version lists its resources on GET only, and is 404 otherwise or when unknown.
  if (parts.size() == rest) {
    auto found = get ? store_.resource_list_json(group, version) : std::nullopt;
    return found ? json_response(200, *found) : error_response(ApiError::path_not_found());
  }

  // The remaining parts go to resolve_target; an unknown resource is 404, otherwise a Handler
  // serves the request.
  auto t = resolve_target(store_, group, version,
                          std::vector<std::string>(parts.begin() + static_cast<std::ptrdiff_t>(rest), parts.end()));
  if (!t) return error_response(ApiError::path_not_found());
  return Handler(store_, request, std::move(*t), std::move(query)).run();
}

}  // namespace test_api
