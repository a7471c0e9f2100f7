/*
 * Checks how the list element turns an entity into name and value lines for each list kind, and
 * how the List widget shows them. entries takes a kind and an entity and returns Entry pairs; it
 * is tested case by case for ports, environment variables, volume mounts and ingress rules. The
 * widget test reloads a shown List with container values and checks its visibility and the plain
 * text of its lines.
 */
#include <gtest/gtest.h>

#include <QBoxLayout>

#include "app/elements/list/list.h"
#include "page_support.h"

namespace {

using elements::list::ListKind;
using entity::Entity;
using detail_page_test::object;

// Wraps JSON as a container with no status, the form the container kinds read.
Entity container(std::string_view json) { return Entity::Container{object(json), std::nullopt}; }

// name labels the case in the trace; lines is the whole expected result, so both the order and the
// count of entries are checked.
struct Case {
  const char* name;
  ListKind kind;
  Entity entity;
  std::vector<elements::list::Entry> lines;
};

TEST(List, LinesOfEveryKindKeepEveryEntry) {
  // A port without a protocol shows TCP (8080/TCP), and service ports are sorted by name, so api
  // comes before web. An endpoint port with no number shows 0, and A's plain value wins over its
  // valueFrom. Mounts sort by name, with repeated names kept in their order. An ingress backend
  // given as a resource, or a port given by name, shows port 0. A kind the list does not read
  // gives no lines.
  const Case cases[] = {
      {"unnamed ports each keep their line", ListKind::ContainerPorts,
       container(R"({"ports":[{"containerPort":8080},{"containerPort":9090,"protocol":"UDP"},)"
                 R"({"name":"admin","containerPort":9000}]})"),
       {{"(no name)", "8080/TCP"}, {"(no name)", "9090/UDP"}, {"admin", "9000/TCP"}}},
      {"service ports sorted by name", ListKind::ServicePorts,
       Entity::Service{object(R"({"spec":{"ports":[{"name":"web","port":80,"protocol":"TCP"},{"name":"api","port":81}]}})")},
       {{"api", "81/TCP"}, {"web", "80/TCP"}}},
      {"endpoint port without a number", ListKind::EndpointPorts,
       Entity::EndpointSlice{object(R"({"ports":[{"name":"http"}]})")}, {{"http", "0/TCP"}}},
      {"environment variables by source", ListKind::EnvironmentVariables,
       container(R"({"env":[{"name":"A","value":"1","valueFrom":{"fieldRef":{"fieldPath":"x"}}},)"
                 R"({"name":"B","valueFrom":{"fieldRef":{"fieldPath":"status.podIP"}}},)"
                 R"({"name":"C","valueFrom":{"configMapKeyRef":{"name":"cfg","key":"k"}}},)"
                 R"({"name":"D","valueFrom":{"secretKeyRef":{"name":"sec","key":"p"}}},)"
                 R"({"name":"E","valueFrom":{"resourceFieldRef":{"resource":"limits.cpu"}}},)"
                 R"({"name":"F"}]})"),
       {{"A", "1"},
        {"B", "fieldRef(status.podIP)"},
        {"C", "from ConfigMap cfg (k)"},
        {"D", "from Secret sec (p)"},
        {"E", "resourceFieldRef  (limits.cpu)"},
        {"F", ""}}},
      {"repeated mounts of one volume", ListKind::Volumes,
       container(R"({"volumeMounts":[{"name":"data","mountPath":"/var/data"},)"
                 R"({"name":"data","mountPath":"/srv","readOnly":false},{"name":"cfg","mountPath":"/etc/c","readOnly":true}]})"),
       {{"cfg (read-only)", "/etc/c"}, {"data (rw)", "/var/data"}, {"data (rw)", "/srv"}}},
      {"every path of a host", ListKind::IngressRules,
       Entity::Ingress{object(R"({"spec":{"rules":[{"http":{"paths":[)"
                              R"({"path":"/","backend":{"service":{"name":"web","port":{"number":80}}}},)"
                              R"({"path":"/api","backend":{"service":{"name":"api","port":{"name":"http"}}}}]}},)"
                              R"({"host":"a.example","http":{"paths":[{"path":"/x","backend":{"resource":{"kind":"B"}}}]}}]}})")},
       {{"(no host)", "/ -> web:80"}, {"(no host)", "/api -> api:0"}, {"a.example", "/x -> :0"}}},
      {"a kind it does not read", ListKind::ContainerPorts,
       Entity::Service{object(R"({"spec":{"ports":[{"port":80}]}})")}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(elements::list::entries(c.kind, c.entity), c.lines);
  }
}

TEST(List, HidesWithoutLinesAndShowsAgain) {
  // Visibility is checked with isVisible, which only holds once the parent is shown, so the page
  // is shown before any reload.
  QWidget page;
  auto* list = new elements::list::List(ListKind::ContainerPorts, controls::style::Style::dark());
  (new QVBoxLayout(&page))->addWidget(list);
  page.show();
  EXPECT_EQ(list->caption().text(), QStringLiteral("Ports"));

  list->reload(container(R"({"ports":[{"containerPort":8080}]})"));
  EXPECT_TRUE(list->isVisible());
  // Each line reads "name: value", and lines are joined by a newline, as the two-port reload below
  // shows.
  EXPECT_EQ(list->lines().shown_text(), QStringLiteral("(no name): 8080/TCP"));

  // A container without ports gives no lines, and the list then hides itself.
  list->reload(container(R"({"name":"app"})"));
  EXPECT_FALSE(list->isVisible());

  list->reload(container(R"({"ports":[{"name":"<b>x</b>","containerPort":1},{"name":"a & b","containerPort":2}]})"));
  EXPECT_TRUE(list->isVisible());
  // Names are shown as they stand, never as markup.
  EXPECT_EQ(list->lines().shown_text(), QStringLiteral("<b>x</b>: 1/TCP\na & b: 2/TCP"));
}

}  // namespace
