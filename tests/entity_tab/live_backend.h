#pragma once

// A running Background on the test API server with the Qt main thread, for the pages of a detail
// tab: a namespace "shop", helpers to create pods and deployments, and the window's
// notifications recorded as "title: message".

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "api_server/api_server.h"
// The row model read with Qt's keyword macros set aside (the test files include Qt first).
#include "app/controls/table/table_rows.h"
#include "background/watcher/background.h"

namespace entity_tab_test {

// A pod of "shop" whose containers run and are ready.
std::string pod_json(const std::string& name, const std::vector<std::string>& containers);
std::string deployment_json(const std::string& name, int replicas);

class LiveBackend : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates the object and returns its uid.
  std::string create(const std::string& json);
  // Requests whose method is `method` (PATCH, GET …) and whose path starts with `prefix`.
  std::size_t requests(const std::string& method, const std::string& prefix) const;

  std::unique_ptr<test_api::ApiServer> server_;
  std::shared_ptr<watcher::Background> background_;
  std::vector<std::string> notes_;
};

}  // namespace entity_tab_test
