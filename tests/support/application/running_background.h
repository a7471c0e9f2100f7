#pragma once

// A window's backend on the test API server, running, for suites that show views over it
// without the whole application. Include it before any Qt header (the row model's `slots`).

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "api_server/api_server.h"
#include "background/context/context.h"
#include "background/watcher/background.h"

namespace app_test {

// The backend of the server's certificate context, running; its results go nowhere. Nothing
// (and a test failure) when it cannot be created.
inline std::shared_ptr<watcher::Background> start_background(const test_api::ApiServer& server,
                                                            watcher::Timings timings = {}) {
  auto created = watcher::Background::create(
      context::Context{"tirzo-test-cert", "tirzo-test", "tirzo-test-cert", server.kubeconfig_path().string()},
      timings);
  EXPECT_TRUE(created.has_value()) << (created ? "" : created.error().debug_text());
  if (!created) return nullptr;
  (*created)->run(std::make_shared<const std::function<void(const boost::uuids::uuid&, const watcher::TaskResult&)>>(
      [](const boost::uuids::uuid&, const watcher::TaskResult&) {}));
  return std::move(*created);
}

}  // namespace app_test
