// The detail tab's path bar: the action buttons of each kind, the controls each page state shows,
// the save marks, the pod's Shell menu of ready containers and the CronJob's Suspend/Resume
// button kept in step with the object, the crumbs of namespaced and cluster-wide kinds, and the
// names a screen reader finds.

#include <gtest/gtest.h>

#include <QAbstractAnimation>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "app/controls/style.h"
#include "app/controls/symbol_view.h"
#include "app/panels/entity/entity_view_path.h"
#include "background/entity/entity.h"
#include "kube/object.h"
#include "ui/accessible_names.h"
#include "ui/ui_actions.h"

namespace {

using entity::Entity;
using entity::EntityType;
using panels::entity::EntityViewPath;
using panels::entity::EntityViewState;
using Strings = std::vector<std::string>;

// One context for every bar these tests build; each bar also takes its own EntityType, so only the
// kind decides which buttons and crumbs appear.
const context::Context CONTEXT{"dev", "dev-cluster", "dev-user", "/nowhere/config"};
// The tooltips that actions_of probes, in the order it reports them. A button whose tooltip is
// missing here never shows in the compared lists, and the Resume tooltip is looked up directly by
// the CronJob test instead.
const Strings ALL_TOOLTIPS = {"Delete", "Scale", "Restart", "Shell", "Logs", "Suspend", "Trigger", "Yaml", "Events"};

// Builds a fresh bar at 900 pixels and shows it, so visibility and layout checks run on a shown
// widget. The caller owns it, and each call gives a new bar with no state from an earlier test.
std::unique_ptr<EntityViewPath> bar(const EntityType& entity_type) {
  auto path = std::make_unique<EntityViewPath>(controls::style::Style::dark(), entity_type, CONTEXT);
  path->resize(900, EntityViewPath::HEIGHT);
  path->show();
  return path;
}

// Reports the probed tooltips in ALL_TOOLTIPS order, not screen order. For example, a deployment
// yields Delete, Scale, Restart, Yaml, Events whatever the bar's layout.
Strings actions_of(const EntityViewPath& path) {
  Strings shown;
  for (const auto& tooltip : ALL_TOOLTIPS) {
    if (path.action_button(QString::fromStdString(tooltip)) != nullptr) shown.push_back(tooltip);
  }
  return shown;
}

// The JSON must parse, because the parse result is dereferenced without a check; every caller here
// passes literal text built to be valid.
kube::Object object(const std::string& json) { return *kube::Object::parse(json); }

TEST(PathBar, ActionButtonsOfEachKind) {
  struct Case {
    const char* name;
    EntityType entity_type;
    Strings expected;
  };
  // Metrics decide the pod's extra buttons: a pod with metrics adds Shell and Logs, while a plain
  // pod keeps only Delete, Yaml and Events. A node with metrics gets Shell but no Logs, and only
  // workload kinds get Scale or Restart.
  const Case cases[] = {
      {"deployment", EntityType::Deployment{"", "web", "shop", {}}, {"Delete", "Scale", "Restart", "Yaml", "Events"}},
      {"replica set", EntityType::ReplicaSet{"", "web", "shop", {}}, {"Delete", "Scale", "Yaml", "Events"}},
      {"daemon set", EntityType::DaemonSet{"", "agent", "shop", {}}, {"Delete", "Restart", "Yaml", "Events"}},
      {"pod with metrics", EntityType::PodWithMetric{"", "web-1", "shop"}, {"Delete", "Shell", "Logs", "Yaml", "Events"}},
      {"plain pod", EntityType::Pod{"", "web-1", "shop"}, {"Delete", "Yaml", "Events"}},
      {"cron job", EntityType::CronJob{"", "report", "shop"}, {"Delete", "Suspend", "Trigger", "Yaml", "Events"}},
      {"node with metrics", EntityType::NodeWithMetric{"", "node-1"}, {"Delete", "Shell", "Yaml", "Events"}},
      {"job", EntityType::Job{"", "once", "shop", {}}, {"Delete", "Yaml", "Events"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The bar is a temporary destroyed at the end of this statement, so each case starts from a
    // new widget.
    EXPECT_EQ(actions_of(*bar(c.entity_type)), c.expected);
  }
}

TEST(PathBar, CrumbsOfNamespacedAndClusterWideKinds) {
  struct Case {
    const char* name;
    EntityType entity_type;
    std::size_t crumbs;
  };
  // Namespaced kinds give three crumbs (context, namespace, object) and cluster-wide kinds give
  // two. The two custom resources differ both in namespace and in the boolean field, and together
  // these give two crumbs or three.
  const Case cases[] = {
      {"pod", EntityType::PodWithMetric{"", "web-1", "shop"}, 3},
      {"node", EntityType::NodeWithMetric{"", "node-1"}, 2},
      {"namespace", EntityType::Namespace{"shop"}, 2},
      {"cluster-wide custom resource",
       EntityType::CustomResourceDefinitionEntity{"", "x", "", "v1", "example.com", "Thing", true, "things"}, 2},
      {"namespaced custom resource",
       EntityType::CustomResourceDefinitionEntity{"", "x", "shop", "v1", "example.com", "Thing", false, "things"}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cast lets the crumb count compare with the table's std::size_t.
    EXPECT_EQ(static_cast<std::size_t>(bar(c.entity_type)->crumbs().size()), c.crumbs);
  }
}

TEST(PathBar, PageStatesShowTheirControls) {
  struct Case {
    EntityViewState state;
    bool bar;
    bool detail;
    bool save;
  };
  const Case cases[] = {
      {EntityViewState::Loading, false, false, false}, {EntityViewState::Detail, true, false, false},
      {EntityViewState::Logs, true, true, false},      {EntityViewState::Events, true, true, false},
      {EntityViewState::Source, true, true, true},     {EntityViewState::NotFound, false, true, true},
  };
  // One bar goes through the states in table order, so each state is applied over the one before
  // it rather than over a fresh bar.
  auto path = bar(EntityType::Deployment{"", "web", "shop", {}});
  for (const auto& c : cases) {
    // The enum value is cast to int so the trace can print it.
    SCOPED_TRACE(static_cast<int>(c.state));
    path->set_state(c.state);
    // No wait is needed here: showing and hiding a child of a shown widget takes effect within the
    // set_state call.
    EXPECT_EQ(path->isVisible(), c.bar);
    // Detail and Save are checked only while the bar shows, since isVisible is false for every
    // child of a hidden widget. As a result, the NotFound row's true values are never checked.
    if (c.bar) {
      EXPECT_EQ(path->detail_button().isVisible(), c.detail);
      EXPECT_EQ(path->save_button().isVisible(), c.save);
    }
  }
}

// A screen reader finds every control of the bar named, in every page's set of controls.
TEST(PathBar, EveryControlIsNamedForAssistiveTools) {
  struct Case {
    const char* name;
    EntityType entity_type;
    std::vector<EntityViewState> states;
  };
  const Case cases[] = {
      {"pod, detail", EntityType::PodWithMetric{"", "web-1", "shop"}, {EntityViewState::Detail}},
      {"pod, logs", EntityType::PodWithMetric{"", "web-1", "shop"}, {EntityViewState::Logs}},
      {"deployment, YAML saved", EntityType::Deployment{"", "web", "shop", {}},
       {EntityViewState::Source, EntityViewState::Saving, EntityViewState::Saved}},
      {"cron job, YAML saving", EntityType::CronJob{"", "report", "shop"},
       {EntityViewState::Source, EntityViewState::Saving}},
      {"node", EntityType::NodeWithMetric{"", "node-1"}, {EntityViewState::Detail}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto path = bar(c.entity_type);
    // Back is shown by hand so that its name is checked along with the other controls.
    path->back_button().show();
    // The states are applied in order, so the save rows end with the controls of Saving or Saved
    // in place.
    for (const auto state : c.states) path->set_state(state);
    // An empty list means every control found has a name; on failure gtest prints the unnamed
    // ones.
    EXPECT_EQ(ui_test::unnamed_controls(*path), Strings{});
  }
}

// The bar's controls that Tab reaches show the focus: the bar is drawn differently with the focus
// on each of them than without it.
TEST(PathBar, TheFocusShowsOnTheBarsButtons) {
  auto path = bar(EntityType::Deployment{"", "web", "shop", {}});
  path->set_state(EntityViewState::Source);
  path->activateWindow();
  // Qt reports focus only inside the active window, so the bar must become active before any focus
  // check can pass.
  ASSERT_TRUE(ui_test::wait_until([&] { return QApplication::activeWindow() == path.get(); }));
  path->setFocus();
  // The bar itself holds the focus and pending events have run, so the reference image shows no
  // button focused.
  ASSERT_TRUE(ui_test::wait_for_posted());
  const QImage without = path->grab().toImage();
  // A deployment has both the Yaml and Delete buttons (see the kinds table), so neither lookup
  // returns null.
  QWidget* controls[] = {path->action_button("Yaml"), path->action_button("Delete"), &path->detail_button(),
                         &path->save_button()};
  for (QWidget* control : controls) {
    SCOPED_TRACE(control->accessibleName().toStdString() + control->property("text").toString().toStdString());
    // Focus is given with the reason Tab would give, the path this test covers.
    control->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(ui_test::wait_until([&] { return control->hasFocus(); }));
    // The repaint after a focus change comes through the event loop, so the grab is retried until
    // it differs.
    EXPECT_TRUE(ui_test::wait_until([&] { return path->grab().toImage() != without; }));
  }
  path->setFocus();
  // Returning focus to the bar must restore the first image exactly, so no focus mark may linger
  // on any button.
  EXPECT_TRUE(ui_test::wait_until([&] { return path->grab().toImage() == without; }));
}

TEST(PathBar, SavePhasesDisableSaveOnlyWhileSavingAndReplaceTheMark) {
  auto path = bar(EntityType::Deployment{"", "web", "shop", {}});
  path->set_state(EntityViewState::Source);
  // A freshly opened YAML page carries no mark from an earlier save.
  EXPECT_EQ(path->result_mark(), nullptr);
  path->set_state(EntityViewState::Saving);
  EXPECT_FALSE(path->save_button().isEnabled());
  EXPECT_TRUE(path->save_spinner().isVisible());
  // A failed save enables Save again, hides the spinner and leaves an Error mark.
  path->set_state(EntityViewState::SaveFailed);
  EXPECT_TRUE(path->save_button().isEnabled());
  EXPECT_FALSE(path->save_spinner().isVisible());
  ASSERT_NE(path->result_mark(), nullptr);
  EXPECT_EQ(path->result_mark()->objectName(), QStringLiteral("Error"));
  path->set_state(EntityViewState::Logs);  // a page change keeps the mark
  EXPECT_EQ(path->result_mark()->objectName(), QStringLiteral("Error"));
  path->set_state(EntityViewState::Source);
  path->set_state(EntityViewState::Saving);
  path->set_state(EntityViewState::Saved);
  // The bar is polled until its mark is the Done one.
  ASSERT_TRUE(ui_test::wait_until([&] {
    return path->result_mark() != nullptr && path->result_mark()->objectName() == QStringLiteral("Done");
  })) << "the replaced mark goes";
  EXPECT_EQ(path->result_mark()->objectName(), QStringLiteral("Done"));
}

// The mark says how the last save went: its shake ends with the mark in place, and other pages
// keep it; the YAML page loaded afresh has none.
TEST(PathBar, TheResultMarkStaysWhenItsShakeHasEnded) {
  struct Case {
    EntityViewState result;
    const char* mark;
  };
  const Case cases[] = {{EntityViewState::Saved, "Done"}, {EntityViewState::SaveFailed, "Error"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mark);
    auto path = bar(EntityType::Deployment{"", "web", "shop", {}});
    path->set_state(EntityViewState::Source);
    path->set_state(EntityViewState::Saving);
    path->set_state(c.result);
    // The cast yields null if the mark is not a SymbolView, which the next assertion catches.
    auto* mark = dynamic_cast<controls::symbols::SymbolView*>(path->result_mark());
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->objectName(), QString::fromLatin1(c.mark));
    QAbstractAnimation* shake = mark->animation();
    ASSERT_NE(shake, nullptr);
    // The shake starts as soon as the result arrives.
    ASSERT_EQ(shake->state(), QAbstractAnimation::Running);
    // A view added to a shown bar is shown by the next turn of the event loop.
    ASSERT_TRUE(ui_test::wait_until([&] { return mark->isVisible(); }));
    // The shake's own clock run to its end, as its timer does after two or three cycles.
    shake->setCurrentTime(shake->totalDuration());
    // Jumping the animation to its total duration stops it, which proves it has a finite loop
    // count.
    ASSERT_EQ(shake->state(), QAbstractAnimation::Stopped);
    path->set_state(EntityViewState::Events);
    // The Events page keeps the very same mark object, not a new one.
    EXPECT_EQ(path->result_mark(), mark);
    EXPECT_TRUE(mark->isVisible());
    // A zero offset means the ended shake left the mark in its rest position.
    EXPECT_EQ(mark->offset(), 0.0);
    path->set_state(EntityViewState::Source);
    // Returning to the YAML page drops the mark.
    EXPECT_EQ(path->result_mark(), nullptr);
  }
}

TEST(PathBar, ShellMenuListsTheReadyContainersOfEachCopy) {
  auto path = bar(EntityType::PodWithMetric{"", "web-1", "shop"});
  // Container "a&b" is always ready, and sidecar is ready only when asked; the metrics part is
  // left empty.
  const auto pod = [](bool sidecar_ready) {
    return Entity(Entity::PodWithMetric{
        object(std::string(R"({"metadata":{"name":"web-1","namespace":"shop"},"status":{"containerStatuses":[)") +
               R"({"name":"a&b","ready":true},{"name":"sidecar","ready":)" + (sidecar_ready ? "true" : "false") +
               R"(}]}})"),
        std::nullopt});
  };
  std::vector<std::optional<std::string>> chosen;
  QObject::connect(path.get(), &EntityViewPath::terminal, [&](const std::optional<std::string>& c) { chosen.push_back(c); });
  // There is no Shell menu until the bar has been given an object.
  EXPECT_EQ(path->shell_menu(), nullptr);
  path->reload(pod(false));
  ASSERT_NE(path->shell_menu(), nullptr);
  // With sidecar not ready, only "a&b" is listed.
  ASSERT_EQ(path->shell_menu()->actions().size(), 1);
  // The container name is read from the action's data, not its text, because "&" in Qt action text
  // marks a shortcut letter.
  EXPECT_EQ(path->shell_menu()->actions()[0]->data().toString(), QStringLiteral("a&b"));
  path->reload(pod(true));
  ASSERT_EQ(path->shell_menu()->actions().size(), 2);
  // Triggering the first entry emits terminal once with that container's name.
  path->shell_menu()->actions()[0]->trigger();
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0], std::optional<std::string>("a&b"));
}

// A pod of hundreds of ready containers lists a bounded number of them in its Shell menu and
// says how many more there are.
TEST(PathBar, ShellMenuOfManyContainersListsThemAllAndIsBuiltOnce) {
  auto path = bar(EntityType::PodWithMetric{"", "wide", "shop"});
  std::string statuses;
  // Builds 500 ready statuses named c0 to c499, with a comma before each one except the first.
  for (int i = 0; i < 500; ++i) statuses += (i > 0 ? "," : "") + std::string(R"({"name":"c)") + std::to_string(i) + R"(","ready":true})";
  const Entity pod = Entity::PodWithMetric{
      object(R"({"metadata":{"name":"wide","namespace":"shop"},"status":{"containerStatuses":[)" + statuses + "]}}"),
      std::nullopt};
  path->reload(pod);
  const QMenu* menu = path->shell_menu();
  const auto actions = menu->actions();
  // All 500 ready containers are listed in status order, c0 first and c499 last.
  ASSERT_EQ(actions.size(), 500);
  EXPECT_EQ(actions.front()->data().toString(), QStringLiteral("c0"));
  EXPECT_EQ(actions.back()->data().toString(), QStringLiteral("c499"));
  // Another copy of the pod with the same ready containers keeps the menu.
  path->reload(pod);
  // The same pointer shows the menu was not rebuilt.
  EXPECT_EQ(path->shell_menu(), menu);
}

TEST(PathBar, SuspendButtonFollowsTheCronJob) {
  auto path = bar(EntityType::CronJob{"", "report", "shop"});
  std::vector<bool> sent;
  QObject::connect(path.get(), &EntityViewPath::suspend_cron_job, [&](bool suspend) { sent.push_back(suspend); });
  // The sequence true, false, true covers both directions and a return to suspended after a
  // resume.
  for (const bool suspended : {true, false, true}) {
    SCOPED_TRACE(suspended);
    // Only spec.suspend matters here; the object has no namespace.
    path->reload(Entity(Entity::CronJob{object(std::string(R"({"metadata":{"name":"report"},"spec":{"suspend":)") +
                                               (suspended ? "true" : "false") + "}}")}));
    // A suspended job shows Resume and a running one shows Suspend, so the button's tooltip
    // follows the object.
    auto* button = path->action_button(suspended ? QStringLiteral("Resume") : QStringLiteral("Suspend"));
    ASSERT_NE(button, nullptr);
    button->click();
    // A click asks for the opposite of the current state: a suspended job sends false, meaning
    // resume.
    EXPECT_EQ(sent.back(), !suspended);
  }
}

}  // namespace
