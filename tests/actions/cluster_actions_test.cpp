// The entity actions against the test API server: each sheet's button and each direct command
// changes the object on the server as asked, a failure arrives as a notification, and a sheet
// closed any other way sends nothing.

#include "actions_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <random>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "app/controls/accessible/install.h"
#include "app/controls/checkbox.h"
#include "app/shell/actions/modal_stack_header.h"
#include "app/shell/actions/modal_window_delete.h"
#include "app/shell/actions/modal_window_rollout_restart.h"
#include "app/shell/actions/modal_window_scale.h"
#include "app/shell/actions/sheet_blur.h"
#include "ui/accessible_names.h"
#include "ui/told_changes.h"

namespace actions_test {
namespace {

using elements::modal_window::ModalWindowDelete;
using elements::modal_window::ModalWindowRolloutRestart;
using elements::modal_window::ModalWindowScale;
using elements::modal_window::SheetBlur;
using entity::EntityType;

// One dark style is shared by every sheet built in these tests.
const auto STYLE = controls::style::Style::dark();

EntityType pod_type(std::string_view name) { return EntityType::Pod{"", std::string(name), "default"}; }

// A sheet is read by its title, and the counter's buttons by what they do, not by their glyphs.
TEST(SheetTexts, SheetsAndTheirControlsAreNamedForScreenReaders) {
  // install comes before any query, and each of the accessibility tests below repeats it.
  controls::accessible::install();
  // A scale sheet for pod "web" with a preset of 3 and no parent.
  ModalWindowScale scale(STYLE, {}, pod_type("web"), 3, nullptr);
  const auto name_of = [](QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name).toStdString();
  };
  EXPECT_EQ(name_of(&scale), "Scale");
  EXPECT_EQ(name_of(scale.sub_button()), "One replica fewer");
  EXPECT_EQ(name_of(scale.add_button()), "One replica more");
  scale.show();
  // Once the sheet is shown, every control in it must have an accessible name.
  EXPECT_EQ(ui_test::unnamed_controls(scale), std::vector<std::string>{});
  ModalWindowDelete remove(STYLE, {}, {pod_type("web")}, nullptr);
  EXPECT_EQ(name_of(&remove), "Delete");
}

// The count between "-" and "+" is a spin box's value to assistive tools, told as it changes,
// and a value set through them is the count the sheet sends.
TEST(SheetTexts, TheReplicaCountIsASpinBoxWhoseValueIsToldAsItChanges) {
  controls::accessible::install();
  ModalWindowScale scale(STYLE, {}, pod_type("web"), 1, nullptr);
  scale.show();
  // Records the accessibility events of the count field as strings such as "value 2".
  ui_test::ToldChanges told(scale.scale_field());
  QAccessibleInterface* count = QAccessible::queryAccessibleInterface(scale.scale_field());
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->role(), QAccessible::SpinBox);
  EXPECT_EQ(count->text(QAccessible::Name), "Replicas");
  QAccessibleValueInterface* value = count->valueInterface();
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->minimumValue().toLongLong(), 0);
  // The range runs from 0 to the int32 maximum, 2147483647.
  EXPECT_EQ(value->maximumValue().toLongLong(), std::numeric_limits<std::int32_t>::max());

  struct Case {
    const char* name;
    std::function<void()> act;
    int shown;
    std::vector<std::string> told;
  };
  // The cases run in order on one sheet, each starting where the last left off: 1 → 2 → 0 → 0 → 7.
  const Case cases[] = {
      {"one more", [&] { ui_test::click(scale.add_button()); }, 2, {"value 2"}},
      {"one fewer, twice", [&] { ui_test::click(scale.sub_button()); ui_test::click(scale.sub_button()); }, 0,
       {"value 1", "value 0"}},
      {"none fewer than none: nothing changes, nothing is told", [&] { ui_test::click(scale.sub_button()); }, 0, {}},
      {"set by the tool", [&] { value->setCurrentValue(7); }, 7, {"value 7"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    told.changes.clear();
    c.act();
    // The tool's value, the accessible Value text, the field's text and the sheet's count must all
    // agree after each step.
    EXPECT_EQ(value->currentValue().toInt(), c.shown);
    EXPECT_EQ(count->text(QAccessible::Value), QString::number(c.shown));
    EXPECT_EQ(scale.scale_field()->text(), QString::number(c.shown));
    EXPECT_EQ(scale.replicas(), c.shown);
    EXPECT_EQ(told.changes, c.told);
  }
}

// A tool's value is taken only as the whole count it names: what is no such count (a screen
// reader's client hands over doubles) is refused, never rounded or kept within range.
TEST(SheetTexts, AToolSetsTheCountOnlyToAWholeNumberInRange) {
  controls::accessible::install();
  ModalWindowScale scale(STYLE, {}, pod_type("web"), 5, nullptr);
  scale.show();
  ui_test::ToldChanges told(scale.scale_field());
  QAccessibleValueInterface* value = QAccessible::queryAccessibleInterface(scale.scale_field())->valueInterface();
  ASSERT_NE(value, nullptr);
  // 2147483647, the top of the range the tool accepts.
  constexpr std::int32_t MOST = std::numeric_limits<std::int32_t>::max();
  struct Case {
    const char* name;
    QVariant asked;
    std::optional<std::int32_t> taken;
  };
  // Refused values include the boolean true, the text "5" and a whole number above MOST such as
  // 99999999999 given as an integer. Of the accepted ones, "none" (0.0) gives 0.
  const Case cases[] = {
      {"1e19", 1e19, std::nullopt},
      {"infinity", std::numeric_limits<double>::infinity(), std::nullopt},
      {"minus infinity", -std::numeric_limits<double>::infinity(), std::nullopt},
      {"nan", std::numeric_limits<double>::quiet_NaN(), std::nullopt},
      {"-1", -1.0, std::nullopt},
      {"-1 as an integer", -1, std::nullopt},
      {"2.5", 2.5, std::nullopt},
      {"a fraction below one", 0.4, std::nullopt},
      {"99999999999", 99999999999.0, std::nullopt},
      {"99999999999 as an integer", qlonglong{99999999999}, std::nullopt},
      {"one past the most", static_cast<double>(MOST) + 1, std::nullopt},
      {"a text", QStringLiteral("5"), std::nullopt},
      {"nothing", QVariant(), std::nullopt},
      {"a truth", true, std::nullopt},
      {"a whole double", 12.0, 12},
      {"an integer", 7, 7},
      {"none", 0.0, 0},
      {"the most", static_cast<double>(MOST), MOST},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts again from 5, so a refusal shows as 5 with nothing told.
    scale.scale_field()->set_count(5);
    told.changes.clear();
    value->setCurrentValue(c.asked);
    // The expected count is the taken value, or 5 when the value is refused.
    const std::int32_t shown = c.taken.value_or(5);
    EXPECT_EQ(scale.replicas(), shown);
    EXPECT_EQ(value->currentValue().toLongLong(), shown);
    EXPECT_EQ(scale.scale_field()->text(), QString::number(shown));
    // A change is told only when the taken value differs from 5. For example, 12.0 tells "value
    // 12", and 1e19 tells nothing.
    EXPECT_EQ(told.changes, c.taken && *c.taken != 5 ? std::vector{"value " + std::to_string(*c.taken)}
                                                     : std::vector<std::string>{});
  }
}

// "-" and "+" keep the focus when pressed, and a screen reader speaks what changes on the focused
// object: the button pressed tells the new count, however it was pressed.
TEST(SheetTexts, APressOfMinusOrPlusTellsTheNewCountOnTheFocusedButton) {
  controls::accessible::install();
  ModalWindowScale scale(STYLE, {}, pod_type("web"), 1, nullptr);
  scale.show();
  // The sheet is activated and the test waits for it, because a widget reports focus only in the
  // active window.
  scale.activateWindow();
  ASSERT_TRUE(ui_test::wait_until([&] { return QApplication::activeWindow() == &scale; }));
  const auto press_action = [](QWidget* button) {
    QAccessible::queryAccessibleInterface(button)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  };
  struct Case {
    const char* name;
    QAbstractButton* button;
    std::function<void(QWidget*)> press;
    int count;
  };
  // Run in sequence from 1: Space on + → 2, Space on - → 1, click on + → 2, press action of - → 1,
  // press action of + → 2.
  const Case cases[] = {
      {"Space on +", scale.add_button(), [](QWidget* button) { ui_test::key(button, Qt::Key_Space); }, 2},
      {"Space on -", scale.sub_button(), [](QWidget* button) { ui_test::key(button, Qt::Key_Space); }, 1},
      {"a click on +", scale.add_button(), [](QWidget* button) { ui_test::click(button); }, 2},
      {"the press action of -", scale.sub_button(), press_action, 1},
      {"the press action of +", scale.add_button(), press_action, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The focus is set with TabFocusReason, as keyboard navigation would set it.
    c.button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(ui_test::wait_until([&] { return c.button->hasFocus(); }));
    // A new recorder is attached to the pressed button, not to the count field, for each case.
    ui_test::ToldChanges told(c.button);
    c.press(c.button);
    // The noun is singular only for one: "description 1 replica" but "description 2 replicas".
    const std::string spoken = "description " + std::to_string(c.count) + (c.count == 1 ? " replica" : " replicas");
    // Exactly one matching event is expected. The test waits for it, because the event can arrive
    // after the press returns.
    EXPECT_TRUE(ui_test::wait_until([&] { return std::ranges::count(told.changes, spoken) == 1; }))
        << ::testing::PrintToString(told.changes);
    EXPECT_EQ(scale.replicas(), c.count);
    // The pressed button must still hold the focus after the press.
    EXPECT_EQ(QApplication::focusWidget(), c.button);
  }
}

// A thousand random steps (values set by a tool, of every kind, and presses of "-" and "+" by keys
// and clicks) against a count kept by the rules: a whole number in range is taken, nothing else
// is, "-" stops at none, and every press that changes the count tells it on the focused button.
TEST(SheetTexts, RandomValuesAndPressesKeepTheCountTheRulesGive) {
  controls::accessible::install();
  ModalWindowScale scale(STYLE, {}, pod_type("web"), 2, nullptr);
  scale.show();
  scale.activateWindow();
  ASSERT_TRUE(ui_test::wait_until([&] { return QApplication::activeWindow() == &scale; }));
  QAccessibleValueInterface* value = QAccessible::queryAccessibleInterface(scale.scale_field())->valueInterface();
  ASSERT_NE(value, nullptr);
  constexpr std::int64_t MOST = std::numeric_limits<std::int32_t>::max();
  // The fixed seed makes the thousand steps identical on every run.
  std::mt19937_64 random(69);
  const auto pick = [&](std::int64_t from, std::int64_t to) {
    return std::uniform_int_distribution<std::int64_t>(from, to)(random);
  };
  std::int64_t model = 2;
  for (int step = 0; step < 1000; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    // Kinds 0 to 4 set a value through the tool. Kind 5 presses Space, and kinds 6 and 7 click, so
    // a button step comes up three times in eight.
    const std::int64_t kind = pick(0, 7);
    if (kind < 5) {
      QVariant asked;
      std::optional<std::int64_t> whole;
      switch (kind) {
        case 0: {
          const std::int64_t n = pick(-5, 40);
          asked = static_cast<qlonglong>(n);
          whole = n;
          break;
        }
        case 1: {
          // A value in (-1, 1) is scaled by 2^0 to 2^70. For example, 0.75 · 2^3 = 6 is whole,
          // while 0.3 · 2^0 is not. The 1e18 bound keeps the cast within int64; anything that
          // large is above MOST anyway.
          const double d = std::ldexp(std::uniform_real_distribution<double>(-1, 1)(random), static_cast<int>(pick(0, 70)));
          asked = d;
          if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 1e18) whole = static_cast<std::int64_t>(d);
          break;
        }
        case 2: {
          // Doubles close to MOST: MOST-3 up to MOST are taken, and MOST+1 up to MOST+3 are
          // refused.
          const std::int64_t n = pick(MOST - 3, MOST + 3);
          asked = static_cast<double>(n);
          whole = n;
          break;
        }
        case 3: {
          const double special[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                    std::numeric_limits<double>::quiet_NaN(), 1e19, -0.0, 0.5, 99999999999.0};
          asked = special[pick(0, 6)];
          if (asked.toDouble() == 0.0) whole = 0;
          else if (asked.toDouble() == 99999999999.0) whole = 99999999999;
          break;
        }
        default:
          // A text of one digit, or an empty QVariant; both are always refused.
          asked = pick(0, 1) == 0 ? QVariant(QString::number(pick(0, 9))) : QVariant();
          break;
      }
      // The model moves only for a whole number from 0 to MOST, the same rule the sheet must
      // follow.
      if (whole && *whole >= 0 && *whole <= MOST) model = *whole;
      value->setCurrentValue(asked);
    } else {
      QAbstractButton* button = pick(0, 1) == 0 ? scale.add_button() : scale.sub_button();
      // + stops at MOST and - stops at 0. With a model of 0, "-" gives 0 again, and no event is
      // expected.
      const std::int64_t after = button == scale.add_button() ? std::min(model + 1, MOST) : std::max<std::int64_t>(model - 1, 0);
      button->setFocus(Qt::TabFocusReason);
      ASSERT_TRUE(ui_test::wait_until([&] { return button->hasFocus(); }));
      ui_test::ToldChanges told(button);
      if (kind == 5) ui_test::key(button, Qt::Key_Space);
      else ui_test::click(button);
      // The recorded events are compared only when the count changes.
      if (after != model) {
        const std::string spoken = "description " + std::to_string(after) + (after == 1 ? " replica" : " replicas");
        EXPECT_EQ(told.changes, std::vector{spoken});
      }
      model = after;
    }
    // ASSERT stops at the first step where sheet and model part, so the trace names that step.
    ASSERT_EQ(scale.replicas(), model);
    ASSERT_EQ(value->currentValue().toLongLong(), model);
  }
}

TEST(SheetTexts, DeleteTextAndSubtitleNameTheObjectsOrCountThem) {
  // Builds pods named p0, p1, … up to p(n-1).
  const auto pods = [](int n) {
    std::vector<EntityType> types;
    for (int i = 0; i < n; ++i) types.push_back(pod_type("p" + std::to_string(i)));
    return types;
  };
  struct Case {
    const char* name;
    std::vector<EntityType> types;
    QString text;
    QString subtitle;
  };
  // One to four objects are listed one per line, and five give only their count. One object's
  // subtitle is "namespace / name"; several give "items: N". A cluster-scoped node leaves the
  // namespace empty in the text, and its subtitle is the bare name.
  const Case cases[] = {
      {"one", pods(1), "Are you sure want to delete \nPod default / p0", "default / p0"},
      {"cluster-scoped", {EntityType::Node{"", "node-a"}}, "Are you sure want to delete \nNode  / node-a", "node-a"},
      {"three", pods(3), "Are you sure want to delete items: \nPod default / p0\nPod default / p1\nPod default / p2",
       "items: 3"},
      {"four", pods(4),
       "Are you sure want to delete items: \nPod default / p0\nPod default / p1\nPod default / p2\nPod default / p3",
       "items: 4"},
      {"five", pods(5), "Are you sure want to delete items: \n5", "items: 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ModalWindowDelete::text_of(c.types), c.text);
    EXPECT_EQ(ModalWindowDelete::subtitle_of(c.types), c.subtitle);
  }
}

TEST_F(ActionsTest, NamesShowAsTheyAreAndLongOnesKeepTheSheetsWidth) {
  // A name with markup characters, and a name 240 characters long.
  const std::string markup = "<b>R&D</b>";
  const std::string long_name(240, 'x');
  for (const auto& name : {markup, long_name}) {
    SCOPED_TRACE(name.substr(0, 12));
    actions().delete_entity({pod_type(name)}, window_.get(), STYLE);
    auto* sheet = this->sheet<ModalWindowDelete>();
    ASSERT_NE(sheet, nullptr);
    // The width stays at 400 even for the 240-character name.
    EXPECT_EQ(sheet->width(), 400);
    // Plain text format makes "<b>" show as typed, not as bold.
    for (QLabel* label : {sheet->text(), sheet->header()->subtitle()}) EXPECT_EQ(label->textFormat(), Qt::PlainText);
    if (name == markup) {
      EXPECT_EQ(sheet->header()->subtitle()->text(), "default / <b>R&D</b>");
      EXPECT_TRUE(sheet->text()->text().endsWith("Pod default / <b>R&D</b>"));
    }
    // The test waits until no sheet remains, so the next round's sheet<T>() finds exactly one.
    sheet->reject();
    ASSERT_TRUE(ui_test::wait_until([&] { return open_sheets() == 0; }));
  }
}

TEST_F(ActionsTest, DeleteSheetDeletesOneOrSeveralObjectsWithTheForceItShows) {
  struct Case {
    std::vector<std::string> pods;
    bool force;
  };
  // A single pod without force, then three pods with force.
  const Case cases[] = {{{"one"}, false}, {{"two-a", "two-b", "two-c"}, true}};
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pods.front());
    std::vector<EntityType> types;
    for (const auto& name : c.pods) {
      server_->create(pod_json(name));
      types.push_back(pod_type(name));
    }
    // The requests are cleared so that only this round's delete and fence are counted.
    server_->clear_requests();
    actions().delete_entity(types, window_.get(), STYLE);
    auto* sheet = this->sheet<ModalWindowDelete>();
    ASSERT_NE(sheet, nullptr);
    // The test waits for the blur to appear before confirming, so its later removal means
    // something.
    ASSERT_TRUE(ui_test::wait_until([&] { return window_->findChild<SheetBlur*>() != nullptr; }));
    if (c.force) ui_test::click(sheet->force_checkbox());
    ui_test::click(sheet->action_button());
    // The sheet ends at once, without waiting for the cluster, and takes its blur with it.
    EXPECT_TRUE(ui_test::wait_until([&] { return open_sheets() == 0 && !window_->findChild<SheetBlur*>(); }));
    for (const auto& name : c.pods) {
      EXPECT_TRUE(ui_test::wait_until([&] { return !server_->get(pod_path(name)); })) << name;
    }
    // round is incremented before use, so the fence asks for 2, then 3, and never for a count it
    // already holds.
    fence(++round + 1);
    const auto requests = server_->requests();
    std::size_t deletes = 0;
    for (const auto& request : requests) {
      if (request.method != "DELETE") continue;
      ++deletes;
      // Force is detected as a zero grace period in either the request body or the query string.
      EXPECT_EQ(request.body.find("\"gracePeriodSeconds\":0") != std::string::npos ||
                    request.target.find("gracePeriodSeconds=0") != std::string::npos,
                c.force)
          << request.target << " " << request.body;
    }
    // One DELETE per pod. fence's requests are counted in the list but are not DELETEs.
    EXPECT_EQ(deletes, c.pods.size());
  }
  EXPECT_TRUE(notes_.empty());
}

TEST_F(ActionsTest, ClosingASheetSendsNothing) {
  server_->create(pod_json("kept"));
  server_->create(deployment_json("web", 2));
  server_->clear_requests();
  // web as a list row, the entity that the scale and restart sheets take here.
  const auto web = entity_of(EntityType::DeploymentList{}, *server_->get(deployment_path("web")));

  struct Case {
    const char* name;
    std::function<void()> open;
    std::function<void(elements::modal_window::ModalWindow&)> end;
  };
  const auto close_button = [](elements::modal_window::ModalWindow& sheet) {
    ui_test::click(sheet.header()->close_button());
  };
  const auto escape = [](elements::modal_window::ModalWindow& sheet) { ui_test::key(&sheet, Qt::Key_Escape); };
  // Four ways to end a sheet without confirming it.
  const Case cases[] = {
      {"delete, close button", [&] { actions().delete_entity({pod_type("kept")}, window_.get(), STYLE); }, close_button},
      {"delete, escape", [&] { actions().delete_entity({pod_type("kept")}, window_.get(), STYLE); }, escape},
      {"scale, close button", [&] { actions().scale_entity(web, window_.get(), STYLE); }, close_button},
      {"restart, close button", [&] { actions().restart_entity(web, window_.get(), STYLE); }, close_button},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.open();
    auto* sheet = this->sheet<elements::modal_window::ModalWindow>();
    ASSERT_NE(sheet, nullptr);
    c.end(*sheet);
    // Each closing must also remove the blur before the next case opens a sheet.
    EXPECT_TRUE(ui_test::wait_until([&] { return open_sheets() == 0 && !window_->findChild<SheetBlur*>(); }));
  }
  // The fence is created here with 1 replica, so asking for 3 waits until every earlier request
  // has been served.
  fence(3);
  // Nothing was deleted, the replica count is unchanged, and the restart sheet added no
  // pod-template annotations.
  EXPECT_EQ(requests_of("DELETE"), 0u);
  EXPECT_EQ(spec_int(deployment_path("web"), "replicas"), 2);
  EXPECT_TRUE(server_->get(pod_path("kept")));
  const auto web_now = kube::Object::parse(*server_->get(deployment_path("web")));
  EXPECT_FALSE(web_now->spec().at_path({"template", "metadata", "annotations"}).exists());
}

TEST_F(ActionsTest, ReturnAndEnterNeverConfirmADelete) {
  server_->create(pod_json("kept"));
  server_->clear_requests();
  actions().delete_entity({pod_type("kept")}, window_.get(), STYLE);
  auto* sheet = this->sheet<ModalWindowDelete>();
  ASSERT_NE(sheet, nullptr);
  // Wherever the focus is: the sheet, the checkbox, the close button or the Delete button itself.
  QWidget* focus_on[] = {sheet, sheet->force_checkbox(), sheet->header()->close_button(), sheet->action_button()};
  // Four focus targets and two keys give eight presses. After each one, the same sheet must still
  // be the only one open.
  for (QWidget* widget : focus_on) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
      widget->setFocus();
      ui_test::key(widget, key);
      ASSERT_EQ(this->sheet<ModalWindowDelete>(), sheet);
    }
  }
  // The sheet is rejected, and fence(2) waits until any request the keys might have sent has
  // arrived.
  sheet->reject();
  fence(2);
  EXPECT_EQ(requests_of("DELETE"), 0u);
  EXPECT_TRUE(server_->get(pod_path("kept")));
}

// Tab's place shows in a sheet: the sheet drawn with the focus on its close button, on its
// check box and on its Delete button are three different pictures, none of them the sheet
// without a focused control.
TEST_F(ActionsTest, TheFocusShowsOnEachControlOfASheet) {
  server_->create(pod_json("kept"));
  actions().delete_entity({pod_type("kept")}, window_.get(), STYLE);
  auto* sheet = this->sheet<ModalWindowDelete>();
  ASSERT_NE(sheet, nullptr);
  sheet->activateWindow();
  ASSERT_TRUE(ui_test::wait_until([&] { return QApplication::activeWindow() == sheet; }));
  struct Case {
    const char* name;
    QWidget* focus;
  };
  // The sheet itself stands for "no control": with focus on it, no control is drawn focused.
  const Case cases[] = {
      {"no control", sheet},
      {"Close", sheet->header()->close_button()},
      {"Force delete", sheet->force_checkbox()},
      {"Delete", sheet->action_button()},
  };
  std::vector<QImage> pictures;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.focus->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(ui_test::wait_until([&] { return c.focus->hasFocus(); }));
    ASSERT_TRUE(ui_test::wait_for_posted());
    pictures.push_back(sheet->grab().toImage());
    // Each new picture is compared with every earlier one, so all four end up distinct pairwise.
    for (std::size_t before = 0; before + 1 < pictures.size(); ++before) {
      EXPECT_NE(pictures.back(), pictures[before]) << "same as with the focus on " << cases[before].name;
    }
  }
  sheet->reject();
}

TEST_F(ActionsTest, ADeleteOfNothingOpensNoSheet) {
  // An empty list of objects.
  actions().delete_entity({}, window_.get(), STYLE);
  ASSERT_TRUE(ui_test::wait_for_posted());
  EXPECT_EQ(open_sheets(), 0u);
  EXPECT_EQ(window_->findChild<SheetBlur*>(), nullptr);
}

TEST_F(ActionsTest, ScaleSheetSendsTheCountShown) {
  server_->create(deployment_json("web", 2));
  struct Case {
    const char* name;
    std::vector<bool> clicks;  // true: "+", false: "-"
    int sent;
  };
  // The cases share one deployment and run in order. unchanged: 2 stays 2. down: 2 → 1 → 0 → 0,
  // sends 0. zero then up: 0, 0, 0, then + gives 1. up: 1 → 2 → 3.
  const Case cases[] = {
      {"unchanged", {}, 2},
      {"down past zero stays at zero", {false, false, false}, 0},
      {"zero then up", {false, false, false, true}, 1},
      {"up", {true, true}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Preset from the row the table holds now.
    const auto row = entity_of(EntityType::DeploymentList{}, *server_->get(deployment_path("web")));
    // The row is re-read each round, so the preset follows the count the previous round sent.
    const auto before = spec_int(deployment_path("web"), "replicas");
    actions().scale_entity(row, window_.get(), STYLE);
    auto* sheet = this->sheet<ModalWindowScale>();
    ASSERT_NE(sheet, nullptr);
    // Views find a sheet by its type: a scale sheet is no delete sheet.
    EXPECT_EQ(window_->findChild<ModalWindowDelete*>(), nullptr);
    // The preset shown equals spec.replicas on the server.
    EXPECT_EQ(sheet->scale_field()->text().toLongLong(), before);
    EXPECT_EQ(sheet->width(), 400);
    for (const bool up : c.clicks) ui_test::click(up ? sheet->add_button() : sheet->sub_button());
    EXPECT_EQ(sheet->scale_field()->text(), QString::number(c.sent));
    ui_test::click(sheet->action_button());
    EXPECT_TRUE(ui_test::wait_until([&] { return open_sheets() == 0; }));
    // The test waits until the server's spec holds the count the sheet sent.
    EXPECT_TRUE(ui_test::wait_until([&] { return spec_int(deployment_path("web"), "replicas") == c.sent; }));
    // The test cluster copies the desired replica count into the status, which the table reads,
    // only when the object is written whole.
    server_->upsert(deployment_json("web", c.sent));
  }
  EXPECT_TRUE(notes_.empty());
}

// A workload whose pods lag behind what it asks for (a quota refuses them, a scale-down is under
// way): the sheet opened from its row starts from the asked count, so Update unchanged keeps it
// and one step moves it by one.
TEST_F(ActionsTest, ScaleSheetOfARowStartsFromTheAskedCountNotTheReportedOne) {
  struct Case {
    const char* kind;
    const char* plural;
    EntityType list;
    int asked;
    int reported;
    std::vector<bool> clicks;  // true: "+", false: "-"
    int sent;
  };
  // Deployment: asked 3, reported 0; + sends 4. StatefulSet: asked 0, reported 2; unchanged sends
  // 0. ReplicaSet: asked 2, reported 5; - sends 1. In each case the preset is the asked count.
  const Case cases[] = {
      {"Deployment", "deployments", EntityType::DeploymentList{}, 3, 0, {true}, 4},
      {"StatefulSet", "statefulsets", EntityType::StatefulSetList{}, 0, 2, {}, 0},
      {"ReplicaSet", "replicasets", EntityType::ReplicaSetList{}, 2, 5, {false}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // The same shape as deployment_json, but {1} fills spec.replicas and {2} fills
    // status.replicas, so the two differ.
    server_->create(fmt::format(
        R"({{"apiVersion":"apps/v1","kind":"{0}","metadata":{{"name":"lagging","namespace":"default"}},
        "spec":{{"replicas":{1},"selector":{{"matchLabels":{{"app":"lagging"}}}},
        "template":{{"metadata":{{"labels":{{"app":"lagging"}}}},"spec":{{"containers":[{{"name":"main","image":"nginx"}}]}}}}}},
        "status":{{"replicas":{2}}}}})",
        c.kind, c.asked, c.reported));
    const std::string path = test_api::ApiServer::object_path("apps/v1", c.plural, "default", "lagging");
    actions().scale_entity(entity_of(c.list, *server_->get(path)), window_.get(), STYLE);
    auto* sheet = this->sheet<ModalWindowScale>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->replicas(), c.asked);
    for (const bool up : c.clicks) ui_test::click(up ? sheet->add_button() : sheet->sub_button());
    ui_test::click(sheet->action_button());
    EXPECT_TRUE(ui_test::wait_until([&] { return open_sheets() == 0; }));
    // The test cluster's scale moves the status as well: the count is served once both say it.
    EXPECT_TRUE(ui_test::wait_until([&] {
      const auto object = kube::Object::parse(*server_->get(path));
      // Served means both spec.replicas and status.replicas equal the sent count.
      return object && object->spec()["replicas"].int64() == c.sent &&
             object->status()["replicas"].int64() == c.sent;
    }));
  }
  EXPECT_TRUE(notes_.empty());
}

TEST_F(ActionsTest, ScaleOfAnObjectReadsItsSpecAndOpensNothingWithoutACount) {
  server_->create(deployment_json("web", 4));
  // The detail entity of the Deployment, not its list row. The subtitle reads "default / web".
  const auto detail = entity_of(EntityType::Deployment{}, *server_->get(deployment_path("web")));
  actions().scale_entity(detail, window_.get(), STYLE);
  auto* sheet = this->sheet<ModalWindowScale>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->replicas(), 4);
  EXPECT_EQ(sheet->header()->subtitle()->text(), "default / web");
  sheet->reject();
  ASSERT_TRUE(ui_test::wait_until([&] { return open_sheets() == 0; }));

  // The API server stores a Deployment with spec.replicas defaulted: one without a count is built here.
  auto json = deployment_json("bare", 1);
  // Removes the 13 characters of "replicas":1, at their first match. That is the spec's entry; the
  // status's is followed by a brace, not a comma.
  json.replace(json.find("\"replicas\":1,"), 13, "");
  actions().scale_entity(entity_of(EntityType::Deployment{}, json), window_.get(), STYLE);
  // Kinds that do not scale open nothing either.
  actions().scale_entity(entity_of(EntityType::PodListWithMetrics{}, pod_json("p")), window_.get(), STYLE);
  ASSERT_TRUE(ui_test::wait_for_posted());
  // Neither call opened a sheet.
  EXPECT_EQ(open_sheets(), 0u);
}

TEST_F(ActionsTest, RestartSheetRestartsTheWorkload) {
  server_->create(deployment_json("web", 1));
  const auto row = entity_of(EntityType::DeploymentList{}, *server_->get(deployment_path("web")));
  actions().restart_entity(row, window_.get(), STYLE);
  auto* sheet = this->sheet<ModalWindowRolloutRestart>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->text()->text(), "Are you sure want to restart this Deployment");
  ui_test::click(sheet->action_button());
  EXPECT_TRUE(ui_test::wait_until([&] { return open_sheets() == 0; }));
  EXPECT_TRUE(ui_test::wait_until([&] {
    const auto object = kube::Object::parse(*server_->get(deployment_path("web")));
    // The restart shows as a restartedAt annotation on the pod template.
    return object->spec()
        .at_path({"template", "metadata", "annotations", "kubectl.kubernetes.io/restartedAt"})
        .string()
        .has_value();
  }));
  EXPECT_TRUE(notes_.empty());
}

TEST_F(ActionsTest, CronJobCommandsGoStraightToTheCluster) {
  server_->create(cronjob_json("nightly", false));
  // The row is re-read on each call, so it carries the current suspend flag.
  const auto row = [&] { return entity_of(EntityType::CronJobList{}, *server_->get(cronjob_path("nightly"))); };
  const auto suspended = [&] {
    const auto object = kube::Object::parse(*server_->get(cronjob_path("nightly")));
    // A missing suspend field reads as false.
    return object->spec()["suspend"].boolean().value_or(false);
  };
  actions().suspend_cronjob(row(), true);
  // A CronJob command opens no sheet.
  EXPECT_EQ(open_sheets(), 0u);
  EXPECT_TRUE(ui_test::wait_until(suspended));
  actions().suspend_cronjob(row(), false);
  EXPECT_TRUE(ui_test::wait_until([&] { return !suspended(); }));

  // Counts the Jobs in the default namespace; a trigger adds one.
  const auto jobs = [&] { return server_->list("/apis/batch/v1/namespaces/default/jobs").size(); };
  const auto before = jobs();
  actions().trigger_cronjob(entity_of(EntityType::CronJob{}, *server_->get(cronjob_path("nightly"))));
  EXPECT_TRUE(ui_test::wait_until([&] { return jobs() == before + 1; }));

  // Other kinds send nothing.
  server_->create(deployment_json("web", 1));
  // The requests are cleared so that the counts below cover only the commands on a Deployment and
  // the fence.
  server_->clear_requests();
  const auto web = entity_of(EntityType::DeploymentList{}, *server_->get(deployment_path("web")));
  actions().suspend_cronjob(web, true);
  actions().trigger_cronjob(web);
  fence(5);
  // No POST was sent, and the only PATCH is the fence's scale, so neither command reached the
  // server for the Deployment.
  EXPECT_EQ(requests_of("POST"), 0u);
  EXPECT_EQ(requests_of("PATCH"), 1u);  // the fence's scale
  EXPECT_TRUE(notes_.empty());
}

TEST_F(ActionsTest, AFailedCommandArrivesAsANotification) {
  // The pod does not exist, so the delete fails, and its error must arrive as exactly one note.
  actions().delete_entity({pod_type("no-such-pod")}, window_.get(), STYLE);
  auto* sheet = this->sheet<ModalWindowDelete>();
  ASSERT_NE(sheet, nullptr);
  ui_test::click(sheet->action_button());
  EXPECT_TRUE(ui_test::wait_until([&] { return notes_.size() == 1; }));
}

TEST_F(ActionsTest, ASheetWhoseBackendIsGoneSendsNothingAndEnds) {
  actions().delete_entity({pod_type("any")}, window_.get(), STYLE);
  auto* sheet = this->sheet<ModalWindowDelete>();
  ASSERT_NE(sheet, nullptr);
  // The backend is dropped while the sheet is still open. Confirming must still end the sheet.
  background_.reset();
  ui_test::click(sheet->action_button());
  EXPECT_TRUE(ui_test::wait_until([&] { return open_sheets() == 0; }));
  // Commands without a backend do nothing.
  actions().suspend_cronjob(entity_of(EntityType::CronJobList{}, cronjob_json("c", false)), true);
}

}  // namespace
}  // namespace actions_test
