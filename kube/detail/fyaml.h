#pragma once

// Private to kube/yaml_*.cpp: owning handles of libfyaml objects and a diagnostic sink
// that collects messages instead of printing them.

#include <memory>
#include <string>

#include <libfyaml.h>

namespace kube::detail {

struct FyDiagDeleter {
  void operator()(fy_diag* d) const noexcept { fy_diag_destroy(d); }
};
struct FyParserDeleter {
  void operator()(fy_parser* p) const noexcept { fy_parser_destroy(p); }
};
struct FyEmitterDeleter {
  void operator()(fy_emitter* e) const noexcept { fy_emitter_destroy(e); }
};

using FyDiag = std::unique_ptr<fy_diag, FyDiagDeleter>;
using FyParser = std::unique_ptr<fy_parser, FyParserDeleter>;
using FyEmitter = std::unique_ptr<fy_emitter, FyEmitterDeleter>;

// A diagnostic object that keeps errors instead of printing them. Collecting also keeps
// libfyaml 0.7 from drawing the error's source line, which crashes on some long lines.
inline FyDiag make_collecting_diag() {
  fy_diag_cfg cfg;
  fy_diag_cfg_default(&cfg);
  cfg.fp = nullptr;
  cfg.output_fn = [](fy_diag*, void*, const char*, size_t) {};
  cfg.level = FYET_ERROR;
  cfg.colorize = false;
  FyDiag diag(fy_diag_create(&cfg));
  if (diag) fy_diag_set_collect_errors(diag.get(), true);
  return diag;
}

// The first collected error as "line:column: message" (both counted from 1), bounded (it is shown to the user);
// empty when there is none.
inline std::string first_error(fy_diag* diag) {
  void* iterator = nullptr;
  const fy_diag_error* error = diag ? fy_diag_errors_iterate(diag, &iterator) : nullptr;
  if (error == nullptr || error->msg == nullptr) return {};
  std::string text = std::to_string(error->line) + ":" + std::to_string(error->column) + ": " + error->msg;
  if (text.size() > 512) text.resize(512);
  return text;
}

// An event that the parser handed out, returned to it on destruction.
class FyParsedEvent {
 public:
  FyParsedEvent(fy_parser* parser, fy_event* event) noexcept : parser_(parser), event_(event) {}
  ~FyParsedEvent() {
    if (event_) fy_parser_event_free(parser_, event_);
  }
  FyParsedEvent(const FyParsedEvent&) = delete;
  FyParsedEvent& operator=(const FyParsedEvent&) = delete;
  fy_event* get() const noexcept { return event_; }
  explicit operator bool() const noexcept { return event_ != nullptr; }
  fy_event* operator->() const noexcept { return event_; }

 private:
  fy_parser* parser_;
  fy_event* event_;
};

}  // namespace kube::detail
