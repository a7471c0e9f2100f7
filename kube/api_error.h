#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kube {

enum class ErrorKind {
  Connect,      // name lookup, TCP connect, a dropped connection
  Tls,          // handshake or certificate verification
  Proxy,        // the proxy refused or broke the tunnel
  Timeout,      // connect or read time-out
  Credentials,  // token file or exec plugin failed
  Status,       // the API server answered with an error status
  Protocol,     // an answer we cannot read
};

// One entry of a Status's details.causes: which field a refusal is about and why.
struct StatusCause {
  std::string reason;  // "FieldValueInvalid", "FieldValueRequired" …
  std::string message;
  std::string field;   // "spec.replicas", "metadata.uid", "patch" (the whole patched object)
  friend bool operator==(const StatusCause&, const StatusCause&) = default;
};

// A failed request. For ErrorKind::Status, `code`, `reason`, `message` and `causes` come from
// the server's Status object (or its HTTP status line when the body is not one). No field ever
// holds a token, key, password or exec plugin output, nor a value the server quoted from the
// object (see status_values.h).
struct ApiError {
  ErrorKind kind = ErrorKind::Protocol;
  int code = 0;
  std::string reason;
  std::string message;
  // The answer's Retry-After (429, 503): how long the server asks the client to wait.
  std::optional<std::chrono::seconds> retry_after = std::nullopt;
  std::vector<StatusCause> causes = {};

  // Display text: "NotFound (404): pods \"x\" not found" or the transport failure's message.
  std::string text() const;
  // Every field, for log lines.
  std::string debug_text() const;
};

std::string_view error_kind_name(ErrorKind kind);

// A Retry-After header's wait in seconds; absent for its date form or a value out of reason.
std::optional<std::chrono::seconds> retry_after_seconds(std::string_view header);

// The error of a non-success answer, read from its body when it is a Status object.
ApiError status_error(int http_code, std::string_view http_reason, std::string_view body);

}  // namespace kube
