// The detail tab against the test API server: the loading and not-found pages (a second tab of a
// missing object too), switching pages, saving edited YAML (the server has the change, deleted
// lines are gone or the fields the server kept are named, invalid YAML sends nothing, a server
// error is notified and Save works again, also once the tab closed; a backend that is gone still
// answers), the object deleted while its tab is open (on any page, created again under its name,
// saved from its YAML page), and the question before unsaved edits are dropped; a node page
// following its usage; the Logs page of a pod that waits for a node, until a Binding places it.

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <fmt/format.h>

#include <QMenu>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>

#include "app/controls/hyper_link_event.h"
#include "app/controls/path/menu_item.h"
#include "app/controls/path/path.h"
#include "app/controls/style.h"
#include "app/controls/table/table.h"
#include "app/elements/metrics/metrics.h"
#include "app/panels/entity/entity_pages.h"
#include "app/panels/entity/entity_view.h"
#include "app/panels/entity/entity_view_path.h"
#include "app/panels/entity/logs_view.h"
#include "app/panels/entity/save_answer.h"
#include "api_server/patches.h"
#include "app/qt_main_thread.h"
#include "background/common/main_thread.h"
#include "app/panels/entity/source_view.h"
#include "app/panels/entity/yaml_editor.h"
#include "application/api_request.h"
#include "application/running_background.h"
#include "live_backend.h"
#include "ui/accessible_names.h"
#include "ui/ui_actions.h"

namespace {

using entity::EntityType;
using entity_tab_test::LiveBackend;
using panels::entity::EntityView;
using panels::entity::EntityViewState;
using State = EntityViewState;

class Receiver final : public QObject, public controls::hyper_link::ShowEntityReceiver {
 public:
  void show_entity(const controls::hyper_link::HyperLinkEvent& event) override { events.push_back(event); }
  std::vector<controls::hyper_link::HyperLinkEvent> events;
};

class EntityViewTest : public LiveBackend {
 protected:
  std::unique_ptr<EntityView> open(EntityType entity_type, State page = State::Detail) {
    EntityView::Setup setup{std::move(entity_type), background_,
                            [this](const watcher::TaskResult& result) {
                              if (const auto* error = result.get_if<watcher::TaskResult::Error>()) {
                                notes_.push_back(error->title + ": " + error->message);
                              } else if (const auto* info = result.get_if<watcher::TaskResult::Info>()) {
                                infos_.push_back(info->title + ": " + info->message);
                              }
                            },
                            nullptr, page, controls::style::Style::dark()};
    auto view = std::make_unique<EntityView>(std::move(setup));
    view->set_panel(&receiver_);
    view->set_discard_question([this](QWidget*) {
      ++questions_;
      return discard_;
    });
    view->resize(900, 600);
    view->show();
    return view;
  }

  EntityType web() {
    if (web_uid_.empty()) web_uid_ = create(entity_tab_test::deployment_json("web", 1));
    return EntityType::Deployment{web_uid_, "web", "shop", {}};
  }

  static bool reaches(const EntityView& view, State state) {
    return ui_test::wait_until([&] { return view.state() == state; }, 10000);
  }

  // Replaces the editor's text as a user edit (undoable, marks the page edited).
  static void edit(EntityView& view, const QString& from, const QString& to) {
    auto& editor = view.source_view()->editor();
    const int at = editor.text().indexOf(from);
    ASSERT_GE(at, 0) << from.toStdString();
    QTextCursor cursor(editor.document());
    cursor.setPosition(at);
    cursor.setPosition(at + from.size(), QTextCursor::KeepAnchor);
    cursor.insertText(to);
  }

  static QString mark(const EntityView& view) {
    auto* result = view.path().result_mark();
    return result == nullptr ? QString() : result->objectName();
  }

  // The value of data.a of the ConfigMap in the rows of `kind`, as the backend holds them ("" when
  // they hold none under its name).
  std::string config_map_in_rows(const EntityType& kind) {
    const auto rows = background_->take_row_set(kind);
    const auto found = rows.lock_rows()->get_raw_by_name("cm");
    if (!found) return {};
    const auto* config_map = found->get_if<entity::Entity::ConfigMap>();
    if (config_map == nullptr) return {};
    return std::string(config_map->object["data"]["a"].string_or(""));
  }

  static constexpr const char* CONFIG_MAP_OLD =
      R"({"apiVersion":"v1","kind":"ConfigMap","metadata":{"name":"cm","namespace":"shop"},"data":{"a":"old"}})";
  static constexpr const char* CONFIG_MAP_PATH = "/api/v1/namespaces/shop/configmaps/cm";

  std::string web_uid_;
  std::vector<std::string> infos_;
  Receiver receiver_;
  int questions_ = 0;
  bool discard_ = false;
};

TEST_F(EntityViewTest, LoadingAndNotFoundTexts) {
  struct Case {
    EntityType entity_type;
    const char* loading;
    const char* not_found;
  };
  const Case cases[] = {
      {EntityType::Deployment{"6b0e4c55-4c1d-4b7a-9d0e-000000000001", "web", "shop", {}},
       "loading Deployment web from shop namespace", "Deployment web not found in shop namespace"},
      {EntityType::NodeWithMetric{"6b0e4c55-4c1d-4b7a-9d0e-000000000002", "edge"}, "loading Node edge",
       "Node edge not found in global scope"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.loading);
    EXPECT_EQ(panels::entity::loading_text(c.entity_type).toStdString(), c.loading);
    EXPECT_EQ(panels::entity::not_found_text(c.entity_type).toStdString(), c.not_found);
  }
}

TEST_F(EntityViewTest, MissingObjectEndsOnTheNotFoundPageAndAppearsLater) {
  auto view = open(EntityType::Deployment{"6b0e4c55-4c1d-4b7a-9d0e-000000000001", "web", "shop", {}}, State::Source);
  EXPECT_EQ(view->state(), State::Loading);
  EXPECT_FALSE(view->path().isVisibleTo(view.get()));
  ASSERT_TRUE(reaches(*view, State::NotFound));
  EXPECT_FALSE(view->path().isVisibleTo(view.get()));
}

// The object's rows are listed already when a second tab of it opens: no listing's end comes for
// that tab, and the Refresh the panel sends when it shows the tab must settle it.
TEST_F(EntityViewTest, ASecondTabOfAMissingObjectShowsNotFoundOnceShown) {
  const EntityType missing = EntityType::Deployment{"6b0e4c55-4c1d-4b7a-9d0e-000000000001", "web", "shop", {}};
  auto first = open(missing);
  ASSERT_TRUE(reaches(*first, State::NotFound));

  auto second = open(missing);
  EXPECT_EQ(second->state(), State::Loading);
  second->refresh();
  EXPECT_EQ(second->state(), State::NotFound);
}

TEST_F(EntityViewTest, OpensOnTheAskedPageAndSwitchesPages) {
  auto view = open(web(), State::Source);
  ASSERT_TRUE(reaches(*view, State::Source));
  ASSERT_NE(view->source_view(), nullptr);
  EXPECT_TRUE(view->source_view()->text().contains(QStringLiteral("replicas: 1")));
  EXPECT_TRUE(view->path().save_button().isVisibleTo(view.get()));
  EXPECT_TRUE(view->path().detail_button().isVisibleTo(view.get()));

  view->show_page(State::Events);
  EXPECT_EQ(view->state(), State::Events);
  EXPECT_NE(view->events_table(), nullptr);
  EXPECT_FALSE(view->path().save_button().isVisibleTo(view.get()));

  view->show_page(State::Detail);
  EXPECT_EQ(view->state(), State::Detail);
  EXPECT_FALSE(view->path().detail_button().isVisibleTo(view.get()));
  // The page itself takes the focus (its keys scroll it): a screen reader meets it by name.
  EXPECT_TRUE(ui_test::wait_until([&] { return ui_test::unnamed_controls(*view).empty(); }, 5000))
      << testing::PrintToString(ui_test::unnamed_controls(*view));
  // A Deployment has no logs page: the page stays.
  EXPECT_EQ(view->path().action_button(QStringLiteral("Logs")), nullptr);
  ASSERT_NE(view->path().action_button(QStringLiteral("Scale")), nullptr);
  EXPECT_NE(view->path().action_button(QStringLiteral("Restart")), nullptr);
}

// A label added on the cluster while the page is open stays; the page then shows what the
// server stored, and a second save from it works too.
TEST_F(EntityViewTest, SaveAppliesTheEditedYamlAndShowsDone) {
  auto view = open(web(), State::Source);
  ASSERT_TRUE(reaches(*view, State::Source));
  const std::string path = "/apis/apps/v1/namespaces/shop/deployments/web";
  auto changed = boost::json::parse(*server_->get(path));
  changed.at("metadata").as_object()["labels"].emplace_object()["other"] = "x";
  server_->upsert(boost::json::serialize(changed));
  edit(*view, QStringLiteral("replicas: 1"), QStringLiteral("replicas: 3"));
  EXPECT_TRUE(view->source_view()->edited());
  view->save();
  EXPECT_FALSE(view->path().save_button().isEnabled());
  ASSERT_TRUE(ui_test::wait_until([&] { return !mark(*view).isEmpty(); }, 10000));
  EXPECT_EQ(mark(*view), QStringLiteral("Done")) << (notes_.empty() ? "" : notes_.front());
  EXPECT_TRUE(view->path().save_button().isEnabled());
  EXPECT_FALSE(view->source_view()->edited());
  auto stored = boost::json::parse(*server_->get(path));
  EXPECT_EQ(stored.at("spec").at("replicas").as_int64(), 3);
  EXPECT_EQ(stored.at_pointer("/metadata/labels/other"), "x");
  EXPECT_TRUE(view->source_view()->text().contains(QStringLiteral("other: x")));

  edit(*view, QStringLiteral("replicas: 3"), QStringLiteral("replicas: 4"));
  view->save();
  ASSERT_TRUE(ui_test::wait_until(
      [&] { return boost::json::parse(*server_->get(path)).at("spec").at("replicas").as_int64() == 4; }, 10000));
  ASSERT_TRUE(ui_test::wait_until([&] { return view->path().save_button().isEnabled(); }, 10000));
  EXPECT_EQ(mark(*view), QStringLiteral("Done"));
  EXPECT_TRUE(notes_.empty()) << notes_.front();
}

// A Deployment as `kubectl create` leaves it (every field owned by "kubectl-create"): a line
// deleted in the editor is gone after Save; one the server keeps is named in an error.
TEST_F(EntityViewTest, SaveRemovesDeletedLinesOrSaysWhichTheServerKept) {
  struct Case {
    const char* name;
    const char* line;  // the start of the line deleted, indent included
    const char* mark;
    const char* note;  // part of the one notification, none when empty
    bool team_label;   // left after the save
  };
  const Case cases[] = {
      {"labelled", "    team: ", "Done", "", false},
      {"identified", "  uid: ", "Error", "metadata.uid (set by the API server)", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto object = boost::json::parse(entity_tab_test::deployment_json(c.name, 1)).as_object();
    object.at("metadata").at("labels").as_object()["team"] = "shop";
    test_api::record_update(object, {}, "kubectl-create", "2026-01-01T00:00:00Z");
    const std::string uid = create(boost::json::serialize(object));
    notes_.clear();
    auto view = open(EntityType::Deployment{uid, c.name, "shop", {}}, State::Source);
    ASSERT_TRUE(reaches(*view, State::Source));
    const QString text = view->source_view()->text();
    const auto at = text.indexOf(QStringLiteral("\n") + QString::fromUtf8(c.line));
    ASSERT_GE(at, 0) << text.toStdString();
    edit(*view, text.mid(at, text.indexOf(QLatin1Char('\n'), at + 1) - at), QString());
    view->save();
    ASSERT_TRUE(ui_test::wait_until([&] { return !mark(*view).isEmpty(); }, 10000));
    EXPECT_EQ(mark(*view).toStdString(), c.mark);
    const auto stored = boost::json::parse(*server_->get(fmt::format("/apis/apps/v1/namespaces/shop/deployments/{}", c.name)));
    EXPECT_EQ(stored.at("metadata").at("labels").as_object().contains("team"), c.team_label);
    if (*c.note == '\0') {
      EXPECT_TRUE(notes_.empty()) << notes_.front();
    } else {
      ASSERT_EQ(notes_.size(), 1u);
      EXPECT_NE(notes_.front().find(c.note), std::string::npos) << notes_.front();
    }
  }
}

// The server sets a deleted revisionHistoryLimit again to its default: the save did what was
// asked (Done), and the user is told which field came back.
TEST_F(EntityViewTest, ADeletedFieldTheServerDefaultsIsDoneAndNamed) {
  auto view = open(web(), State::Source);
  ASSERT_TRUE(reaches(*view, State::Source));
  edit(*view, QStringLiteral("\n  revisionHistoryLimit: 10"), QString());
  view->save();
  ASSERT_TRUE(ui_test::wait_until([&] { return !mark(*view).isEmpty(); }, 10000));
  EXPECT_EQ(mark(*view), QStringLiteral("Done")) << (notes_.empty() ? "" : notes_.front());
  EXPECT_TRUE(notes_.empty());
  ASSERT_EQ(infos_.size(), 1u);
  EXPECT_NE(infos_.front().find("spec.revisionHistoryLimit"), std::string::npos) << infos_.front();
}

TEST_F(EntityViewTest, InvalidYamlIsRefusedWithItsPlaceAndSendsNothing) {
  auto view = open(web(), State::Source);
  ASSERT_TRUE(reaches(*view, State::Source));
  server_->clear_requests();
  edit(*view, QStringLiteral("replicas: 1"), QStringLiteral("replicas: [1"));
  view->save();
  ASSERT_TRUE(ui_test::wait_until([&] { return !mark(*view).isEmpty(); })) << "the save is answered";
  ui_test::wait(100);
  EXPECT_EQ(requests("PATCH", "/apis/apps/v1/namespaces/shop/deployments/web"), 0u);
  EXPECT_EQ(mark(*view), QStringLiteral("Error"));
  EXPECT_TRUE(view->path().save_button().isEnabled());
  ASSERT_EQ(notes_.size(), 1u);
  EXPECT_NE(notes_.front().find("line "), std::string::npos) << notes_.front();
  EXPECT_NE(notes_.front().find("column "), std::string::npos) << notes_.front();
  EXPECT_EQ(view->state(), State::Source);
}

TEST_F(EntityViewTest, ServerErrorIsNotifiedAndSaveWorksAgain) {
  auto view = open(web(), State::Source);
  ASSERT_TRUE(reaches(*view, State::Source));
  edit(*view, QStringLiteral("replicas: 1"), QStringLiteral("replicas: 2"));
  server_->fail_next(500, 1, "/apis/apps/v1/namespaces/shop/deployments/web");
  view->save();
  ASSERT_TRUE(ui_test::wait_until([&] { return !mark(*view).isEmpty(); }, 10000));
  EXPECT_EQ(mark(*view), QStringLiteral("Error"));
  EXPECT_TRUE(view->path().save_button().isEnabled());
  EXPECT_EQ(notes_.size(), 1u);
  EXPECT_TRUE(view->source_view()->edited()) << "the edits stay for another try";

  view->save();
  ASSERT_TRUE(ui_test::wait_until([&] { return mark(*view) == QStringLiteral("Done"); }, 10000));
}

// The mark tells how the last save of the text went: an edit after it, or the page loaded
// afresh, takes it away.
TEST_F(EntityViewTest, TheSaveMarkGoesWithAnEditOrAFreshPage) {
  struct Case {
    const char* name;
    bool fails;
    std::function<void(EntityView&)> after;
  };
  const auto type = [](EntityView& view) { QTextCursor(view.source_view()->editor().document()).insertText("# again\n"); };
  const auto fresh_page = [](EntityView& view) {
    view.show_page(State::Detail);
    view.show_page(State::Source);
  };
  const Case cases[] = {
      {"done, then edited", false, type},
      {"failed, then edited", true, type},
      {"done, then loaded afresh", false, fresh_page},
      {"failed, then loaded afresh", true, fresh_page},
  };
  const auto kind = web();
  discard_ = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto view = open(kind, State::Source);
    ASSERT_TRUE(reaches(*view, State::Source));
    QTextCursor(view->source_view()->editor().document()).insertText("# edited\n");
    if (c.fails) server_->fail_next(500, 1, "/apis/apps/v1/namespaces/shop/deployments/web");
    view->save();
    ASSERT_TRUE(ui_test::wait_until([&] { return view->path().save_button().isEnabled(); }, 10000));
    EXPECT_EQ(mark(*view), c.fails ? QStringLiteral("Error") : QStringLiteral("Done"));
    c.after(*view);
    EXPECT_EQ(view->state(), State::Source);
    EXPECT_EQ(view->path().result_mark(), nullptr);
  }
}

TEST_F(EntityViewTest, SaveAfterTheBackendWentAwayFailsVisibly) {
  auto view = open(web(), State::Source);
  ASSERT_TRUE(reaches(*view, State::Source));
  edit(*view, QStringLiteral("replicas: 1"), QStringLiteral("replicas: 2"));
  background_.reset();
  view->save();
  EXPECT_EQ(mark(*view), QStringLiteral("Error"));
  EXPECT_TRUE(view->path().save_button().isEnabled());
  EXPECT_EQ(notes_.size(), 1u);
}

TEST_F(EntityViewTest, AFailedSaveIsNotifiedAfterItsTabClosed) {
  auto view = open(web(), State::Source);
  ASSERT_TRUE(reaches(*view, State::Source));
  edit(*view, QStringLiteral("replicas: 1"), QStringLiteral("replicas: 2"));
  server_->fail_next(500, 1, "/apis/apps/v1/namespaces/shop/deployments/web");
  view->save();
  // Closed with Discard while Saving: the answer finds no tab.
  discard_ = true;
  ASSERT_TRUE(view->may_close());
  view.reset();
  ASSERT_TRUE(ui_test::wait_until([&] { return !notes_.empty(); }, 10000));
  EXPECT_EQ(notes_.size(), 1u);
}

TEST(SaveAnswer, ArrivesExactlyOnceAlsoWhenTheRequestIsDroppedUnanswered) {
  struct Case {
    const char* name;
    std::optional<watcher::TaskResult> answer;  // none: dropped without an answer
    const char* expected;
  };
  const Case cases[] = {
      {"done", watcher::TaskResult::Done{}, "done"},
      {"error", watcher::TaskResult::Error{"error update yaml", "conflict"}, "error update yaml"},
      {"dropped unanswered", std::nullopt, "error update yaml"},
  };
  common::install_main_thread(std::make_shared<app::QtMainThread>());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> delivered;
    {
      auto callback = panels::entity::save_answer([&](const watcher::SaveResult& saved) {
        const auto* error = saved.result.get_if<watcher::TaskResult::Error>();
        delivered.push_back(error ? error->title : "done");
      });
      if (c.answer) (*callback)(watcher::SaveResult{*c.answer, std::nullopt, {}});
    }
    ASSERT_TRUE(ui_test::wait_until([&] { return !delivered.empty(); })) << "the answer arrives";
    ASSERT_TRUE(ui_test::wait_for_posted());  // and a second one would have, too
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered.front(), c.expected);
  }
}

TEST_F(EntityViewTest, DeletedObjectTurnsTheDetailPageToNotFound) {
  auto view = open(web());
  ASSERT_TRUE(reaches(*view, State::Detail));
  ASSERT_TRUE(server_->remove("/apis/apps/v1/namespaces/shop/deployments/web"));
  ASSERT_TRUE(reaches(*view, State::NotFound));
}

// The object is deleted while another page shows: that page stays (the YAML page keeps the
// user's text, the Logs page the lines it got), the object's actions are no longer offered, and
// Detail then says not found instead of showing the deleted object.
TEST_F(EntityViewTest, ADeleteWhileAnotherPageShowsIsKeptForTheDetailPage) {
  struct Case {
    const char* name;
    const char* json;
    const char* path;
    std::function<EntityType(const std::string& uid)> kind;
    State page;
  };
  const auto config_map = [](const std::string& uid) { return EntityType(EntityType::ConfigMap{uid, "cm", "shop"}); };
  const auto pod = [](const std::string& uid) { return EntityType(EntityType::PodWithMetric{uid, "runner", "shop"}); };
  const std::string pod_json = entity_tab_test::pod_json("runner", {"app"});
  const Case cases[] = {
      {"events", CONFIG_MAP_OLD, CONFIG_MAP_PATH, config_map, State::Events},
      {"yaml", CONFIG_MAP_OLD, CONFIG_MAP_PATH, config_map, State::Source},
      {"logs", pod_json.c_str(), "/api/v1/namespaces/shop/pods/runner", pod, State::Logs},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto view = open(c.kind(create(c.json)), c.page);
    ASSERT_TRUE(reaches(*view, c.page));
    auto* delete_button = view->path().action_button(QStringLiteral("Delete"));
    ASSERT_NE(delete_button, nullptr);
    EXPECT_TRUE(delete_button->isEnabled());
    ASSERT_TRUE(server_->remove(c.path));
    EXPECT_TRUE(ui_test::wait_until([&] { return !delete_button->isEnabled(); }, 10000)) << "the deletion is noted";
    EXPECT_EQ(view->state(), c.page);
    if (c.page == State::Source) {
      ASSERT_NE(view->source_view(), nullptr);
      EXPECT_TRUE(view->source_view()->text().contains(QStringLiteral("a: old")));
    }
    view->show_page(State::Detail);
    EXPECT_EQ(view->state(), State::NotFound);
    EXPECT_FALSE(view->path().isVisibleTo(view.get()));
  }
}

// An object deleted and created again under its name is another object (another uid): the tab,
// whichever page showed, says not found, and shows neither the old object nor the new one; a
// tab opened by name holds to the uid it first found. Only the same uid coming back (a re-list
// after a missed delete) is the tab's object again.
TEST_F(EntityViewTest, AnObjectCreatedAgainUnderItsNameIsNotTheTabsObject) {
  struct Case {
    const char* name;
    bool by_name;
    State page;
    bool same_uid;
  };
  const Case cases[] = {
      {"by uid, on Detail", false, State::Detail, false},
      {"by uid, on Events", false, State::Events, false},
      {"by name, on Detail", true, State::Detail, false},
      {"by name, on Yaml", true, State::Source, false},
      {"the same uid again", false, State::Events, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string uid = create(CONFIG_MAP_OLD);
    const EntityType kind = EntityType::ConfigMap{c.by_name ? std::string() : uid, "cm", "shop"};
    auto view = open(kind, c.page);
    ASSERT_TRUE(reaches(*view, c.page));
    auto* delete_button = view->path().action_button(QStringLiteral("Delete"));
    ASSERT_NE(delete_button, nullptr);
    ASSERT_TRUE(server_->remove(CONFIG_MAP_PATH));
    auto again = boost::json::parse(CONFIG_MAP_OLD);
    again.at("data").at("a") = "new";
    if (c.same_uid) again.at("metadata").as_object()["uid"] = uid;
    const std::string new_uid = create(boost::json::serialize(again));
    ASSERT_EQ(new_uid == uid, c.same_uid);
    // The tab's rows hold the new object: whatever the tab was told of it, it has been told (or
    // is told now, as when it shows again).
    ASSERT_TRUE(ui_test::wait_until([&] { return config_map_in_rows(kind) == "new"; }, 10000));
    ASSERT_TRUE(ui_test::wait_for_posted());
    view->refresh();
    view->show_page(State::Detail);
    if (c.same_uid) {
      EXPECT_EQ(view->state(), State::Detail);
      EXPECT_TRUE(delete_button->isEnabled());
      ASSERT_TRUE(view->object().has_value());
      EXPECT_EQ(view->object()->metadata().uid(), std::optional<std::string_view>(uid));
    } else {
      EXPECT_EQ(view->state(), State::NotFound);
      EXPECT_FALSE(view->path().isVisibleTo(view.get()));
      EXPECT_FALSE(delete_button->isEnabled());
    }
    ASSERT_TRUE(server_->remove(CONFIG_MAP_PATH));
  }
}

// Saving the YAML page of an object deleted meanwhile saves nothing and says it was deleted; the
// page keeps the user's text.
TEST_F(EntityViewTest, SavingADeletedObjectSaysItWasDeletedAndKeepsTheText) {
  struct Case {
    const char* name;
    bool created_again;
    const char* note;
  };
  const Case cases[] = {
      {"deleted", false, "cm was deleted"},
      {"deleted and created again", true, "cm was deleted and created again"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    notes_.clear();
    auto view = open(EntityType::ConfigMap{create(CONFIG_MAP_OLD), "cm", "shop"}, State::Source);
    ASSERT_TRUE(reaches(*view, State::Source));
    edit(*view, QStringLiteral("a: old"), QStringLiteral("a: mine"));
    ASSERT_TRUE(server_->remove(CONFIG_MAP_PATH));
    if (c.created_again) create(CONFIG_MAP_OLD);
    view->save();
    ASSERT_TRUE(ui_test::wait_until([&] { return !mark(*view).isEmpty(); }, 10000));
    EXPECT_EQ(mark(*view), QStringLiteral("Error"));
    ASSERT_EQ(notes_.size(), 1u);
    EXPECT_NE(notes_.front().find(c.note), std::string::npos) << notes_.front();
    EXPECT_EQ(view->state(), State::Source);
    EXPECT_TRUE(view->source_view()->edited());
    EXPECT_TRUE(view->source_view()->text().contains(QStringLiteral("a: mine")));
    const auto stored = server_->get(CONFIG_MAP_PATH);
    EXPECT_EQ(stored.has_value(), c.created_again);
    if (stored) {
      EXPECT_EQ(boost::json::parse(*stored).at_pointer("/data/a"), "old");
    }
    server_->remove(CONFIG_MAP_PATH);
  }
}

// The node stays the same while its usage changes: the page shows each round's usage all the same.
TEST_F(EntityViewTest, ANodePageFollowsItsUsage) {
  const auto uid = create(R"({"apiVersion":"v1","kind":"Node","metadata":{"name":"node-1"},)"
                          R"("status":{"capacity":{"cpu":"4","memory":"8Gi"}}})");
  watcher::Timings timings;
  timings.metrics_period = std::chrono::milliseconds(200);
  background_ = app_test::start_background(*server_, timings);
  ASSERT_TRUE(background_);
  auto view = open(EntityType::NodeWithMetric{uid, "node-1"});
  ASSERT_TRUE(reaches(*view, State::Detail));
  elements::metrics::Metrics* metrics = nullptr;
  for (auto* child : view->findChildren<QWidget*>()) {
    if (auto* found = dynamic_cast<elements::metrics::Metrics*>(child)) metrics = found;
  }
  ASSERT_NE(metrics, nullptr);
  const auto cpu = [&] { return metrics->cpu().shown_text().toStdString(); };
  EXPECT_EQ(cpu(), "CPU: 4000m/0m (0.0%)");

  for (const char* usage : {"612m", "1200m"}) {
    server_->upsert(fmt::format(
        R"({{"apiVersion":"metrics.k8s.io/v1beta1","kind":"NodeMetrics","metadata":{{"name":"node-1"}},)"
        R"("timestamp":"2026-01-01T00:00:00Z","window":"15s","usage":{{"cpu":"{}","memory":"1Gi"}}}})",
        usage));
    const auto expected = fmt::format("CPU: 4000m/{:.0f}m", std::stod(usage));
    EXPECT_TRUE(ui_test::wait_until([&] { return cpu().starts_with(expected); }, 10000)) << cpu();
  }
}

// A pod no scheduler placed has no container statuses: its Logs page offers the containers of its
// spec, says that the pod waits for a node (no end of the log), and streams once a Binding made
// through the API put it on a node whose kubelet starts it.
TEST_F(EntityViewTest, TheLogsOfAPodWaitingForANodeStartOnceItIsBound) {
  create(R"({"apiVersion":"v1","kind":"Node","metadata":{"name":"node-2"},"spec":{"podCIDR":"10.244.2.0/24"},)"
         R"("status":{"conditions":[{"type":"Ready","status":"True"}]}})");
  const auto uid = create(
      R"({"apiVersion":"v1","kind":"Pod","metadata":{"name":"queued","namespace":"shop"},)"
      R"("spec":{"nodeSelector":{"disk":"nvme"},"containers":[{"name":"app","image":"x"},{"name":"sidecar","image":"x"}]},)"
      R"("status":{"phase":"Pending","conditions":[{"type":"PodScheduled","status":"False","reason":"Unschedulable"}]}})");
  auto view = open(EntityType::PodWithMetric{uid, "queued", "shop"}, State::Logs);
  ASSERT_TRUE(reaches(*view, State::Logs));
  auto* logs = view->logs_view();
  ASSERT_NE(logs, nullptr);
  auto* selector = dynamic_cast<controls::path::Path*>(&logs->selector());
  ASSERT_NE(selector, nullptr);
  QStringList offered;
  for (auto* action : selector->menu()->actions()) offered << dynamic_cast<controls::path::MenuItem&>(*action).title();
  EXPECT_EQ(offered, QStringList({"app", "sidecar"}));
  const auto text = [&] { return logs->text_view().toPlainText(); };
  const QString waits = QStringLiteral(R"(pod "queued" waits for a node: its logs follow once it is scheduled)");
  ASSERT_TRUE(ui_test::wait_until([&] { return text().contains(waits); }, 10000)) << text().toStdString();

  const auto bound = app_test::post_to_api(*server_, "/api/v1/namespaces/shop/bindings",
                                           R"({"apiVersion":"v1","kind":"Binding","metadata":{"name":"queued"},)"
                                           R"("target":{"kind":"Node","name":"node-2"}})");
  ASSERT_TRUE(bound.has_value()) << bound.error().text();
  server_->append_log("shop", "queued", "sidecar", "sidecar runs");
  ASSERT_TRUE(ui_test::wait_until([&] { return text().contains(QStringLiteral("sidecar runs")); }, 20000))
      << text().toStdString();
  const QString line = text().split(QLatin1Char('\n')).filter(QStringLiteral("sidecar runs")).front();
  EXPECT_TRUE(line.startsWith(QStringLiteral("sidecar: "))) << line.toStdString();
  EXPECT_EQ(text().count(waits), 1);
  EXPECT_FALSE(text().contains(QStringLiteral("EOF")));
}

TEST_F(EntityViewTest, UnsavedEditsAskBeforeEveryWayOfLeaving) {
  struct Case {
    const char* name;
    std::function<bool(EntityView&)> leave;  // true when it left
  };
  const Case cases[] = {
      {"another page", [](EntityView& view) { view.show_page(State::Detail); return view.state() == State::Detail; }},
      {"back", [this](EntityView& view) {
         const auto before = receiver_.events.size();
         view.back();
         return receiver_.events.size() > before;
       }},
      {"closing the tab", [](EntityView& view) { return view.may_close(); }},
  };
  auto kind = web();
  for (const auto& c : cases) {
    for (const bool discard : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (discard ? ", discarded" : ", kept"));
      auto view = open(kind, State::Source);
      view->set_back(EntityType::DeploymentList{});
      ASSERT_TRUE(reaches(*view, State::Source));
      questions_ = 0;
      discard_ = discard;
      // Without edits nothing is asked.
      EXPECT_TRUE(view->may_close());
      edit(*view, QStringLiteral("replicas: 1"), QStringLiteral("replicas: 5"));
      EXPECT_EQ(c.leave(*view), discard);
      EXPECT_EQ(questions_, 1);
      if (!discard) {
        EXPECT_EQ(view->state(), State::Source);
        EXPECT_TRUE(view->source_view()->text().contains(QStringLiteral("replicas: 5")));
      }
    }
  }
}

}  // namespace
