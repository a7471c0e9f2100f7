/*
 * Builds JSON text for pods and deployments in namespace "shop" and runs the fixture's lifecycle.
 * SetUp installs the Qt main thread, starts the test API server, creates "shop" and starts a
 * Background against that server. TearDown releases the Background before the server goes. create
 * and requests read the server's stored objects and recorded requests.
 */
#include "live_backend.h"

#include <boost/json.hpp>
#include <fmt/format.h>

#include "app/qt_main_thread.h"
#include "application/running_background.h"
#include "background/common/main_thread.h"
#include "ui/ui_actions.h"

namespace entity_tab_test {

namespace json = boost::json;

// Each container gets a spec entry and a ready, running status entry, so the pod looks fully up.
// An empty list gives empty arrays.
std::string pod_json(const std::string& name, const std::vector<std::string>& containers) {
  json::array specs;
  json::array statuses;
  for (const auto& container : containers) {
    specs.push_back(json::object{{"name", container}, {"image", "nginx"}});
    statuses.push_back(json::object{{"name", container},
                                    {"ready", true},
                                    {"restartCount", 0},
                                    {"image", "nginx"},
                                    {"state", json::object{{"running", json::object{{"startedAt", "2026-12-14T08:00:00Z"}}}}}});
  }
  json::object pod{{"apiVersion", "v1"},
                   {"kind", "Pod"},
                   {"metadata", json::object{{"name", name}, {"namespace", "shop"}}},
                   {"spec", json::object{{"nodeName", "node-1"}, {"containers", specs}}},
                   {"status", json::object{{"phase", "Running"}, {"containerStatuses", statuses}}}};
  return json::serialize(pod);
}

std::string deployment_json(const std::string& name, int replicas) {
  // Doubled braces are literal braces in fmt. {0} fills the name, labels and selector, and {1}
  // fills replicas. For example, ("web", 2) gives app=web with 2 replicas.
  return fmt::format(
      R"({{"apiVersion":"apps/v1","kind":"Deployment","metadata":{{"name":"{0}","namespace":"shop","labels":{{"app":"{0}"}}}},)"
      R"("spec":{{"replicas":{1},"selector":{{"matchLabels":{{"app":"{0}"}}}},)"
      R"("template":{{"metadata":{{"labels":{{"app":"{0}"}}}},"spec":{{"containers":[{{"name":"app","image":"nginx"}}]}}}}}}}})",
      name, replicas);
}

void LiveBackend::SetUp() {
  common::install_main_thread(std::make_shared<app::QtMainThread>());
  server_ = test_api::ApiServer::start();
  server_->create(R"({"apiVersion":"v1","kind":"Namespace","metadata":{"name":"shop"}})");
  background_ = app_test::start_background(*server_);
  // A fatal failure in SetUp keeps gtest from running the test body with a null background.
  ASSERT_TRUE(background_);
}

void LiveBackend::TearDown() {
  background_.reset();
  // Gives queued work time to finish after the Background is released, before the fixture destroys
  // the server.
  ui_test::wait(20);
}

std::string LiveBackend::create(const std::string& text) {
  // The uid comes from the server's stored copy, since the request text carries none. at() throws
  // if metadata or uid is missing.
  const auto stored = json::parse(server_->create(text));
  return std::string(stored.at("metadata").at("uid").as_string());
}

std::size_t LiveBackend::requests(const std::string& method, const std::string& prefix) const {
  std::size_t count = 0;
  for (const auto& request : server_->requests()) {
    // rfind with position 0 matches only at the start, so this is a prefix test. An empty prefix
    // counts every request of that method.
    if (request.method == method && request.target.rfind(prefix, 0) == 0) ++count;
  }
  return count;
}

}  // namespace entity_tab_test
