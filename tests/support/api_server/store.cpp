/*
 * Keeps an in-memory object store for a test API server. Each type's Collection maps keys from
 * key_of to serialized JSON text plus an Index of namespace, uid, owners, labels and selectable
 * fields; the prefix scans rely on namespaced keys starting with the namespace and a slash. Every
 * public method takes mutex_, and the *_locked helpers expect it already held. Changes go through
 * write, rewrite_locked or erase_locked: each stamps a number taken from rv_, re-indexes the
 * object, and calls record, which feeds matching watches and a bounded history that continue
 * tokens and watch resumption are checked against. Deletion handles pod grace periods through a
 * pending terminations_ list drained by remove_terminated, finalizers, namespace and CRD cascades,
 * and owner-reference garbage collection; each pod's container logs are buffered and closed when
 * the pod goes.
 */
#include "api_server/store.h"

#include <algorithm>

#include <boost/json.hpp>

#include "api_server/ids.h"
#include "api_server/json_equality.h"
#include "api_server/json_text.h"
#include "api_server/object_defaults.h"
#include "api_server/time_text.h"

namespace test_api {
namespace json = boost::json;
namespace {

// Once a collection's history exceeds this many entries, record drops the oldest one and raises
// compacted to its rv, so resuming from an older version gets 410.
constexpr std::size_t history_limit = 100'000;
// Lines kept per container log; each line beyond this drops the oldest from the front.
constexpr std::size_t log_line_limit = 5'000;
// Ten years in seconds: 10 × 365 × 24 × 3600 = 315,360,000.
constexpr std::int64_t longest_grace_period = 10LL * 365 * 24 * 3600;

// The object with "kind" and "apiVersion" as its first members, in the order API servers write
// them, so that a list can leave both out of its items without parsing them again.
json::object with_type_first(json::object object, const ResourceType& type) {
  // A string kind or apiVersion in the body is kept; a missing or non-string one is replaced by
  // the resource type's.
  const auto text_or = [&](std::string_view key, const std::string& fallback) -> json::value {
    const auto* value = object.if_contains(key);
    return value != nullptr && value->is_string() ? *value : json::value(fallback);
  };
  // Built as a new object because boost::json::object keeps insertion order, so emplacing kind and
  // apiVersion first puts them at the front.
  json::object out(object.storage());
  out.reserve(object.size() + 2);
  out.emplace("kind", text_or("kind", type.kind));
  out.emplace("apiVersion", text_or("apiVersion", type.api_version()));
  // The input is taken by value, so its remaining members can be moved rather than copied.
  for (auto& member : object) {
    if (member.key() != "kind" && member.key() != "apiVersion") out.emplace(member.key(), std::move(member.value()));
  }
  return out;
}

// Replaces a missing or non-object metadata with an empty object, so callers can write into it
// without checks; this changes the object passed in.
json::object& metadata_of(json::object& object) {
  json::value& m = object["metadata"];
  if (!m.is_object()) m = json::object();
  return m.get_object();
}

// Walks a dot-separated path, e.g. "spec.names" finds "spec" and then "names" inside it; returns
// null when a segment is missing or an intermediate value is not an object. A key that itself
// contains a dot cannot be reached.
const json::value* find_path(const json::object& object, std::string_view dotted) {
  const json::object* node = &object;
  const json::value* value = nullptr;
  while (true) {
    const auto dot = dotted.find('.');
    auto it = node->find(dotted.substr(0, dot));
    if (it == node->end()) return nullptr;
    value = &it->value();
    if (dot == std::string_view::npos) return value;
    if (!value->is_object()) return nullptr;
    node = &value->get_object();
    dotted.remove_prefix(dot + 1);
  }
}

// Missing and non-string values both give "", so callers cannot tell them from an empty string.
std::string string_at(const json::object& object, std::string_view dotted) {
  const json::value* v = find_path(object, dotted);
  return v != nullptr && v->is_string() ? std::string(v->get_string()) : std::string();
}

// Renders one selectable field as text for field selectors. "source" is read from
// source.component. A missing spec.unschedulable or spec.hostNetwork reads as "false", so an
// object without it matches spec.hostNetwork=false; other missing fields, and doubles, arrays or
// objects, read as "".
std::string field_text(const json::object& object, const std::string& field) {
  const json::value* v = find_path(object, field == "source" ? "source.component" : field);
  if (v == nullptr) return field == "spec.unschedulable" || field == "spec.hostNetwork" ? "false" : "";
  if (v->is_string()) return std::string(v->get_string());
  if (v->is_bool()) return v->get_bool() ? "true" : "false";
  if (v->is_int64()) return std::to_string(v->get_int64());
  if (v->is_uint64()) return std::to_string(v->get_uint64());
  return "";
}

// An empty filter namespace matches every namespace; label and field selectors decide the rest.
template <class Index>
bool matches(const Filter& filter, const Index& index) {
  return (filter.ns.empty() || filter.ns == index.ns) && filter.labels.matches(index.labels) &&
         filter.fields.matches(index.fields);
}

// The type a watcher sees for a change, given whether it saw the object before and after.
const char* event_for(const std::string& type, bool before, bool after) {
  // DELETED and ADDED reach a watcher only if the object matched its filter. For a change, the
  // watcher's view decides: an object that starts matching is sent as ADDED, and one that stops
  // matching, e.g. after a label edit, is sent as DELETED carrying the new JSON.
  if (type == "DELETED") return after ? "DELETED" : nullptr;
  if (type == "ADDED") return after ? "ADDED" : nullptr;
  if (before && after) return "MODIFIED";
  if (after) return "ADDED";
  if (before) return "DELETED";
  return nullptr;
}

// Marks a CRD accepted and established at once: two True conditions stamped now, acceptedNames
// copied from spec.names, and storedVersions listing each spec.versions entry marked for storage.
void establish_definition(json::object& crd) {
  const std::string now = rfc3339(Clock::now());
  json::object status;
  json::array conditions;
  // NamesAccepted gets reason NoConflicts and Established gets InitialNamesAccepted, each with its
  // own message.
  for (const char* type : {"NamesAccepted", "Established"}) {
    conditions.push_back(json::object{{"type", type},
                                      {"status", "True"},
                                      {"lastTransitionTime", now},
                                      {"reason", type == std::string_view("Established") ? "InitialNamesAccepted" : "NoConflicts"},
                                      {"message", type == std::string_view("Established")
                                                      ? "the initial names have been accepted"
                                                      : "no conflicts found"}});
  }
  status["conditions"] = std::move(conditions);
  if (const json::value* names = find_path(crd, "spec.names")) status["acceptedNames"] = *names;
  json::array stored;
  if (const json::value* versions = find_path(crd, "spec.versions"); versions != nullptr && versions->is_array()) {
    for (const auto& v : versions->get_array()) {
      // Only entries whose storage is the boolean true and that carry a name are listed.
      if (v.is_object() && v.get_object().contains("storage") && v.get_object().at("storage") == true &&
          v.get_object().contains("name")) {
        stored.push_back(v.get_object().at("name"));
      }
    }
  }
  status["storedVersions"] = std::move(stored);
  crd["status"] = std::move(status);
}

bool is_definition(const TypePtr& type) {
  return type->group == "apiextensions.k8s.io" && type->plural == "customresourcedefinitions";
}

// Base64 of a small JSON object; list reads back only its rv and start members.
std::string continue_token(std::uint64_t rv, const std::string& start) {
  return base64_encode(json::serialize(json::object{{"v", "meta.k8s.io/v1"}, {"rv", rv}, {"start", start}}));
}

}  // namespace

Store::Store() = default;

// These lookups delegate to types_ under mutex_, since writing or removing a CRD changes types_.
TypePtr Store::resolve(std::string_view group, std::string_view version, std::string_view plural) const {
  std::lock_guard lock(mutex_);
  return types_.find(group, version, plural);
}

TypePtr Store::resolve_kind(std::string_view api_version, std::string_view kind) const {
  std::lock_guard lock(mutex_);
  return types_.find_kind(api_version, kind);
}

std::string Store::api_versions_json(std::string_view server_address) const {
  std::lock_guard lock(mutex_);
  return types_.api_versions_json(server_address);
}

std::string Store::group_list_json() const {
  std::lock_guard lock(mutex_);
  return types_.group_list_json();
}

std::optional<std::string> Store::group_json(std::string_view group) const {
  std::lock_guard lock(mutex_);
  return types_.group_json(group);
}

std::optional<std::string> Store::resource_list_json(std::string_view group, std::string_view version) const {
  std::lock_guard lock(mutex_);
  return types_.resource_list_json(group, version);
}

std::string Store::openapi_v2_json() const {
  std::lock_guard lock(mutex_);
  return types_.openapi_v2_json();
}

std::string Store::openapi_v3_index() const {
  std::lock_guard lock(mutex_);
  return types_.openapi_v3_index();
}

std::optional<std::string> Store::openapi_v3_document(std::string_view group, std::string_view version) const {
  std::lock_guard lock(mutex_);
  return types_.openapi_v3_document(group, version);
}

// Creates the collection on first use, keyed by storage_key, and keeps the first TypePtr it sees.
// get and list use find instead, so reads never create one.
Store::Collection& Store::collection(const TypePtr& type) {
  Collection& c = collections_[type->storage_key()];
  if (!c.type) c.type = type;
  return c;
}

// Builds the Index behind filters, uid counts and garbage collection; rv is left 0 for the caller
// to set. metadata.name and metadata.namespace become fields only when metadata is an object;
// non-string labels and owner references without a uid are skipped.
Store::Stored Store::index(const TypePtr& type, const json::object& object, Text text) const {
  auto index = std::make_shared<Index>();
  const json::value* meta = find_path(object, "metadata");
  index->fields.reserve(type->fields.size() + 2);
  if (meta != nullptr && meta->is_object()) {
    const auto& m = meta->get_object();
    index->ns = string_at(m, "namespace");
    index->uid = string_at(m, "uid");
    if (const json::value* refs = find_path(m, "ownerReferences"); refs != nullptr && refs->is_array()) {
      for (const auto& ref : refs->get_array()) {
        if (!ref.is_object()) continue;
        if (std::string uid = string_at(ref.get_object(), "uid"); !uid.empty()) index->owners.push_back(std::move(uid));
      }
    }
    if (const json::value* labels = find_path(m, "labels"); labels != nullptr && labels->is_object()) {
      index->labels.reserve(labels->get_object().size());
      for (const auto& [k, v] : labels->get_object()) {
        if (v.is_string()) index->labels.emplace_back(std::string(k), std::string(v.get_string()));
      }
    }
    index->fields.emplace_back("metadata.name", string_at(m, "name"));
    index->fields.emplace_back("metadata.namespace", index->ns);
  }
  for (const auto& f : type->fields) index->fields.emplace_back(f, field_text(object, f));
  return Stored{std::move(text), 0, std::move(index)};
}

// Keeps uids_ and owned_ as reference counts: the before index's uid and owners are decremented,
// the after index's incremented, and a count reaching 0 is erased. Empty keys are never counted.
// An update that keeps uid and owners leaves the counts unchanged.
void Store::track_locked(const Index* before, const Index* after) {
  const auto count = [](std::unordered_map<std::string, std::size_t>& counts, const std::string& key, bool add) {
    if (key.empty()) return;
    if (add) {
      ++counts[key];
    } else if (auto it = counts.find(key); it != counts.end() && --it->second == 0) {
      counts.erase(it);
    }
  };
  for (const auto* index : {before, after}) {
    if (index == nullptr) continue;
    count(uids_, index->uid, index == after);
    for (const auto& owner : index->owners) count(owned_, owner, index == after);
  }
}

// Must run before the map entry that old points at is replaced, because it reads old's index.
void Store::record(Collection& c, std::string type, const Stored& now, const Stored* old) {
  if (type == "DELETED") {
    // A deletion passes the removed object as now, so its uid and owner counts are dropped.
    track_locked(now.index.get(), nullptr);
  } else {
    track_locked(old != nullptr ? old->index.get() : nullptr, now.index.get());
  }
  // Both indexes are kept so a later replay in watch can work out the event type for each filter.
  HistoryEntry entry{now.rv, type, now.json, now.index, old != nullptr ? old->index : nullptr};
  std::erase_if(c.watches, [](const std::weak_ptr<Watch>& w) { return w.expired(); });
  for (const auto& weak : c.watches) {
    // A stream's thread lets go of its watch without this lock: it can end after the sweep above.
    auto w = weak.lock();
    if (!w) continue;
    const bool before = old != nullptr && matches(w->filter, *old->index);
    const bool after = matches(w->filter, *now.index);
    if (const char* seen = event_for(type, before, after)) w->events.push({seen, now.json});
  }
  c.history.push_back(std::move(entry));
  // E.g. the 100,001st entry evicts the oldest, and compacted becomes that evicted entry's rv.
  if (c.history.size() > history_limit) {
    c.compacted = c.history.front().rv;
    c.history.pop_front();
  }
}

// Create fails when the key exists and Update when it is missing. The mutation receives the
// current object parsed from its stored text, or null, and an error it returns ends the write
// before rv_ changes.
std::expected<Store::Written, ApiError> Store::write(const TypePtr& type, const std::string& ns, const std::string& name,
                                                     Mode mode, const Mutation& mutate) {
  std::lock_guard lock(mutex_);
  Collection& c = collection(type);
  const std::string key = key_of(ns, name);
  auto it = c.objects.find(key);
  if (mode == Mode::Create && it != c.objects.end()) return std::unexpected(ApiError::already_exists(type->group, type->plural, name));
  if (mode == Mode::Update && it == c.objects.end()) return std::unexpected(ApiError::not_found(type->group, type->plural, name));

  std::optional<json::object> current;
  // Parsed afresh, so the mutation can edit its copy without touching the stored text.
  if (it != c.objects.end()) current = parse_stored(*it->second.json).as_object();
  auto next = mutate(current ? &*current : nullptr);
  if (!next) return std::unexpected(next.error());
  json::object& object = *next;
  object = with_type_first(std::move(object), *type);
  {
    json::object& named = metadata_of(object);
    // Name and namespace come from the request path and override the body; cluster-scoped types
    // lose any namespace.
    named["name"] = name;
    if (type->namespaced) {
      named["namespace"] = ns;
    } else {
      named.erase("namespace");
    }
  }
  // After the name, as a Namespace's default label is its name, a generated one too; before the
  // metadata is held, as defaulting adds members to the object.
  set_defaults(object, *type, current ? &*current : nullptr);
  json::object& meta = metadata_of(object);
  if (current) {
    const json::object& old_meta = metadata_of(*current);
    // An update keeps the stored uid and creationTimestamp, whatever the body says.
    for (const char* key_name : {"uid", "creationTimestamp"}) {
      if (old_meta.contains(key_name)) meta[key_name] = old_meta.at(key_name);
    }
    // generation is kept only for objects with a spec: it starts from the stored value (1 when
    // missing or not an int64) and rises by one when spec was absent or differs. E.g. stored
    // generation 3 with replicas 2→3 gives 4; a label-only change stays at 3.
    if (object.contains("spec")) {
      std::int64_t generation = 1;
      if (old_meta.contains("generation") && old_meta.at("generation").is_int64()) {
        generation = old_meta.at("generation").get_int64();
      }
      const bool changed = !current->contains("spec") || !same_json(current->at("spec"), object.at("spec"));
      meta["generation"] = generation + (changed ? 1 : 0);
    }
  } else {
    // On create, a uid is generated unless given or the type is read-only; creationTimestamp and,
    // for objects with a spec, generation 1 are filled in when absent.
    if (!meta.contains("uid") && !type->read_only) meta["uid"] = new_uid();
    if (!meta.contains("creationTimestamp")) meta["creationTimestamp"] = rfc3339(Clock::now());
    if (object.contains("spec") && !meta.contains("generation")) meta["generation"] = 1;
  }
  const std::uint64_t rv = ++rv_;
  // Metrics are computed on request by their server and carry no version.
  if (!type->read_only) meta["resourceVersion"] = std::to_string(rv);

  // A CRD is registered with types_ before it is stored; a rejected one returns Invalid on spec,
  // and an accepted one gets its status before serialization so the stored text carries it.
  if (is_definition(type)) {
    if (auto error = types_.add_definition(object)) {
      return std::unexpected(ApiError::invalid(type->group, "CustomResourceDefinition", name, "spec", *error));
    }
    establish_definition(object);
  }

  auto text = std::make_shared<const std::string>(json::serialize(object));
  Stored stored = index(type, object, text);
  stored.rv = rv;

  // An object with a deletionTimestamp and no non-empty finalizers array is finished; e.g. an
  // update removing the last finalizer from an object being deleted removes it instead of storing
  // it. On create this check has no effect.
  const bool finished = meta.contains("deletionTimestamp") &&
                        (!meta.contains("finalizers") || !meta.at("finalizers").is_array() ||
                         meta.at("finalizers").get_array().empty());
  if (finished && it != c.objects.end()) {
    // Copied before the erase, which removes the map entry holding this index.
    const IndexPtr owner = it->second.index;
    erase_locked(type, c, it, text);
    collect_dependents_locked(*owner, Propagation::Background);
    return Written{text, false};
  }
  const bool created = it == c.objects.end();
  // Recorded before insert_or_assign, since old points at the entry that is replaced next.
  record(c, created ? "ADDED" : "MODIFIED", stored, created ? nullptr : &it->second);
  c.objects.insert_or_assign(key, std::move(stored));
  return Written{text, created};
}

// Sends DELETED carrying final_json at the current rv_ without incrementing it, so callers
// increment rv_ first. The iterator is invalid afterwards.
void Store::erase_locked(const TypePtr& type, Collection& c, std::map<std::string, Stored>::iterator it,
                         Text final_json) {
  // Copied because the map entry is erased at the end.
  Stored gone = it->second;
  gone.json = std::move(final_json);
  gone.rv = rv_;
  record(c, "DELETED", gone, nullptr);
  // Deleting a core pod also closes and drops its container logs.
  if (type->plural == "pods" && type->group.empty()) {
    const std::string* name = find_value(gone.index->fields, "metadata.name");
    close_logs_locked(gone.index->ns, name != nullptr ? *name : std::string());
  }
  c.objects.erase(it);
}

// batch/v1 jobs and core replicationcontrollers orphan their dependents by default; every other
// type deletes them in the background.
Store::Propagation Store::default_propagation(const ResourceType& type) {
  const bool job = type.group == "batch" && type.version == "v1" && type.plural == "jobs";
  const bool controller = type.group.empty() && type.plural == "replicationcontrollers";
  return job || controller ? Propagation::Orphan : Propagation::Background;
}

std::expected<Text, ApiError> Store::remove(const TypePtr& type, const std::string& ns, const std::string& name,
                                            const DeleteOptions& options) {
  // The wake callback is copied under the lock and run after it is released, so a callback that
  // calls back into the store does not run under mutex_.
  std::function<void()> wake;
  std::expected<Text, ApiError> removed;
  {
    std::lock_guard lock(mutex_);
    removed = remove_locked(type, ns, name, options);
    // Resetting the flag makes one change wake the callback once.
    if (std::exchange(terminations_changed_, false)) wake = termination_wake_;
  }
  if (wake) wake();
  return removed;
}

// Stores an edited object in place as MODIFIED with a new rv; unlike write it applies no defaults,
// generation or finished check.
Text Store::rewrite_locked(const TypePtr& type, Collection& c, std::map<std::string, Stored>::iterator it,
                           json::object object) {
  const std::uint64_t rv = ++rv_;
  metadata_of(object)["resourceVersion"] = std::to_string(rv);
  auto text = std::make_shared<const std::string>(json::serialize(object));
  Stored stored = index(type, object, text);
  stored.rv = rv;
  record(c, "MODIFIED", stored, &it->second);
  it->second = std::move(stored);
  return text;
}

// The pod strategy's CheckGracefulDelete and registry/rest BeforeDelete: a scheduled pod that
// has not finished gets deletionTimestamp = now + grace and stays until then; the grace period
// is the request's, else the pod's terminationGracePeriodSeconds (30 by API defaulting), a
// negative one counts as 1. A pod already terminating may only have its period shortened.
std::optional<Text> Store::terminate_pod_locked(const TypePtr& type, Collection& c,
                                                std::map<std::string, Stored>::iterator it, json::object& object,
                                                std::optional<std::int64_t> grace_period_seconds) {
  // Returns the text of a pod that stays terminating, or nullopt when the deletion goes ahead now.
  json::object& meta = metadata_of(object);
  // Bounded so that no period from a request overflows the clock.
  const auto bounded = [](std::int64_t seconds) { return std::clamp<std::int64_t>(seconds, 1, longest_grace_period); };
  // A zero request keeps meaning immediate deletion; other values are clamped, e.g. -5 becomes 1.
  if (grace_period_seconds && *grace_period_seconds != 0) grace_period_seconds = bounded(*grace_period_seconds);
  const auto pending = std::ranges::find(terminations_, it->second.index->uid, &Termination::uid);
  // For a pod already terminating: a stored period of 0 or less deletes now; a missing or not
  // shorter request returns the stored text with no new rv; a request of 0 deletes now.
  if (meta.contains("deletionTimestamp")) {
    const json::value* current = meta.if_contains("deletionGracePeriodSeconds");
    const std::int64_t period = current != nullptr && current->is_int64() ? current->get_int64() : 0;
    if (period <= 0) return std::nullopt;
    if (!grace_period_seconds || *grace_period_seconds >= period) return it->second.json;
    if (*grace_period_seconds == 0) return std::nullopt;
    // The end moves earlier by the difference; a period this server did not start counts from now.
    const Clock::time_point due = pending != terminations_.end()
                                      ? pending->due - std::chrono::seconds(bounded(period) - *grace_period_seconds)
                                      : Clock::now() + std::chrono::seconds(*grace_period_seconds);
    meta["deletionTimestamp"] = rfc3339(due);
    meta["deletionGracePeriodSeconds"] = *grace_period_seconds;
    if (pending != terminations_.end()) {
      pending->due = due;
    } else {
      terminations_.push_back({type, it->second.index->ns, string_at(meta, "name"), it->second.index->uid, due});
    }
    // Tells remove and remove_terminated to run the wake callback so the next due time is
    // rescheduled.
    terminations_changed_ = true;
    return rewrite_locked(type, c, it, std::move(object));
  }
  // The period is the request's, else the pod's own terminationGracePeriodSeconds, else 30.
  std::int64_t period = 30;
  if (grace_period_seconds) {
    period = *grace_period_seconds;
  } else if (const json::value* spec = find_path(object, "spec.terminationGracePeriodSeconds");
             spec != nullptr && spec->is_int64()) {
    period = spec->get_int64();
  }
  const std::string phase = string_at(object, "status.phase");
  // An unscheduled pod, or one that has succeeded or failed, is deleted at once.
  if (string_at(object, "spec.nodeName").empty() || phase == "Succeeded" || phase == "Failed") period = 0;
  if (period == 0) return std::nullopt;
  // E.g. a spec period of -1 becomes 1 second.
  period = bounded(period);
  const Clock::time_point due = Clock::now() + std::chrono::seconds(period);
  meta["deletionTimestamp"] = rfc3339(due);
  meta["deletionGracePeriodSeconds"] = period;
  terminations_.push_back({type, it->second.index->ns, string_at(meta, "name"), it->second.index->uid, due});
  terminations_changed_ = true;
  return rewrite_locked(type, c, it, std::move(object));
}

std::expected<Text, ApiError> Store::remove_locked(const TypePtr& type, const std::string& ns, const std::string& name,
                                                   const DeleteOptions& options) {
  Collection& c = collection(type);
  auto it = c.objects.find(key_of(ns, name));
  if (it == c.objects.end()) return std::unexpected(ApiError::not_found(type->group, type->plural, name));
  json::object object = parse_stored(*it->second.json).as_object();
  json::object& meta = metadata_of(object);
  // Preconditions compare against the stored uid and resourceVersion text; a failure leaves the
  // object untouched.
  const std::string rv_text = string_at(meta, "resourceVersion");
  const Preconditions& preconditions = options.preconditions;
  if (!preconditions.uid.empty() && preconditions.uid != it->second.index->uid) {
    return std::unexpected(
        ApiError::delete_uid_precondition_failed(type->group, type->kind, name, preconditions.uid, it->second.index->uid));
  }
  if (!preconditions.resource_version.empty() && preconditions.resource_version != rv_text) {
    return std::unexpected(ApiError::delete_resource_version_precondition_failed(type->group, type->kind, name,
                                                                                 preconditions.resource_version, rv_text));
  }

  // Pods first go through their grace period; when deletion proceeds now, any pending termination
  // for this uid is dropped so remove_terminated does not act on it again.
  if (type->plural == "pods" && type->group.empty()) {
    if (auto terminating = terminate_pod_locked(type, c, it, object, options.grace_period_seconds)) return *terminating;
    std::erase_if(terminations_, [&](const Termination& t) { return t.uid == it->second.index->uid; });
  }

  const bool has_finalizers =
      meta.contains("finalizers") && meta.at("finalizers").is_array() && !meta.at("finalizers").get_array().empty();
  // With finalizers, the first delete stamps deletionTimestamp with grace 0 and keeps the object;
  // repeated deletes return the stored text unchanged. The object goes only when a write empties
  // its finalizers, through write's finished check.
  if (has_finalizers) {
    if (meta.contains("deletionTimestamp")) return it->second.json;
    meta["deletionTimestamp"] = rfc3339(Clock::now());
    meta["deletionGracePeriodSeconds"] = 0;
    return rewrite_locked(type, c, it, std::move(object));
  }

  const IndexPtr owner = it->second.index;
  const Propagation propagation = options.propagation.value_or(default_propagation(*type));
  // The garbage collector works after the owner is gone; orphaning and foreground deletion
  // hold the owner (its "orphan" or "foregroundDeletion" finalizer) until the dependents are
  // done with, so they come first here. Foreground is approximated by deleting the dependents
  // in the background before the owner, without waiting for their own grace periods.
  if (propagation != Propagation::Background) {
    collect_dependents_locked(*owner, propagation);
    // Removing dependents can cascade back and erase this object; a missing entry, or one
    // recreated under the same name with another uid, is reported not found.
    it = c.objects.find(key_of(ns, name));
    if (it == c.objects.end() || it->second.index->uid != owner->uid) {
      return std::unexpected(ApiError::not_found(type->group, type->plural, name));
    }
  }

  // Deleting a namespace erases every namespaced object whose key starts with its name and a
  // slash, each with its own rv and DELETED event, skipping their grace periods, finalizers and
  // dependents.
  if (type->plural == "namespaces" && type->group.empty()) {
    for (auto& [key, other] : collections_) {
      if (!other.type || !other.type->namespaced) continue;
      const std::string prefix = name + "/";
      for (auto o = other.objects.lower_bound(prefix); o != other.objects.end() && o->first.starts_with(prefix);) {
        ++rv_;
        // Taken before the erase, which invalidates o.
        auto next = std::next(o);
        erase_locked(other.type, other, o, o->second.json);
        o = next;
      }
    }
  }
  if (is_definition(type)) {
    // remove_definition returns the storage keys of the definition's custom resource collections;
    // every object in them is erased one by one.
    for (const auto& key : types_.remove_definition(name)) {
      auto found = collections_.find(key);
      if (found == collections_.end()) continue;
      Collection& custom = found->second;
      while (!custom.objects.empty()) {
        ++rv_;
        erase_locked(custom.type, custom, custom.objects.begin(), custom.objects.begin()->second.json);
      }
    }
  }
  // Reparsed and given a new rv, so the owner's DELETED event comes after every cascaded event.
  json::object last = parse_stored(*it->second.json).as_object();
  const std::uint64_t rv = ++rv_;
  metadata_of(last)["resourceVersion"] = std::to_string(rv);
  auto text = std::make_shared<const std::string>(json::serialize(last));
  erase_locked(type, c, c.objects.find(key_of(ns, name)), text);
  // In the background mode dependents are collected only after the owner is gone.
  if (propagation == Propagation::Background) collect_dependents_locked(*owner, propagation);
  return text;
}

void Store::collect_dependents_locked(const Index& owner, Propagation propagation) {
  // Nothing to do when the owner has no uid or nothing counts it as an owner in owned_. Dependents
  // are gathered first and handled afterwards because removing them changes the maps being
  // scanned.
  if (owner.uid.empty() || !owned_.contains(owner.uid)) return;
  struct Dependent {
    TypePtr type;
    std::string ns;
    std::string name;
    std::string uid;
  };
  std::vector<Dependent> dependents;
  for (auto& [key, c] : collections_) {
    for (const auto& [object_key, stored] : c.objects) {
      const Index& index = *stored.index;
      // A namespaced owner owns objects of its own namespace only.
      if (!owner.ns.empty() && index.ns != owner.ns) continue;
      if (std::ranges::find(index.owners, owner.uid) == index.owners.end()) continue;
      const std::string* name = find_value(index.fields, "metadata.name");
      dependents.push_back({c.type, index.ns, name != nullptr ? *name : std::string(), index.uid});
    }
  }
  for (const auto& d : dependents) {
    Collection& c = collection(d.type);
    auto it = c.objects.find(key_of(d.ns, d.name));
    // Skipped when an earlier removal in this loop already erased or replaced the dependent.
    if (it == c.objects.end() || it->second.index->uid != d.uid) continue;
    const auto& owners = it->second.index->owners;
    // Another owner still holds the dependent if its uid is still counted in uids_.
    const bool owned_elsewhere = std::ranges::any_of(
        owners, [&](const std::string& other) { return other != owner.uid && uids_.contains(other); });
    if (propagation != Propagation::Orphan && !owned_elsewhere) {
      (void)remove_locked(d.type, d.ns, d.name, DeleteOptions{{d.uid, {}}, std::nullopt, Propagation::Background});
      continue;
    }
    // When orphaning, or when another owner remains, only this owner's references are removed, and
    // ownerReferences goes when none remain; e.g. references to A and B with owner A leave only B.
    json::object object = parse_stored(*it->second.json).as_object();
    json::object& meta = metadata_of(object);
    json::array kept;
    for (const auto& ref : meta.at("ownerReferences").as_array()) {
      if (!ref.is_object() || string_at(ref.get_object(), "uid") != owner.uid) kept.push_back(ref);
    }
    if (kept.empty()) {
      meta.erase("ownerReferences");
    } else {
      meta["ownerReferences"] = std::move(kept);
    }
    rewrite_locked(d.type, c, it, std::move(object));
  }
}

// Due entries are taken out first, then each pod is removed with grace 0 and a uid precondition,
// so a pod recreated under the same name is left alone; finalizers can still keep it.
void Store::remove_terminated(Clock::time_point now) {
  std::function<void()> wake;
  {
    std::lock_guard lock(mutex_);
    std::vector<Termination> due;
    std::erase_if(terminations_, [&](const Termination& t) {
      if (t.due > now) return false;
      due.push_back(t);
      return true;
    });
    // The kubelet deletes the pod with grace period 0 once its containers have stopped.
    for (const auto& t : due) {
      (void)remove_locked(t.type, t.ns, t.name, DeleteOptions{{t.uid, {}}, 0, std::nullopt});
    }
    if (std::exchange(terminations_changed_, false)) wake = termination_wake_;
  }
  if (wake) wake();
}

std::optional<Clock::time_point> Store::next_termination() const {
  std::lock_guard lock(mutex_);
  if (terminations_.empty()) return std::nullopt;
  // The earliest due time, for scheduling the next remove_terminated call.
  return std::ranges::min(terminations_, {}, &Termination::due).due;
}

void Store::set_termination_wake(std::function<void()> wake) {
  std::lock_guard lock(mutex_);
  // Run outside mutex_ after remove or remove_terminated changes terminations_.
  termination_wake_ = std::move(wake);
}

// An unknown collection or key gives NotFound; nothing is created.
std::expected<Text, ApiError> Store::get(const TypePtr& type, const std::string& ns, const std::string& name) const {
  std::lock_guard lock(mutex_);
  auto c = collections_.find(type->storage_key());
  if (c != collections_.end()) {
    auto it = c->second.objects.find(key_of(ns, name));
    if (it != c->second.objects.end()) return it->second.json;
  }
  return std::unexpected(ApiError::not_found(type->group, type->plural, name));
}

std::expected<Store::ListResult, ApiError> Store::list(const TypePtr& type, const Filter& filter, std::size_t limit,
                                                       std::string_view token) const {
  std::lock_guard lock(mutex_);
  ListResult result;
  // Without a token the page reports the current rv_.
  result.resource_version = rv_;
  auto found = collections_.find(type->storage_key());
  const std::string prefix = filter.ns.empty() ? std::string() : filter.ns + "/";
  std::string start = prefix;
  // An unparseable token, or one without a numeric rv and a string start, gives 400.
  if (!token.empty()) {
    json::value decoded;
    boost::system::error_code ec;
    decoded = json::parse(base64_decode(token), ec);
    const json::value* rv = decoded.is_object() ? find_path(decoded.get_object(), "rv") : nullptr;
    const json::value* from = decoded.is_object() ? find_path(decoded.get_object(), "start") : nullptr;
    if (ec || rv == nullptr || !rv->is_number() || from == nullptr || !from->is_string()) {
      return std::unexpected(ApiError::bad_request("continue key is not valid: the continue token is malformed"));
    }
    const std::uint64_t token_rv = rv->to_number<std::uint64_t>();
    // A token older than the collection's compacted version gives 410; an absent collection is not
    // checked.
    if (found != collections_.end() && token_rv < found->second.compacted) {
      return std::unexpected(ApiError{
          410, "Expired",
          "The provided continue parameter is too old to display a consistent list result. You can start a new "
          "list without the continue parameter, or use the continue token in this response to retrieve the "
          "remainder of the results. Continuing with the provided token results in an inconsistent list - objects "
          "that were created, modified, or deleted between the time the first chunk was returned and now may show "
          "up in the list."});
    }
    // Later pages report the token's version, so all pages share the first page's number, though
    // items come from the current state.
    result.resource_version = token_rv;
    // The later of the namespace prefix and the token's start wins, e.g. namespace "b" with start
    // "a/x" begins at "b/".
    start = std::max(start, std::string(from->get_string()));
  }
  if (found == collections_.end()) return result;
  const auto& objects = found->second.objects;
  std::uint64_t remaining = 0;
  std::string last;
  for (auto it = objects.lower_bound(start); it != objects.end(); ++it) {
    if (!prefix.empty() && !it->first.starts_with(prefix)) break;
    const Stored& s = it->second;
    if (!matches(filter, *s.index)) continue;
    // Past the limit, matching items are still counted, not added, to fill remaining.
    if (limit > 0 && result.items.size() >= limit) {
      ++remaining;
      continue;
    }
    result.items.push_back(s.json);
    last = it->first;
  }
  if (remaining > 0) {
    // The last key plus a NUL is the smallest string after it, so the next page starts just past
    // it: "ns/a" gives "ns/a\0", which skips "ns/a" but still precedes "ns/a0" and "ns/aa".
    result.next = continue_token(result.resource_version, last + std::string(1, '\0'));
    // The remaining count is reported only when no label or field selector is in use.
    if (filter.labels.empty() && filter.fields.empty()) result.remaining = remaining;
  }
  return result;
}

// With a version, history entries after it are replayed with event types worked out for this
// filter, e.g. from 5 replays 6 and later; without one, each matching object is sent as ADDED.
// Registration happens under the same lock, so no change falls between replay and registration.
std::shared_ptr<Watch> Store::watch(const TypePtr& type, Filter filter, std::optional<std::uint64_t> from) {
  std::lock_guard lock(mutex_);
  Collection& c = collection(type);
  auto w = std::make_shared<Watch>();
  w->filter = std::move(filter);
  if (from) {
    // kube-apiserver's watch cache starts the stream (200) and sends the 410 as its one ERROR
    // event: "too old resource version".
    if (*from < c.compacted) {
      const ApiError expired{410, "Expired",
                             "too old resource version: " + std::to_string(*from) + " (" +
                                 std::to_string(c.compacted) + ")"};
      // Returned already ended and never registered, so it receives no later events.
      w->end_with(std::make_shared<const std::string>(expired.to_json()));
      return w;
    }
    for (const auto& e : c.history) {
      if (e.rv <= *from) continue;
      const bool before = e.old != nullptr && matches(w->filter, *e.old);
      const bool after = matches(w->filter, *e.now);
      if (const char* seen = event_for(e.type, before, after)) w->events.push({seen, e.json});
    }
  } else {
    const std::string prefix = w->filter.ns.empty() ? std::string() : w->filter.ns + "/";
    for (auto it = c.objects.lower_bound(prefix); it != c.objects.end(); ++it) {
      if (!prefix.empty() && !it->first.starts_with(prefix)) break;
      if (matches(w->filter, *it->second.index)) {
        w->events.push({"ADDED", it->second.json});
      }
    }
  }
  c.watches.push_back(w);
  return w;
}

// With an error text each live watch ends with it; otherwise its events simply close. The lists
// are cleared, so later changes reach none of these watches.
void Store::close_watches(Text error) {
  std::lock_guard lock(mutex_);
  for (auto& [key, c] : collections_) {
    for (const auto& weak : c.watches) {
      auto w = weak.lock();
      if (!w) continue;
      if (error) {
        w->end_with(error);
      } else {
        w->events.close();
      }
    }
    c.watches.clear();
  }
}

// Counts live watches whose event mailbox is still open.
int Store::open_watches() const {
  std::lock_guard lock(mutex_);
  int count = 0;
  for (const auto& [key, c] : collections_) {
    for (const auto& weak : c.watches) {
      if (auto w = weak.lock(); w && !w->events.closed()) ++count;
    }
  }
  return count;
}

void Store::note_bookmark(std::uint64_t resource_version) {
  std::lock_guard lock(mutex_);
  // Keeps the highest version noted; lower ones are ignored.
  bookmarked_ = std::max(bookmarked_, resource_version);
}

std::uint64_t Store::bookmarked_version() const {
  std::lock_guard lock(mutex_);
  return bookmarked_;
}

std::uint64_t Store::resource_version() const {
  std::lock_guard lock(mutex_);
  return rv_;
}

// Drops all history and sets compacted to rv_, so any earlier watch version or continue token now
// gets 410.
void Store::expire_resource_versions() {
  std::lock_guard lock(mutex_);
  for (auto& [key, c] : collections_) {
    c.history.clear();
    c.compacted = rv_;
  }
}

void Store::append_log(const std::string& ns, const std::string& pod, const std::string& container, LogLine line) {
  std::lock_guard lock(mutex_);
  // The log is created on first append, whether or not the pod exists.
  ContainerLog& log = logs_[ns + "/" + pod + "/" + container];
  std::erase_if(log.followers, [](const auto& w) { return w.expired(); });
  for (const auto& weak : log.followers) {
    // Followers get the line before it is buffered; expired ones are swept first.
    if (auto f = weak.lock()) f->push(line);
  }
  log.lines.push_back(std::move(line));
  if (log.lines.size() > log_line_limit) log.lines.pop_front();
}

// Copies the buffered lines; with follow, a Mailbox is registered that receives later lines until
// close_logs_locked closes it. Only a weak reference is kept, so dropping the follower
// unsubscribes it.
Store::Logs Store::logs(const std::string& ns, const std::string& pod, const std::string& container, bool follow) {
  std::lock_guard lock(mutex_);
  ContainerLog& log = logs_[ns + "/" + pod + "/" + container];
  Logs out;
  out.lines.assign(log.lines.begin(), log.lines.end());
  if (follow) {
    out.follower = std::make_shared<Mailbox<LogLine>>();
    log.followers.push_back(out.follower);
  }
  return out;
}

void Store::close_logs_locked(const std::string& ns, const std::string& pod) {
  // The trailing slash keeps pod "web" from matching "web2": "default/web/app" is removed,
  // "default/web2/app" is not.
  const std::string prefix = ns + "/" + pod + "/";
  for (auto it = logs_.lower_bound(prefix); it != logs_.end() && it->first.starts_with(prefix);) {
    for (const auto& weak : it->second.followers) {
      if (auto f = weak.lock()) f->close();
    }
    it = logs_.erase(it);
  }
}

}  // namespace test_api
