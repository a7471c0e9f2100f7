#include "app/elements/tiles/container_tiles.h"

#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

#include "app/elements/tiles/tile_values.h"
#include "background/common/duration.h"
#include "background/row_set/entities/pod_status.h"
#include "kube/object_fields.h"
#include "kube/yaml.h"

namespace elements::tiles {

namespace {

using values::lines_text;
using values::text;

std::string ready_text(const kube::Value& status) {
  std::string out;
  if (status["started"].boolean().value_or(false)) out += "Started";
  if (status["ready"].boolean().value_or(false)) out += " Ready";
  return out;
}

std::string restart_reason(const kube::Value& status) {
  const auto terminated = status["lastState"]["terminated"];
  const auto reason = terminated["reason"].string();
  if (!reason) return {};
  std::string out(*reason);
  if (const auto code = terminated["exitCode"].int64()) out += " (exit code: " + std::to_string(*code) + ")";
  return out;
}

std::string started_at(const kube::Value& status, kube::Time now) {
  const auto started = kube::time_field(status["state"]["running"]["startedAt"]);
  if (!started) return {};
  return common::duration::FormattedDuration(now - *started).to_string();
}

// The lines of the probe as YAML with the API's field names; none for an absent probe or one
// the writer refuses.
std::vector<std::string> probe_lines(const kube::Value& probe) {
  if (!probe.is_object()) return {};
  const auto yaml = kube::yaml::write(probe, kube::yaml::Form::Metadata);
  if (!yaml) return {};
  std::vector<std::string> lines;
  for (const auto line : std::views::split(std::string_view(*yaml), '\n')) lines.emplace_back(line.begin(), line.end());
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

}  // namespace

TileContents from_container(std::span<const TileKind> codes, const kube::Value& container, const kube::Value& status,
                            kube::Time now) {
  return values::collect(codes, [&](TileKind code) -> std::optional<TileTypeView> {
    switch (code) {
      case TileKind::ContainerCurrentState: {
        auto state = row_set::entities::pod::container_state(status["state"]);
        auto word = state.text();
        return TileTypeView{TileTypeView::State{std::move(state), "Current state", std::move(word)}};
      }
      case TileKind::ContainerState: return text("State", ready_text(status));
      // A container the pod reports no status for has not restarted yet.
      case TileKind::ContainerRestarts: return text("Restarts", values::integer_or(status["restartCount"], "0"));
      case TileKind::ContainerRestartReason: return text("Restart Reason", restart_reason(status));
      case TileKind::ContainerStartedAt: return text("Started At", started_at(status, now));
      case TileKind::LivenessProbe: return lines_text("Liveness probe", probe_lines(container["livenessProbe"]));
      case TileKind::ReadinessProbe: return lines_text("Readiness probe", probe_lines(container["readinessProbe"]));
      case TileKind::StartupProbe: return lines_text("Startup probe", probe_lines(container["startupProbe"]));
      default: return std::nullopt;
    }
  });
}

}  // namespace elements::tiles
