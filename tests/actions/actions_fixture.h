/*
 * SetUp starts the test API server and builds a context around the server's kubeconfig path. It
 * then creates and runs a watcher::Background whose task results are posted to the main thread,
 * where error titles collect in notes_. The JSON builders and path helpers describe objects in the
 * default namespace. entity_of turns such JSON into the entity an action takes. fence, requests_of
 * and spec_int let a test wait on the backend and then inspect what the server stored or received.
 */
#pragma once

// A backend of the test API server for the entity actions, with its results collected as a work
// window's notifications, a shown window for the sheets, and the objects the actions act on.

// Before any Qt header: Qt's keyword macros (slots) clash with names in the row model.
#include "background/watcher/background.h"
#include "background/entity/entity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include <QWidget>

#include "api_server/api_server.h"
#include "application/running_application.h"
#include "app/shell/actions/actions.h"
#include "app/shell/actions/modal_window.h"
#include "background/common/main_thread.h"
#include "kube/object.h"
#include "ui/ui_actions.h"

namespace actions_test {

inline std::string deployment_json(std::string_view name, int replicas) {
  // Doubled braces are literal braces. {0} is the name, used in metadata, selector and labels. {1}
  // fills both spec.replicas and status.replicas, so the two start equal.
  return fmt::format(R"({{"apiVersion":"apps/v1","kind":"Deployment","metadata":{{"name":"{0}","namespace":"default"}},
    "spec":{{"replicas":{1},"selector":{{"matchLabels":{{"app":"{0}"}}}},
    "template":{{"metadata":{{"labels":{{"app":"{0}"}}}},"spec":{{"containers":[{{"name":"main","image":"nginx"}}]}}}}}},
    "status":{{"replicas":{1}}}}})",
                     name, replicas);
}

inline std::string cronjob_json(std::string_view name, bool suspend) {
  // suspend is written as the JSON literal true or false.
  return fmt::format(R"({{"apiVersion":"batch/v1","kind":"CronJob","metadata":{{"name":"{}","namespace":"default"}},
    "spec":{{"schedule":"*/5 * * * *","suspend":{},"jobTemplate":{{"spec":{{"template":{{"spec":{{
    "restartPolicy":"Never","containers":[{{"name":"job","image":"busybox"}}]}}}}}}}}}}}})",
                     name, suspend ? "true" : "false");
}

inline std::string pod_json(std::string_view name) {
  return fmt::format(R"({{"apiVersion":"v1","kind":"Pod","metadata":{{"name":"{}","namespace":"default"}},
    "spec":{{"containers":[{{"name":"main","image":"nginx"}}]}},"status":{{"phase":"Running"}}}})",
                     name);
}

inline std::string deployment_path(std::string_view name) {
  return test_api::ApiServer::object_path("apps/v1", "deployments", "default", name);
}
inline std::string cronjob_path(std::string_view name) {
  return test_api::ApiServer::object_path("batch/v1", "cronjobs", "default", name);
}
inline std::string pod_path(std::string_view name) {
  return test_api::ApiServer::object_path("v1", "pods", "default", name);
}

// The object as a table row (`as` a list value) or a detail page (`as` a single value) holds it.
inline entity::Entity entity_of(const entity::EntityType& as, const std::string& json) {
  const auto object = kube::Object::parse(json);
  // Errors are thrown rather than asserted, so a helper failure ends the calling test with the
  // parse or conversion message.
  if (!object) throw std::runtime_error(object.error().message);
  auto converted = as.convert(object->value());
  if (!converted) throw std::runtime_error(converted.error().to_string());
  return std::move(*converted);
}

class ActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_test::prepare_process();
    server_ = test_api::ApiServer::start();
    const context::Context context{"tirzo-test-cert", "tirzo-test", "tirzo-test-cert",
                                   server_->kubeconfig_path().string()};
    auto created = watcher::Background::create(context);
    // A backend that cannot be created fails SetUp with its debug text.
    if (!created) throw std::runtime_error(created.error().debug_text());
    background_ = std::move(*created);
    background_->run(std::make_shared<const std::function<void(const boost::uuids::uuid&, const watcher::TaskResult&)>>(
        [this](const boost::uuids::uuid&, const watcher::TaskResult& result) {
          // The result callback hands its work to common::run_on_main, so notes_ is only written
          // on the main thread. Only error results are recorded; any other result is dropped.
          common::run_on_main([this, result] {
            if (const auto* error = result.get_if<watcher::TaskResult::Error>()) notes_.push_back(error->title);
          });
        }));
    window_ = std::make_unique<QWidget>();
    window_->resize(900, 600);
    window_->show();
  }
  void TearDown() override {
    // The window and its sheets are destroyed before the backend is released.
    window_.reset();
    background_.reset();
    ui_test::wait(1);
  }

  // Each call builds a new Actions over the shared backend. After background_.reset() it is built
  // over a null pointer, which one test relies on.
  actions::Actions actions() const { return actions::Actions(background_); }

  // The one open sheet of the window, of type T.
  template <class T>
  T* sheet() const {
    // Any number of sheets other than one, or a hidden one, gives nullptr, so the tests' ASSERT_NE
    // catches both a missing and an ambiguous sheet.
    const auto sheets = window_->findChildren<T*>();
    return sheets.size() == 1 && sheets.front()->isVisible() ? sheets.front() : nullptr;
  }
  std::size_t open_sheets() const {
    // Counts every ModalWindow child, visible or not.
    return static_cast<std::size_t>(window_->findChildren<elements::modal_window::ModalWindow*>().size());
  }

  // Every action sent before this one has been served once the fence deployment has the count.
  void fence(int replicas) {
    // The fence deployment is created with 1 replica on first use. Each call must then ask for a
    // count it does not hold yet, or the wait below passes at once.
    if (!server_->get(deployment_path("fence"))) server_->create(deployment_json("fence", 1));
    background_->send_action(watcher::TaskAction::Scale{
        entity::EntityType::Deployment{"", "fence", "default", {}}, static_cast<std::int32_t>(replicas)});
    // A fatal assertion in a void helper returns only from fence. The calling test still
    // continues, marked failed.
    ASSERT_TRUE(ui_test::wait_until([&] { return spec_int(deployment_path("fence"), "replicas") == replicas; }));
  }

  std::size_t requests_of(std::string_view method) const {
    // Counts all requests recorded since the last clear_requests, including those caused by fence.
    const auto all = server_->requests();
    return static_cast<std::size_t>(
        std::count_if(all.begin(), all.end(), [&](const auto& request) { return request.method == method; }));
  }

  std::optional<std::int64_t> spec_int(const std::string& path, std::string_view field) const {
    const auto json = server_->get(path);
    if (!json) return std::nullopt;
    const auto object = kube::Object::parse(*json);
    // nullopt when the object is missing, does not parse, or the field is not an integer.
    return object ? object->spec()[field].int64() : std::nullopt;
  }

  std::unique_ptr<test_api::ApiServer> server_;
  std::shared_ptr<watcher::Background> background_;
  std::unique_ptr<QWidget> window_;
  std::vector<std::string> notes_;  // titles of error notifications
};

}  // namespace actions_test
