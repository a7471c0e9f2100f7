/*
 * Tests for the pod-condition summary and the Title widget that shows one value of an entity.
 * conditions_text is checked directly against a table of conditions and a fixed "now". It gives
 * the True condition types ordered by transition time, a failed flag, and the message of the
 * oldest False condition. The Title tests build entities from JSON through the page_probe helpers
 * and reload a Title once or several times. They then read back its plain text and, through a
 * QTextCursor, the colour and weight of single characters.
 */
#include <chrono>

#include <QTextCursor>

#include <gtest/gtest.h>

#include "app/controls/style.h"
#include "app/elements/common/pod_conditions.h"
#include "app/elements/common/title.h"
#include "kube/time.h"
#include "page_probe.h"

namespace {

using elements::common::title::conditions_text;
using elements::common::title::Title;
using elements::common::title::TitleKind;
using entity::Entity;

// Dereferences the parsed optional without a check, so only well-formed timestamps may be passed.
kube::Time at(const char* text) { return *kube::parse_rfc3339(text); }

// An empty message stands for a condition with no message, and a nullopt time for one with no last
// transition time.
kube::Condition condition(std::string_view type, std::string_view status, std::optional<kube::Time> time,
                          std::string_view message = "") {
  return kube::Condition{.type = type, .status = status, .message = message, .last_transition_time = time};
}

TEST(PodConditions, TrueTypesOldestFirstAndTheOldestFalseMessage) {
  const auto t1 = at("2024-05-01T10:00:00Z");
  const auto t2 = at("2024-05-01T11:00:00Z");
  const auto t3 = at("2024-05-01T12:00:00Z");
  // now lies after t1, t2 and t3 but before the "Future" time of one case, so a condition with no
  // time sorts after t3 yet before Future.
  const auto now = at("2024-05-02T00:00:00Z");
  struct Case {
    const char* name;
    std::vector<kube::Condition> conditions;
    QString running;
    bool failed;
    QString message;
  };
  // Conditions are listed out of order on purpose: the first case gives t3, t1, t2 and must come
  // out "Initialized PodScheduled Ready". Status matching is exact, so "true", "false" and
  // "Unknown" neither join the running text nor set failed.
  const Case cases[] = {
      {"all true, by transition time",
       {condition("Ready", "True", t3), condition("Initialized", "True", t1), condition("PodScheduled", "True", t2)},
       "Initialized PodScheduled Ready", false, ""},
      {"a false one adds its message",
       {condition("Ready", "False", t2, "containers with unready status: [web]"), condition("Initialized", "True", t1)},
       "Initialized", true, "containers with unready status: [web]"},
      {"only the older false message", {condition("A", "False", t3, "newer"), condition("B", "False", t1, "older")},
       "", true, "older"},
      {"false without a message", {condition("Ready", "False", t1)}, "", true, ""},
      {"other statuses and letter cases count for nothing",
       {condition("A", "true", t1), condition("B", "Unknown", t1), condition("C", "false", t1, "x")}, "", false, ""},
      {"a missing time sorts after every time",
       {condition("Late", "True", std::nullopt), condition("Early", "True", t3)}, "Early Late", false, ""},
      {"a missing time stands for the moment of the sort, before a later one",
       {condition("Future", "True", at("2024-06-01T00:00:00Z")), condition("Now", "True", std::nullopt)},
       "Now Future", false, ""},
      {"non-ASCII message", {condition("Ready", "False", t1, "défaut ✗ 日本")}, "", true, "défaut ✗ 日本"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto text = conditions_text(c.conditions, now);
    EXPECT_EQ(text.running, c.running);
    EXPECT_EQ(text.failed, c.failed);
    EXPECT_EQ(text.message, c.message);
  }
}

// Splices the argument as raw JSON into status.conditions, so it must be a valid JSON value such
// as an array.
Entity pod(std::string_view conditions) {
  return Entity::Pod{elements_test::object(
      std::string(R"({"kind":"Pod","metadata":{"name":"web-1"},"status":{"conditions":)") + std::string(conditions) +
      "}}")};
}

TEST(Title, ConditionsShowTheFailedMessageInTheWarningColour) {
  const auto style = controls::style::Style::dark();
  // With Qt::Horizontal the caption is shown with a trailing colon; the vertical Command title
  // below keeps "Command" without one.
  Title title(TitleKind::Conditions, style, QStringLiteral("Conditions"), Qt::Horizontal, 13, 15);
  EXPECT_EQ(title.caption()->text(), QStringLiteral("Conditions:"));
  title.reload(pod(R"([{"type":"PodScheduled","status":"True","lastTransitionTime":"2024-05-01T10:00:00Z"},
      {"type":"Ready","status":"False","message":"<b>ünready</b>","lastTransitionTime":"2024-05-01T11:00:00Z"}])"));
  const QString text = title.value().toPlainText();
  // The running types come first, then a space, then the False message shown literally with its
  // markup. ASSERT stops here because every cursor position below is derived from this exact text.
  ASSERT_EQ(text, QStringLiteral("PodScheduled <b>ünready</b>"));
  QTextCursor cursor(title.value().document());
  // charFormat reports the format of the character before the cursor, so indexOf('<') + 1 reads
  // the '<' itself, the first character of the message.
  cursor.setPosition(text.indexOf('<') + 1);
  EXPECT_EQ(cursor.charFormat().foreground().color(), style.detail.warning_text);
  EXPECT_EQ(cursor.charFormat().font().weight(), QFont::DemiBold);
  // Position indexOf(' ') reads the final 'd' of "PodScheduled", which keeps the plain value
  // colour; text.size() reads the message's last character.
  cursor.setPosition(text.indexOf(' '));
  EXPECT_EQ(cursor.charFormat().foreground().color(), style.detail.value_text);
  cursor.setPosition(text.size());
  EXPECT_EQ(cursor.charFormat().foreground().color(), style.detail.warning_text);
}

TEST(Title, EachKindShowsItsValueAndIgnoresOtherVariants) {
  const auto style = controls::style::Style::dark();
  const auto container_json = R"({"spec":{"containers":[
      {"name":"web","image":"nginx:1.27","command":["/bin/sh","-c"],"args":["echo <hi> && exit"]},
      {"name":"bare","image":""}]}})";
  const auto pod_object = elements_test::object(container_json);
  std::vector<kube::Value> containers;
  // The container items are copied out so that each can be turned into a Container entity through
  // pod_object.share, with nullopt as its second member.
  for (const auto& c : pod_object.spec()["containers"].items()) containers.push_back(c);
  const Entity web = Entity::Container{pod_object.share(containers[0]), std::nullopt};
  const Entity bare = Entity::Container{pod_object.share(containers[1]), std::nullopt};
  const Entity terminating_ns =
      Entity::Namespace{elements_test::object(R"({"metadata":{"name":"ns"},"status":{"phase":"Terminating"}})")};
  const Entity bare_ns = Entity::Namespace{elements_test::object(R"({"metadata":{"name":"bare"}})")};
  const Entity entry = Entity::DataEntry{"key", "the value"};
  const Entity named = Entity::ConfigMap{elements_test::object(R"({"metadata":{"name":"settings"}})")};

  struct Case {
    const char* name;
    TitleKind kind;
    std::vector<Entity> copies;
    QString shown;
  };
  // Each case reloads its copies in order and checks only the text after the last one. "no
  // command" reloads web then bare, so bare's missing command and arguments must replace web's
  // with "-". For Phase, bare_ns without a status clears the text, while a pod copy leaves
  // "Terminating". For the Name kind, a data entry shows its value, not its key.
  const Case cases[] = {
      {"phase", TitleKind::Phase, {terminating_ns}, "Terminating"},
      {"a namespace without status", TitleKind::Phase, {terminating_ns, bare_ns}, ""},
      {"a pod copy leaves a phase as it was", TitleKind::Phase, {terminating_ns, pod("[]")}, "Terminating"},
      {"image", TitleKind::Image, {web}, "nginx:1.27"},
      {"command and arguments", TitleKind::Command, {web}, "command: /bin/sh -c\narguments: echo <hi> && exit"},
      {"no command, no arguments", TitleKind::Command, {web, bare}, "command: -\narguments: -"},
      {"a container's name", TitleKind::Name, {web}, "web"},
      {"a data entry's value", TitleKind::Name, {entry}, "the value"},
      {"an object's name", TitleKind::Name, {named}, "settings"},
      {"blank", TitleKind::Blank, {named, entry}, " "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A nullopt caption leaves the Title without a caption widget, so caption() is nullptr.
    Title title(c.kind, style, std::nullopt, Qt::Horizontal, 0, 17);
    EXPECT_EQ(title.caption(), nullptr);
    for (const auto& copy : c.copies) title.reload(copy);
    EXPECT_EQ(title.value().toPlainText(), c.shown);
    // The blank's text is out of sight and out of the accessibility tree, and keeps its line.
    if (c.kind == TitleKind::Blank) {
      // Sized to its own height-for-width and shown so that isHidden reflects the shown state. The
      // height checks prove the Title still reserves at least the hidden value's non-zero height.
      title.resize(300, title.heightForWidth(300));
      title.show();
      EXPECT_TRUE(title.value().isHidden());
      EXPECT_GE(title.heightForWidth(300), title.value().heightForWidth(300));
      EXPECT_GT(title.value().heightForWidth(300), 0);
    }
  }
}

TEST(Title, CommandLabelsAreCaptionsWhateverTheCommandHolds) {
  const auto style = controls::style::Style::dark();
  const auto pod_object = elements_test::object(R"({"spec":{"containers":[{"name":"c","command":["日本🙂"]}]}})");
  // The vertical orientation leaves the caption text without a colon.
  Title title(TitleKind::Command, style, QStringLiteral("Command"), Qt::Vertical, 12, 14);
  EXPECT_EQ(title.caption()->text(), QStringLiteral("Command"));
  title.reload(Entity::Container{pod_object.share(*pod_object.spec()["containers"].items().begin()), std::nullopt});
  const QString text = title.value().toPlainText();
  // The container has a command but no args, so the arguments line shows "-".
  ASSERT_EQ(text, QStringLiteral("command: 日本🙂\narguments: -"));
  QTextCursor cursor(title.value().document());
  // Positions count UTF-16 units: "command: " ends at 9, 日 and 本 take 9 and 10, 🙂 takes 11 and 12,
  // and the line break 13, so arguments is 14.
  const int arguments = text.indexOf(QStringLiteral("arguments:"));
  // Positions 1 and 8 read 'c' and ':' of "command:", and arguments + 1 and + 10 read 'a' and ':'
  // of "arguments:". All must be caption-coloured.
  for (int end : {1, 8, arguments + 1, arguments + 10}) {
    cursor.setPosition(end);
    EXPECT_EQ(cursor.charFormat().foreground().color(), style.detail.caption) << end;
  }
  // Position 10 reads 日, arguments - 1 reads the second unit of 🙂, and arguments + 12 reads the
  // "-". Each is value-coloured, so captions never spill into the command's text.
  for (int end : {10, arguments - 1, arguments + 12}) {
    cursor.setPosition(end);
    EXPECT_EQ(cursor.charFormat().foreground().color(), style.detail.value_text) << end;
  }
}

}  // namespace

namespace {

// A condition's message that holds a line break and a right-to-left override shows on one line,
// both as their escapes.
TEST(Title, ConditionMessagesDoNotPretend) {
  const auto style = controls::style::Style::dark();
  Title title(TitleKind::Conditions, style, QStringLiteral("Conditions"), Qt::Horizontal, 13, 15);
  // The raw string keeps JSON escapes, so the parsed message holds a real line break and a real
  // U+202E before Title renders them.
  title.reload(pod(R"([{"type":"Ready","status":"False","lastTransitionTime":"2024-05-01T11:00:00Z",
      "message":"ok\nReady: True \u202Eeurt"}])"));
  // No True condition precedes the message, so the text starts with the separating space followed
  // by the escaped message.
  EXPECT_EQ(title.value().toPlainText(), QStringLiteral(" ok\\nReady: True \\u202Eeurt"));
  EXPECT_EQ(title.value().document()->blockCount(), 1);
}

}  // namespace
