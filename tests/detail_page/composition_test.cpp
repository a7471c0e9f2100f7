/*
 * Checks that building a detail page for each entity kind gives the expected elements in order.
 * Where an object for the kind is at hand, it also checks that the stacked page shows the object's
 * name and leaves no control unnamed for a screen reader. Further tests check the accessible names
 * of tables and value texts, and which entity type each live table follows. describe turns each
 * element's view into a short string by dynamic_cast, so a whole page compares as a vector of
 * strings. Each test builds an element list with ToDetail::to_detail, converts a parsed object
 * with the entity's convert, and stacks the list with detail_page_test::stack before looking at
 * the page root.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <QAccessible>

#include "app/controls/accessible/install.h"
#include "app/elements/common/header_meta.h"
#include "app/elements/common/header_name.h"
#include "app/elements/common/title.h"
#include "app/elements/common/title_wall.h"
#include "app/elements/containers/containers.h"
#include "app/elements/detail/to_detail.h"
#include "app/elements/detail_tables/details_dynamic_table.h"
#include "app/elements/detail_tables/details_static_table.h"
#include "app/elements/list/list.h"
#include "app/elements/metrics/metrics.h"
#include "app/elements/tiles/tile_row.h"
#include "app/elements/yaml_block/hide_block.h"
#include "page_support.h"
#include "ui/accessible_names.h"

namespace {

using ET = entity::EntityType;
using entity::Entity;

// One element as the composition table names it.
std::string describe(QWidget* view) {
  namespace common = elements::common;
  namespace metrics = elements::metrics;
  namespace tiles = elements::tiles;
  namespace containers = elements::containers;
  namespace list = elements::list;
  namespace yaml_block = elements::yaml_block;
  namespace detail_tables = elements::detail_tables;
  // The first cast that succeeds decides the name; a view matching none gives "?", which makes the
  // expected vector fail to match.
  if (dynamic_cast<common::header_name::EntityHeaderName*>(view)) return "name";
  if (dynamic_cast<common::header_meta::EntityHeaderMeta*>(view)) return "meta";
  if (dynamic_cast<metrics::Metrics*>(view)) return "metrics";
  // Tile codes are printed as ints in the row's order, so codes 13, 18, 19, 20 give
  // "tiles[13,18,19,20]" and a reordered row fails the comparison.
  if (auto* row = dynamic_cast<tiles::Tiles*>(view)) {
    std::vector<int> codes;
    for (auto code : row->codes()) codes.push_back(static_cast<int>(code));
    return fmt::format("tiles[{}]", fmt::join(codes, ","));
  }
  // A title without a caption gives "title:"; colons are removed from the caption, so "Phase:"
  // reads "title:Phase".
  if (auto* title = dynamic_cast<common::title::Title*>(view))
    return "title:" + (title->caption() ? title->caption()->text().remove(QLatin1Char(':')).toStdString() : std::string());
  if (auto* section = dynamic_cast<containers::Containers*>(view)) return "containers:" + section->heading().text().toStdString();
  if (auto* wall = dynamic_cast<common::title_wall::TitleWall*>(view)) return "wall:" + wall->caption().text().toStdString();
  if (auto* shown = dynamic_cast<list::List*>(view)) return "list:" + shown->caption().text().toStdString();
  if (auto* block = dynamic_cast<yaml_block::HideBlock*>(view)) return "yaml:" + block->caption().text().toStdString();
  // A live table is named by the index of the entity type it follows, the same string live()
  // builds, so cases can name the expected type instead of a number.
  if (auto* table = dynamic_cast<detail_tables::DetailsDynamicTable*>(view))
    return "live:" + std::to_string(table->entity_type().index());
  if (dynamic_cast<detail_tables::DetailsStaticTable*>(view)) return "static";
  return "?";
}

std::vector<std::string> describe(const elements::common::reloader::ElementList& list) {
  std::vector<std::string> names;
  for (const auto& element : list) names.push_back(describe(element.view()));
  return names;
}

// Builds the string describe gives a DetailsDynamicTable; only the index counts, so a
// default-built value of the right kind is enough for the expected list.
std::string live(const ET& value) { return "live:" + std::to_string(value.index()); }

// A value-initialized selector shared by the kinds whose constructors need one; the composition
// test checks only which elements appear.
const entity::PodSelector SELECTOR{};

// fixture may be nullptr, and then only the element list is checked for that kind.
struct Case {
  ET self;
  const char* fixture;  // a file of the shared fixtures, or an object's JSON
  std::vector<std::string> elements;  // after the two headers
};

// For every kind the list is "name" and "meta" followed by the case's elements; a kind with an
// empty list, such as ServiceAccount, gets only the two headers.
TEST(Composition, EveryKindHoldsItsElementsInOrder) {
  // Runs before any page is built, since this test later asks the pages for the accessible names
  // of their controls.
  controls::accessible::install();
  const Case cases[] = {
      {ET::NodeWithMetric{"u", "node-1"}, "k9s/no.json",
       {"metrics", "tiles[13,18,19,20]", "tiles[14,15,16,17]", "tiles[21,22]", live(ET::PodListWithMetricsOnNode{})}},
      {ET::Node{"u", "node-1"}, "k9s/no.json",
       {"metrics", "tiles[13,18,19,20]", "tiles[14,15,16,17]", "tiles[21,22]", live(ET::PodListWithMetricsOnNode{})}},
      {ET::Namespace{"default"}, "k9s/ns.json", {"title:Phase"}},
      {ET::PodWithMetric{"u", "p", "ns"}, "k9s/po_init.json",
       {"tiles[0,2,1,3,4]", "title:Conditions", "containers:Init", "containers:Container"}},
      {ET::Pod{"u", "p", "ns"}, "k9s/po_sidecar.json",
       {"tiles[0,2,1,3,4]", "title:Conditions", "containers:Init", "containers:Container"}},
      {ET::Deployment{"u", "d", "ns", SELECTOR}, "k9s/dp.json",
       {"tiles[23,24]", live(ET::PodListWithMetricsByLabels{})}},
      {ET::DaemonSet{"u", "d", "ns", SELECTOR}, "k9s/ds.json",
       {"tiles[23,24]", live(ET::PodListWithMetricsOwnerReference{})}},
      {ET::ReplicaSet{"u", "r", "ns", SELECTOR}, "kubernetes-api/apps.v1.ReplicaSet.json", {live(ET::PodListWithMetricsOwnerReference{})}},
      {ET::StatefulSet{"u", "s", "ns", SELECTOR}, "k9s/sts.json", {live(ET::PodListWithMetricsOwnerReference{})}},
      {ET::Job{"u", "j", "ns", SELECTOR}, "k9s/job.json",
       {"tiles[25,26,27]", "tiles[28,29,30,31]", "tiles[32,33]", live(ET::PodListWithMetricsOwnerReference{})}},
      {ET::CronJob{"u", "c", "ns"}, "kubernetes-api/batch.v1.CronJob.json",
       {"tiles[40,34,35,36]", "tiles[37,38,39]", live(ET::JobListWithOwnerReference{})}},
      {ET::ConfigMap{"u", "c", "ns"}, "k9s/cm.json", {"wall:Data"}},
      {ET::Secret{"u", "s", "ns"}, "k9s/sec.json", {"tiles[49]", "wall:Data"}},
      {ET::ResourceQuota{"u", "q", "ns"}, "kubernetes-api/core.v1.ResourceQuota.json", {"yaml:Spec", "yaml:Status"}},
      {ET::PodDisruptionBudget{"u", "b", "ns"}, "k9s/pdb.json", {"yaml:Spec", "yaml:Status"}},
      {ET::CustomResourceDefinitionEntity{"u", "w", "ns", "v1", "example.com", "Widget"},
       R"({"apiVersion":"example.com/v1","kind":"Widget","metadata":{"name":"w"},"spec":{"size":3}})",
       {"yaml:Spec", "yaml:Status"}},
      {ET::LimitRange{"u", "l", "ns"}, "kubernetes-api/core.v1.LimitRange.json", {"yaml:Spec"}},
      {ET::IngressClass{"u", "i"}, "kubernetes-api/networking.k8s.io.v1.IngressClass.json", {"yaml:Spec"}},
      {ET::NetworkPolicy{"u", "n", "ns"}, "k9s/np.json", {"yaml:Spec"}},
      {ET::Service{"u", "s", "ns", SELECTOR}, "k9s/svc.json",
       {"tiles[41,42]", "tiles[43,44]", "tiles[45,46,47]", "list:Ports", live(ET::PodListWithMetricsByLabels{})}},
      {ET::EndpointSlice{"u", "e", "ns"}, "k9s/eps.json", {"list:Ports", "static"}},
      {ET::Ingress{"u", "i", "ns"}, "k9s/ing.json", {"tiles[48]", "list:Rules"}},
      {ET::PersistentVolume{"u", "pv"}, "k9s/pv.json", {"tiles[51,50,53]", "tiles[55,56,57,58]"}},
      {ET::PersistentVolumeClaim{"u", "c", "ns"}, "k9s/pvc.json", {"tiles[52,54,53,50]", "tiles[55,56,57,58]"}},
      {ET::StorageClass{"u", "s"}, "k9s/sc.json", {"yaml:Data"}},
      {ET::Role{"u", "r", "ns"}, "k9s/ro.json", {"yaml:Data"}},
      {ET::RoleBinding{"u", "r", "ns"}, "k9s/rb.json", {"yaml:Data"}},
      {ET::ClusterRole{"u", "r"}, "k9s/cr.json", {"yaml:Data"}},
      {ET::ClusterRoleBinding{"u", "r"}, "k9s/crb.json", {"yaml:Data"}},
      {ET::PriorityClass{"u", "p"}, R"({"apiVersion":"scheduling.k8s.io/v1","kind":"PriorityClass","metadata":{"name":"p"},"value":10})",
       {"yaml:Data"}},
      {ET::RuntimeClass{"u", "r"}, "kubernetes-api/node.k8s.io.v1.RuntimeClass.json", {"yaml:Data"}},
      {ET::MutatingWebhookConfiguration{"u", "m"},
       "kubernetes-api/admissionregistration.k8s.io.v1.MutatingWebhookConfiguration.json", {"yaml:Data"}},
      {ET::ValidatingWebhookConfiguration{"u", "v"},
       "kubernetes-api/admissionregistration.k8s.io.v1.ValidatingWebhookConfiguration.json", {"yaml:Data"}},
      {ET::ServiceAccount{"u", "s", "ns"}, "k9s/sa.json", {}},
      {ET::PodList{}, nullptr, {}},
      {ET::Event{"Pod", "p", "ns"}, nullptr, {}},
  };
  // Counts the cases whose object was found; if there were none, the test ends as skipped.
  int objects = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.self.to_string());
    // Passing an empty background and no last argument means the live tables are built but follow
    // nothing.
    auto list = elements::detail::ToDetail::to_detail(c.self, "node-1", controls::style::Style::dark(), {}, nullptr);
    std::vector<std::string> expected{"name", "meta"};
    // The two headers open every page, so the case lists only what comes after them.
    expected.insert(expected.end(), c.elements.begin(), c.elements.end());
    EXPECT_EQ(describe(list), expected);

    // Every page reloads with a real object of its kind and shows its name; a screen reader finds
    // every control on it named: links by their texts, tables by their kinds, texts by what they
    // show (the caption above them, or what they are).
    if (c.fixture == nullptr) continue;
    const std::string_view source(c.fixture);
    // A fixture starting with "{" is inline JSON. Any other fixture is a path looked up in the
    // shared fixtures, which can give nothing when they are absent, and that case is then passed
    // over.
    const auto json = source.starts_with("{") ? std::optional(std::string(source)) : detail_page_test::shared_fixture(source);
    if (!json) continue;
    ++objects;
    const auto object = detail_page_test::object(*json);
    // convert turns the parsed object into an entity of the case's kind; the error text is printed
    // if the object does not fit.
    auto copy = c.self.convert(object.value());
    ASSERT_TRUE(copy.has_value()) << copy.error().to_string();
    // list is moved into the page, so it is not used after this line within the iteration.
    auto page = detail_page_test::stack(std::move(list), *copy);
    EXPECT_TRUE(detail_page_test::shows(*page.root, QString::fromUtf8(object.name().data(), object.name().size())));
    auto unnamed = ui_test::unnamed_controls(*page.root);
    // The entry "no control shown" is not counted as an unnamed control.
    std::erase_if(unnamed, [](const std::string& control) { return control == "no control shown"; });
    EXPECT_EQ(unnamed, std::vector<std::string>{});
  }
  // Skipping after the loop keeps any failures of the element-list checks, which need no fixture,
  // even when every fixture is absent.
  if (objects == 0) GTEST_SKIP() << "TIRZO_SHARED_DIR fixtures are not present";
}

// A screen reader meets every table of a page named by what it holds, as a list tab's: a node's
// pods, a slice's endpoints (whose kind has no display name of its own).
TEST(Composition, TablesAreNamedByWhatTheyHold) {
  controls::accessible::install();
  // Each json here is inline, so this test never depends on the shared fixtures.
  struct Case {
    ET self;
    const char* json;
    std::vector<std::string> tables;
  };
  const Case cases[] = {
      {ET::NodeWithMetric{"u1", "node-1"}, R"({"apiVersion":"v1","kind":"Node","metadata":{"name":"node-1","uid":"u1"}})",
       {"Pods"}},
      {ET::EndpointSlice{"u2", "web-abc", "shop"},
       R"({"apiVersion":"discovery.k8s.io/v1","kind":"EndpointSlice","addressType":"IPv4",
           "metadata":{"name":"web-abc","namespace":"shop","uid":"u2"},
           "endpoints":[{"addresses":["10.0.0.1"],"conditions":{"ready":true}}]})",
       {"Endpoints"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.self.to_string());
    auto list = elements::detail::ToDetail::to_detail(c.self, "node-1", controls::style::Style::dark(), {}, nullptr);
    const auto object = detail_page_test::object(c.json);
    auto copy = c.self.convert(object.value());
    ASSERT_TRUE(copy.has_value()) << copy.error().to_string();
    auto page = detail_page_test::stack(std::move(list), *copy);
    // The whole list of table names is compared, so an extra table, a missing one or an unnamed
    // one fails just as a wrong name does.
    EXPECT_EQ(ui_test::names_of(*page.root, QAccessible::Table), c.tables);
  }
}

// A screen reader meets every value text of a page by what it shows: the caption above it, or
// what it is where it has none (the object's and a container's name).
TEST(Composition, ValueTextsAreNamedByWhatTheyShow) {
  struct Case {
    ET self;
    const char* json;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {ET::Pod{"u1", "web", "shop"},
       R"({"apiVersion":"v1","kind":"Pod","metadata":{"name":"web","namespace":"shop","uid":"u1",
           "labels":{"app":"web"},"annotations":{"note":"x"}},
           "spec":{"containers":[{"name":"nginx","image":"nginx:1","ports":[{"containerPort":80}],
                                  "env":[{"name":"A","value":"1"}]}]},
           "status":{"phase":"Running","containerStatuses":[{"name":"nginx","ready":true,"restartCount":0,
                                                             "state":{"running":{}}}]}})",
       {"Name", "Labels", "Annotations", "Conditions", "Name", "Image", "Command", "CPU", "Memory", "Ports",
        "Environment variables"}},
      {ET::ResourceQuota{"u2", "q", "shop"},
       R"({"apiVersion":"v1","kind":"ResourceQuota","metadata":{"name":"q","namespace":"shop","uid":"u2"},
           "spec":{"hard":{"pods":"10"}},"status":{"used":{"pods":"1"}}})",
       {"Name", "Labels", "Annotations", "Spec", "Status"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.self.to_string());
    auto list = elements::detail::ToDetail::to_detail(c.self, "node-1", controls::style::Style::dark(), {}, nullptr);
    const auto object = detail_page_test::object(c.json);
    auto copy = c.self.convert(object.value());
    ASSERT_TRUE(copy.has_value()) << copy.error().to_string();
    auto page = detail_page_test::stack(std::move(list), *copy);
    // The Pod expects "Name" twice, first for the object and then for its nginx container,
    // followed by one text per container field; the ResourceQuota shows its spec and status as two
    // texts.
    EXPECT_EQ(ui_test::names_of(*page.root, QAccessible::EditableText), c.texts);
  }
}

// Each case checks that a page's last element is a live table following the entity type derived
// from the object's values.
TEST(Composition, LiveTablesFollowTheValuesOfTheirObject) {
  const entity::PodSelector selector =
      entity::LabelSelector{std::map<std::string, std::string>{{"app", "shop"}}, std::nullopt};
  struct Case {
    ET self;
    ET table;
  } cases[] = {
      {ET::NodeWithMetric{"u", "ignored-name"}, ET::PodListWithMetricsOnNode{"node-7"}},
      // Its pods are owned by its ReplicaSets, never by the Deployment itself.
      {ET::Deployment{"uid-1", "d", "shop", selector}, ET::PodListWithMetricsByLabels{"shop", selector}},
      {ET::ReplicaSet{"uid-5", "r", "shop", selector}, ET::PodListWithMetricsOwnerReference{"uid-5", "shop", selector}},
      {ET::Job{"uid-2", "j", "shop", selector}, ET::PodListWithMetricsOwnerReference{"uid-2", "shop", selector}},
      {ET::Service{"uid-3", "s", "shop", selector}, ET::PodListWithMetricsByLabels{"shop", selector}},
      {ET::CronJob{"uid-4", "c", "shop"}, ET::JobListWithOwnerReference{"uid-4", "shop"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.self.to_string());
    // The node's table comes from the name argument, not from the value.
    const auto list = elements::detail::ToDetail::to_detail(c.self, "node-7", controls::style::Style::dark(), {}, nullptr);
    // The live table is expected to be the last element, as in every kind above that has one.
    auto* table = dynamic_cast<elements::detail_tables::DetailsDynamicTable*>(list.back().view());
    ASSERT_NE(table, nullptr);
    // For the node, node-7 comes from the name argument, while the node's own name is
    // ignored-name. The owner-reference lists carry the object's uid, and the label lists carry
    // its namespace and selector.
    EXPECT_EQ(table->entity_type(), c.table);
    // Without a backend the table follows nothing and stop is harmless.
    EXPECT_FALSE(table->following());
    // Called on a table that follows nothing, to check that stopping such a table does not fail.
    elements::common::reloader::stop_all(list);
  }
}

}  // namespace
