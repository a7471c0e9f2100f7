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

// A diagnostic object whose messages (errors only) are appended to `sink`.
inline FyDiag make_collecting_diag(std::string* sink) {
  fy_diag_cfg cfg;
  fy_diag_cfg_default(&cfg);
  cfg.fp = nullptr;
  cfg.output_fn = [](fy_diag*, void* user, const char* buf, size_t len) {
    auto* out = static_cast<std::string*>(user);
    // Keep the first message only and bound it: it is shown to the user.
    if (out->empty()) out->assign(buf, len < 512 ? len : 512);
  };
  cfg.user = sink;
  cfg.level = FYET_ERROR;
  cfg.colorize = false;
  cfg.show_source = false;
  cfg.show_position = true;
  cfg.show_type = false;
  cfg.show_module = false;
  return FyDiag(fy_diag_create(&cfg));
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
