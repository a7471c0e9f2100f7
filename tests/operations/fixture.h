#pragma once

// A running Background on the test API server, seeded with a namespace "shop", with every
// notification and Patch answer recorded as "title: message" (or "Done").

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <boost/json.hpp>
#include <fmt/format.h>

#include "api_server/api_server.h"
#include "background/common/main_thread.h"
#include "background/common/pumped_main_thread.h"
#include "background/watcher/background.h"
#include "log/log.h"

namespace operations_tests {

using namespace std::chrono_literals;

// Texts recorded from the worker thread.
class Recorder {
 public:
  void add(std::string text) {
    std::lock_guard lock(mutex_);
    texts_.push_back(std::move(text));
  }
  std::vector<std::string> texts() const {
    std::lock_guard lock(mutex_);
    return texts_;
  }
  std::size_t size() const { return texts().size(); }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> texts_;
};

// Log lines of every level, from any thread, while it lives.
class LogCapture {
 public:
  LogCapture() : scoped_({logging::LevelFilter::Trace, false, [this](std::string_view line) { lines_.add(std::string(line)); }}) {}
  std::vector<std::string> lines() const { return lines_.texts(); }

 private:
  Recorder lines_;
  logging::ScopedDefault scoped_;
};

inline std::string result_text(const watcher::TaskResult& result) {
  if (const auto* error = result.get_if<watcher::TaskResult::Error>()) return error->title + ": " + error->message;
  if (const auto* info = result.get_if<watcher::TaskResult::Info>()) return info->title + ": " + info->message;
  return "Done";
}

class OperationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    main_ = std::make_shared<common::PumpedMainThread>();
    common::install_main_thread(main_);
    server_ = test_api::ApiServer::start();
    server_->create(R"({"apiVersion":"v1","kind":"Namespace","metadata":{"name":"shop"}})");
    auto created = watcher::Background::create(
        context::Context{"tirzo-test-cert", "tirzo-test", "tirzo-test-cert", server_->kubeconfig_path().string()});
    ASSERT_TRUE(created.has_value()) << created.error().debug_text();
    background_ = std::move(*created);
    background_->run(std::make_shared<const std::function<void(const boost::uuids::uuid&, const watcher::TaskResult&)>>(
        [this](const boost::uuids::uuid& id, const watcher::TaskResult& result) {
          EXPECT_EQ(id, background_->id);
          notes_.add(result_text(result));
        }));
  }
  void TearDown() override {
    background_.reset();
    main_->pump();
    common::install_main_thread(nullptr);
  }

  // Records a save's result, followed by its warnings (" [warning: …]").
  watcher::SaveResultCallback recording(Recorder& recorder) {
    return std::make_shared<const std::function<void(const watcher::SaveResult&)>>(
        [&recorder](const watcher::SaveResult& saved) {
          std::string text = result_text(saved.result);
          for (const auto& warning : saved.warnings) text += " [warning: " + warning + "]";
          recorder.add(std::move(text));
        });
  }

  // Saves `text` over `base` as the YAML page does and waits for the answer.
  watcher::SaveResult save(entity::EntityType entity_type, std::string base, std::string text) {
    auto answer = std::make_shared<std::optional<watcher::SaveResult>>();
    auto mutex = std::make_shared<std::mutex>();
    background_->send_action(watcher::TaskAction::Patch{
        std::move(entity_type), std::move(base), std::move(text),
        std::make_shared<const std::function<void(const watcher::SaveResult&)>>(
            [answer, mutex](const watcher::SaveResult& result) {
              std::lock_guard lock(*mutex);
              *answer = result;
            })});
    const bool answered = pump_until([&] {
      std::lock_guard lock(*mutex);
      return answer->has_value();
    });
    EXPECT_TRUE(answered);
    std::lock_guard lock(*mutex);
    return answer->value_or(watcher::SaveResult{watcher::TaskResult::Error{"no answer", ""}, std::nullopt, {}});
  }

  // Waits until every command sent so far has been served: commands are served in order,
  // and a Patch of a value that names no object answers at once without a request.
  void settle() {
    Recorder marker;
    background_->send_action(watcher::TaskAction::Patch{entity::EntityType::PodList{}, "", "", recording(marker)});
    ASSERT_TRUE(main_->pump_until([&] { return marker.size() == 1; }));
  }

  bool pump_until(const std::function<bool()>& predicate) { return main_->pump_until(predicate, 20s); }

  // The stored object at `path`, parsed; null when absent.
  boost::json::value stored(std::string_view path) const {
    const auto json = server_->get(path);
    return json ? boost::json::parse(*json) : boost::json::value();
  }
  std::string uid_at(std::string_view path) const {
    return boost::json::value_to<std::string>(stored(path).at_pointer("/metadata/uid"));
  }

  // The notes the action leaves once the command loop has served it.
  std::vector<std::string> notes_of(watcher::TaskAction action) {
    const auto before = notes_.size();
    background_->send_action(std::move(action));
    settle();
    const auto notes = notes_.texts();
    return {notes.begin() + static_cast<std::ptrdiff_t>(before), notes.end()};
  }

  std::shared_ptr<common::PumpedMainThread> main_;
  std::unique_ptr<test_api::ApiServer> server_;
  std::shared_ptr<watcher::Background> background_;
  Recorder notes_;
};

}  // namespace operations_tests
