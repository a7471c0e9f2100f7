#include "app/elements/tiles/node_tiles.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/elements/tiles/tile_values.h"

namespace elements::tiles {

namespace {

using values::lines_text;
using values::text;
using values::text_or;

constexpr std::string_view ROLE_PREFIX = "node-role.kubernetes.io/";

TileTypeView status_tile(const kube::Value& status) {
  std::string value = "NotReady";
  for (const auto condition : status["conditions"].items()) {
    if (condition["status"].string() == "True") {
      value = condition["type"].string_or("");
      break;
    }
  }
  row_set::State state = value == "Ready"      ? row_set::State::running()
                         : value == "NotReady" ? row_set::State::pending()
                                               : row_set::State::failed();
  return TileTypeView{TileTypeView::State{std::move(state), "Status", std::move(value)}};
}

TileTypeView os_tile(const kube::Value& info) {
  return lines_text("OS", {std::string(info["osImage"].string_or("")),
                           std::string(info["operatingSystem"].string_or("")) + "/" +
                               std::string(info["architecture"].string_or(""))});
}

std::string address(const kube::Value& status, std::string_view type) {
  for (const auto entry : status["addresses"].items()) {
    if (entry["type"].string() == type) return text_or(entry["address"], "");
  }
  return "-";
}

std::string roles(const kube::Value& labels) {
  std::vector<std::string_view> keys;
  for (const auto& [key, value] : labels.members()) {
    if (key.starts_with(ROLE_PREFIX)) keys.push_back(key.substr(ROLE_PREFIX.size()));
  }
  std::ranges::sort(keys);
  std::string out;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i > 0) out += ' ';
    out += keys[i];
  }
  return out;
}

// One line a taint.
TileTypeView taints_tile(const kube::Value& spec) {
  std::vector<std::string> lines;
  for (const auto taint : spec["taints"].items()) {
    std::string line;
    line.append(taint["key"].string_or("")).append("=").append(taint["value"].string_or(""));
    line.append(" (").append(taint["effect"].string_or("")).append(")");
    lines.push_back(std::move(line));
  }
  return lines_text("Taints", lines);
}

}  // namespace

TileContents from_node(std::span<const TileKind> codes, const kube::Value& node) {
  const auto status = node["status"];
  const auto info = status["nodeInfo"];
  return values::collect(codes, [&](TileKind code) -> std::optional<TileTypeView> {
    switch (code) {
      case TileKind::NodeStatus: return status_tile(status);
      case TileKind::NodeOs: return os_tile(info);
      case TileKind::NodeKernel: return text("Kernel", text_or(info["kernelVersion"], ""));
      case TileKind::KubeletVersion: return text("Kubelet version", text_or(info["kubeletVersion"], ""));
      case TileKind::KubeProxyVersion: return text("Kube proxy version", text_or(info["kubeProxyVersion"], ""));
      case TileKind::NodeHostname: return text("Hostname", address(status, "Hostname"));
      case TileKind::NodeInternalIp: return text("Internal IP", address(status, "InternalIP"));
      case TileKind::NodeExternalIp: return text("External IP", address(status, "ExternalIP"));
      case TileKind::NodeRoles: return text("Roles", roles(node["metadata"]["labels"]));
      case TileKind::NodeTaints: return taints_tile(node["spec"]);
      default: return std::nullopt;
    }
  });
}

}  // namespace elements::tiles
