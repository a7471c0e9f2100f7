#include "kube/api_error.h"

#include <charconv>

#include <simdjson.h>

#include <fmt/format.h>

#include "kube/status_values.h"

namespace kube {
namespace {

constexpr std::size_t MAX_MESSAGE = 4096;
constexpr std::size_t MAX_CAUSES = 32;
constexpr std::size_t MAX_CAUSE_TEXT = 1024;

std::string bounded(std::string_view text, std::size_t limit = MAX_MESSAGE) {
  if (text.size() <= limit) {
    return std::string(text);
  }
  return std::string(text.substr(0, limit)) + "…";
}

template <typename T, typename Result>
T or_default(Result&& result) {
  T value{};
  if (std::forward<Result>(result).get(value) != simdjson::SUCCESS) {
    return T{};
  }
  return value;
}

// details.causes: at most MAX_CAUSES, each text bounded, the quoted values cut out first.
std::vector<StatusCause> causes_of(simdjson::ondemand::value details) {
  std::vector<StatusCause> causes;
  simdjson::ondemand::array list;
  if (details["causes"].get_array().get(list) != simdjson::SUCCESS) {
    return causes;
  }
  for (auto item : list) {
    simdjson::ondemand::object cause;
    if (causes.size() == MAX_CAUSES || item.get_object().get(cause) != simdjson::SUCCESS) {
      break;
    }
    StatusCause read;
    for (auto field : cause) {
      std::string_view key;
      if (field.unescaped_key().get(key) != simdjson::SUCCESS) {
        break;
      }
      const auto text = or_default<std::string_view>(field.value().get_string());
      if (key == "reason") {
        read.reason = bounded(text, MAX_CAUSE_TEXT);
      } else if (key == "message") {
        read.message = bounded(without_values(text), MAX_CAUSE_TEXT);
      } else if (key == "field") {
        read.field = bounded(text, MAX_CAUSE_TEXT);
      }
    }
    causes.push_back(std::move(read));
  }
  return causes;
}

}  // namespace

std::string_view error_kind_name(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::Connect:
      return "Connect";
    case ErrorKind::Tls:
      return "Tls";
    case ErrorKind::Proxy:
      return "Proxy";
    case ErrorKind::Timeout:
      return "Timeout";
    case ErrorKind::Credentials:
      return "Credentials";
    case ErrorKind::Status:
      return "Status";
    case ErrorKind::Protocol:
      return "Protocol";
  }
  return "Unknown";
}

std::string ApiError::text() const {
  if (kind != ErrorKind::Status) {
    return message;
  }
  if (message.empty()) {
    return fmt::format("{} ({})", reason, code);
  }
  return fmt::format("{} ({}): {}", reason, code, message);
}

std::string ApiError::debug_text() const {
  return fmt::format("ApiError {{ kind: {}, code: {}, reason: \"{}\", message: \"{}\" }}", error_kind_name(kind),
                     code, reason, message);
}

std::optional<std::chrono::seconds> retry_after_seconds(std::string_view header) {
  constexpr unsigned MAX_SECONDS = 24 * 3600;
  unsigned seconds = 0;
  const auto [end, ec] = std::from_chars(header.data(), header.data() + header.size(), seconds);
  if (header.empty() || ec != std::errc{} || end != header.data() + header.size() || seconds > MAX_SECONDS) {
    return std::nullopt;
  }
  return std::chrono::seconds(seconds);
}

ApiError status_error(int http_code, std::string_view http_reason, std::string_view body) {
  ApiError error{ErrorKind::Status, http_code, std::string(http_reason), {}};
  simdjson::ondemand::parser parser;
  const simdjson::padded_string padded(body);
  simdjson::ondemand::document document;
  if (parser.iterate(padded).get(document) == simdjson::SUCCESS) {
    simdjson::ondemand::object object;
    if (document.get_object().get(object) == simdjson::SUCCESS) {
      std::string_view kind;
      std::string_view reason;
      std::string_view message;
      int64_t code = 0;
      bool is_status = false;
      std::vector<StatusCause> causes;
      for (auto field : object) {
        std::string_view key;
        if (field.unescaped_key().get(key) != simdjson::SUCCESS) {
          break;
        }
        if (key == "kind" && field.value().get_string().get(kind) == simdjson::SUCCESS) {
          is_status = kind == "Status";
        } else if (key == "reason") {
          reason = or_default<std::string_view>(field.value().get_string());
        } else if (key == "message") {
          message = or_default<std::string_view>(field.value().get_string());
        } else if (key == "code") {
          code = or_default<int64_t>(field.value().get_int64());
        } else if (key == "details") {
          simdjson::ondemand::value details;
          if (field.value().get(details) == simdjson::SUCCESS) {
            causes = causes_of(details);
          }
        }
      }
      if (is_status) {
        if (!reason.empty()) {
          error.reason = bounded(reason);
        }
        error.message = bounded(without_values(message));
        error.causes = std::move(causes);
        if (code >= 100 && code <= 599) {
          error.code = static_cast<int>(code);
        }
        return error;
      }
    }
  }
  if (error.reason.empty()) {
    error.reason = "Error";
  }
  error.message = fmt::format("the server answered {} without a Status", http_code);
  return error;
}

}  // namespace kube
