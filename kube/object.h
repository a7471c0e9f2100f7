#pragma once

// A received Kubernetes object: an immutable parsed JSON document, shared read-only
// between copies, with typed and checked accessors for the fields the program reads.
// A copy shares the document; nothing can change it, so a copy behaves as a deep copy.

#include <chrono>
#include <cstddef>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kube/object_value.h"

namespace kube {

// A JSON text that could not be read. The message is the reader's and never quotes
// the input.
struct JsonError {
  std::string message;
};

class Object {
 public:
  // An object with no document: every accessor reads as absent.
  Object() = default;

  // Parses a JSON text into a new document of its own. Any text is accepted or refused
  // with an error; nothing throws.
  static std::expected<Object, JsonError> parse(std::string_view json);
  // A new document holding a copy of `value`, which may live in a reused parse buffer.
  static Object copy_of(const Value& value);
  // A view of `part` (which must lie inside this object's document) that keeps the
  // document alive: containers and statuses handed out of a pod.
  Object share(const Value& part) const;

  const Value& value() const noexcept { return root_; }
  bool exists() const noexcept { return root_.exists(); }
  Value operator[](std::string_view key) const noexcept { return root_[key]; }

  // Type information and metadata.
  std::optional<std::string_view> api_version() const noexcept { return root_["apiVersion"].string(); }
  std::optional<std::string_view> kind() const noexcept { return root_["kind"].string(); }
  Value metadata() const noexcept { return root_["metadata"]; }
  std::string_view name() const noexcept { return metadata()["name"].string_or(""); }
  std::optional<std::string_view> namespace_() const noexcept { return metadata()["namespace"].string(); }
  std::string_view uid() const noexcept { return metadata()["uid"].string_or(""); }
  Value spec() const noexcept { return root_["spec"]; }
  Value status() const noexcept { return root_["status"]; }

  std::string to_json() const { return root_.to_json(); }

 private:
  struct Document;
  Object(std::shared_ptr<const Document> document, Value root) : document_(std::move(document)), root_(root) {}

  std::shared_ptr<const Document> document_;
  Value root_;
};

// Parses list pages and watch events with buffers that are reused from one text to the
// next: the backend keeps one per stream. A Value it returns is valid until the next
// parse or the parser's end.
class JsonParser {
 public:
  JsonParser();
  ~JsonParser();
  JsonParser(JsonParser&&) noexcept;
  JsonParser& operator=(JsonParser&&) noexcept;

  std::expected<Value, JsonError> parse(std::string_view json);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kube
