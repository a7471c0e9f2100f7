#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "app/controls/more_text.h"
#include "app/controls/style.h"
#include "app/elements/common/header_meta.h"
#include "app/elements/common/header_name.h"
#include "page_probe.h"
#include "ui/ui_actions.h"

namespace {

using elements::common::header_meta::EntityHeaderMeta;
using elements::common::header_name::EntityHeaderName;
using entity::Entity;
using entity::EntityType;

Entity pod(std::string_view metadata) {
  return Entity::Pod{elements_test::object(std::string(R"({"kind":"Pod","metadata":)") + std::string(metadata) + "}")};
}

TEST(EntityHeaderName, FollowsNameNamespaceAndOwnerOnEveryReload) {
  EntityHeaderName header(controls::style::Style::dark(), nullptr);
  struct Step {
    const char* name;
    Entity copy;
    QString shown_name;
    QString namespace_;
    bool owner_shown;
    QString owner;
    std::size_t owner_kind;
  };
  const auto rs_index = EntityType(EntityType::ReplicaSet{}).index();
  const auto ds_index = EntityType(EntityType::DaemonSet{}).index();
  const Step steps[] = {
      {"owned by a replica set",
       pod(R"({"name":"web-7d9","namespace":"shop","labels":{"app":"web","pod-template-hash":"7d9"},
               "ownerReferences":[{"kind":"ReplicaSet","name":"web-7d9f","uid":"u1"},
                                  {"kind":"DaemonSet","name":"second","uid":"u2"}]})"),
       "web-7d9", "shop", true, "web-7d9f", rs_index},
      {"owned by a job: no link", pod(R"({"name":"j","namespace":"shop","ownerReferences":[{"kind":"Job","name":"j"}]})"),
       "j", "shop", false, "", 0},
      {"owned by a daemon set again: the link comes back",
       pod(R"({"name":"agent","namespace":"kube-system","ownerReferences":[{"kind":"DaemonSet","name":"agent-ds"}]})"),
       "agent", "kube-system", true, "agent-ds", ds_index},
      {"no owner references", pod(R"({"name":"lone","namespace":"a"})"), "lone", "a", false, "", 0},
      {"an empty list", pod(R"({"name":"lone","namespace":"a","ownerReferences":[]})"), "lone", "a", false, "", 0},
      {"a cluster-wide object", Entity::Namespace{elements_test::object(R"({"metadata":{"name":"<i>ns</i>"}})")},
       "<i>ns</i>", "", false, "", 0},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    header.reload(step.copy);
    EXPECT_EQ(header.name().toPlainText(), step.shown_name);
    EXPECT_EQ(header.namespace_link().text(), step.namespace_);
    EXPECT_EQ(header.namespace_link().entity_type(), EntityType(EntityType::Namespace{step.namespace_.toStdString()}));
    EXPECT_EQ(!header.owner_link().isHidden(), step.owner_shown);
    if (step.owner_shown) {
      EXPECT_EQ(header.owner_link().text(), step.owner);
      EXPECT_EQ(header.owner_link().entity_type().index(), step.owner_kind);
    }
  }
}

TEST(EntityHeaderMeta, ShowsExactlyTheLabelsAndAnnotationsOfTheLastCopy) {
  EntityHeaderMeta header(controls::style::Style::dark());
  struct Step {
    const char* name;
    Entity copy;
    QString labels;
    QString annotations;
  };
  const Step steps[] = {
      {"first copy", pod(R"({"name":"p","labels":{"b":"2","a":"1"},"annotations":{"note":"<b>x</b>"}})"),
       "a: 1\nb: 2", "note: <b>x</b>"},
      {"labels changed, annotations gone", pod(R"({"name":"p","labels":{"c":"3","a":"one"}})"), "a: one\nc: 3", "—"},
      {"nothing", pod(R"({"name":"p"})"), "—", "—"},
      {"non-string values are left out", pod(R"({"name":"p","labels":{"n":1,"s":"t"},"annotations":{"o":{}}})"),
       "s: t", "—"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    header.reload(step.copy);
    EXPECT_EQ(header.labels().toPlainText(), step.labels);
    EXPECT_EQ(header.annotations().toPlainText(), step.annotations);
    EXPECT_EQ(header.hidden_annotation(), nullptr);
  }
}

TEST(EntityHeaderMeta, HidesTheLastAppliedAnnotationOfASecretOnly) {
  const std::string applied = R"({\"data\":{\"password\":\"c2VjcmV0\"}})";
  const auto metadata = R"({"name":"s","annotations":{"kubectl.kubernetes.io/last-applied-configuration":")" +
                        applied + R"(","team":"core"}})";
  const QString marker = QStringLiteral("c2VjcmV0");

  EntityHeaderMeta config(controls::style::Style::dark());
  config.reload(Entity::ConfigMap{elements_test::object(R"({"kind":"ConfigMap","metadata":)" + metadata + "}")});
  EXPECT_TRUE(config.annotations().toPlainText().contains(marker));

  EntityHeaderMeta header(controls::style::Style::dark());
  header.resize(500, 300);
  header.show();
  const Entity secret = Entity::Secret{elements_test::object(R"({"kind":"Secret","metadata":)" + metadata + "}")};
  header.reload(secret);
  header.reload(secret);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(header.annotations().toPlainText(), QStringLiteral("team: core"));
  ASSERT_NE(header.hidden_annotation(), nullptr);
  EXPECT_EQ(elements_test::count_children<elements::common::title::Title>(header), 1);
  EXPECT_TRUE(elements_test::contains(elements_test::shown_texts(header),
                                      QStringLiteral("kubectl.kubernetes.io/last-applied-configuration")));
  EXPECT_FALSE(elements_test::contains(elements_test::shown_texts(header), marker));
  EXPECT_FALSE(elements_test::contains(elements_test::accessible_texts(header), marker));
  EXPECT_FALSE(elements_test::contains(elements_test::copied_texts(header), marker));

  ui_test::click(header.hidden_annotation()->value().viewport());
  EXPECT_TRUE(elements_test::contains(elements_test::shown_texts(header), marker));

  // A copy without the annotation hides its row; the other annotations show again in full.
  header.reload(Entity::Secret{elements_test::object(R"({"kind":"Secret","metadata":{"name":"s"}})")});
  EXPECT_TRUE(header.hidden_annotation()->isHidden());
  EXPECT_EQ(header.annotations().toPlainText(), QStringLiteral("—"));
  EXPECT_FALSE(header.annotations().isHidden());
}

// Only the object's size bounds its labels and annotations: each list shows its first entries in
// key order and says how many more there are, as a ConfigMap's keys do.
TEST(EntityHeaderMeta, ManyLabelsAndAnnotationsShowTheFirstAndHowManyMore) {
  constexpr auto SHOWN = EntityHeaderMeta::MAX_ENTRIES;
  // `count` entries "<prefix>NNNNN": "value NNNNN", written in reverse key order.
  const auto entries = [](const char* prefix, std::size_t count) {
    std::string json = "{";
    for (std::size_t i = count; i-- > 0;) json += fmt::format(R"({}"{}{:05}":"value {:05}")", json.size() > 1 ? "," : "", prefix, i, i);
    return json + "}";
  };
  const auto lines = [](const elements::common::text_field::ResizeTextView& view) { return view.toPlainText().split(QLatin1Char('\n')); };
  struct Case {
    const char* name;
    bool secret;  // with the last-applied annotation, shown apart
    std::size_t labels;
    std::size_t annotations;
    std::size_t labels_more;
    std::size_t annotations_more;
  };
  const Case cases[] = {
      {"20,000 labels and 2,000 annotations", false, 20'000, 2'000, 20'000 - SHOWN, 2'000 - SHOWN},
      {"exactly as many as are shown", false, SHOWN, SHOWN, 0, 0},
      {"one more", false, SHOWN + 1, SHOWN + 1, 1, 1},
      {"a secret's hidden annotation is not among them", true, 3, SHOWN, 0, 0},
      {"a few again", false, 2, 0, 0, 0},
  };
  EntityHeaderMeta header(controls::style::Style::dark());
  header.resize(600, 400);
  header.show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string annotations = entries("note-", c.annotations);
    if (c.secret) annotations.insert(1, R"("kubectl.kubernetes.io/last-applied-configuration":"{}",)");
    const auto object = elements_test::object(fmt::format(R"({{"metadata":{{"name":"p","labels":{},"annotations":{}}}}})",
                                                          entries("label-", c.labels), annotations));
    header.reload(c.secret ? Entity(Entity::Secret{object}) : Entity(Entity::Pod{object}));
    const struct {
      const char* name;
      elements::common::text_field::ResizeTextView& view;
      QLabel& note;
      const char* prefix;
      std::size_t count;
      std::size_t more;
    } lists[] = {{"labels", header.labels(), header.labels_more(), "label-", c.labels, c.labels_more},
                 {"annotations", header.annotations(), header.annotations_more(), "note-", c.annotations, c.annotations_more}};
    for (const auto& list : lists) {
      SCOPED_TRACE(list.name);
      const QStringList shown = lines(list.view);
      if (list.count == 0) {
        EXPECT_EQ(shown, QStringList{QStringLiteral("—")});
      } else {
        ASSERT_EQ(static_cast<std::size_t>(shown.size()), std::min(list.count, SHOWN));
        EXPECT_EQ(shown.front(), QString::fromStdString(fmt::format("{}00000: value 00000", list.prefix)));
        EXPECT_EQ(shown.back(), QString::fromStdString(fmt::format("{0}{1:05}: value {1:05}", list.prefix, shown.size() - 1)));
      }
      EXPECT_EQ(list.note.isVisibleTo(&header), list.more > 0);
      if (list.more > 0) {
        EXPECT_EQ(list.note.text(), controls::more_text::and_more(list.more));
      }
    }
  }
}

}  // namespace
