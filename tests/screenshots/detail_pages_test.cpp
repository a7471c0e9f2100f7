// Pictures of the detail pages of the sample cluster's objects, composed as a detail tab
// composes them, with the live tables following the cluster: <build>/screenshots/detail-*.png.

// Before any Qt header: Qt's keyword macros (slots) clash with names in the row model.
#include "application/running_background.h"

#include <gtest/gtest.h>

#include <QBoxLayout>

#include "application/running_application.h"
#include "app/elements/detail/to_detail.h"
#include "app/elements/detail_tables/details_dynamic_table.h"
#include "fixtures/shared_fixture.h"
#include "ui/pictures.h"

namespace {

using ET = entity::EntityType;
using entity::Entity;

// A parse failure is recorded and a default object returned, so the remaining pictures are still
// taken.
kube::Object parse(const std::string& json) {
  auto object = kube::Object::parse(json);
  EXPECT_TRUE(object.has_value());
  return object ? std::move(*object) : kube::Object();
}

using test_fixtures::shared_fixture;

// Each test starts the sample cluster's server and a background watcher against it; TearDown drops
// the background before the server is destroyed and waits briefly so queued events settle first.
class DetailPages : public ::testing::Test {
 protected:
  void SetUp() override {
    app_test::prepare_process();
    server_ = app_test::start_sample_cluster();
    background_ = app_test::start_background(*server_);
    ASSERT_TRUE(background_);
  }
  void TearDown() override {
    background_.reset();
    ui_test::wait(20);
  }

  // A missing object fails the test and yields "{}", which parse then turns into an object without
  // fields.
  std::string stored(const std::string& path) {
    auto json = server_->get(path);
    EXPECT_TRUE(json.has_value()) << path;
    return json.value_or("{}");
  }

  // Returns -1 when no header matches, which is how picture() tells a pod table, with its Cpu
  // column, from other tables.
  static int column_titled(const QAbstractItemModel& model, const QString& title) {
    for (int column = 0; column < model.columnCount(); ++column) {
      if (model.headerData(column, Qt::Horizontal).toString() == title) return column;
    }
    return -1;
  }

  // The page of `copy` as the detail tab shows it, at the full height of its content; waits
  // until every live table has rows, and pod tables their metrics.
  void picture(const ET& self, const Entity& copy, const char* file) {
    SCOPED_TRACE(file);
    const auto name = copy.metadata().name().value_or("");
    // Builds the elements of the detail page for the type and name, in the dark style, fed by this
    // fixture's background.
    auto list = elements::detail::ToDetail::to_detail(self, std::string(name), controls::style::Style::dark(),
                                                      background_, nullptr);
    QWidget page;
    QPalette colours = page.palette();
    colours.setColor(QPalette::Window, controls::style::Style::dark().background);
    page.setPalette(colours);
    // Without auto-fill the saved picture would show the default window colour behind the elements
    // instead of the dark style's background.
    page.setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    for (const auto& element : list) layout->addWidget(element.view());
    // The stretch keeps the elements at the top while the page is taller than its content.
    layout->addStretch(1);
    constexpr int WIDTH = 980;
    // A provisional size so the page lays out and shows; the final height is set once the tables
    // hold rows.
    page.resize(WIDTH, 700);
    page.show();
    // reload_all gives every element the copy; the live tables then fill from the watcher.
    elements::common::reloader::reload_all(list, copy);
    for (const auto& element : list) {
      if (auto* table = dynamic_cast<elements::detail_tables::DetailsDynamicTable*>(element.view())) {
        const auto& model = table->table().table_model();
        EXPECT_TRUE(ui_test::wait_until([&] { return model.rowCount() > 0; }));
        // Pod metrics join the rows a moment after them; the picture shows them joined.
        if (const int cpu = column_titled(model, QStringLiteral("Cpu")); cpu >= 0) {
          EXPECT_TRUE(ui_test::wait_until([&] {
            for (int row = 0; row < model.rowCount(); ++row) {
              if (model.index(row, cpu).data().toString() != QStringLiteral("-")) return true;
            }
            return false;
          }));
        }
      }
    }
    ui_test::wait(30);
    // The taller of the two layout heights, capped at 2600: content needing 3100 pixels gives a
    // 980 by 2600 picture.
    const int height = std::max(layout->totalHeightForWidth(WIDTH), layout->totalSizeHint().height());
    page.resize(WIDTH, std::min(2600, height));
    ui_test::wait(50);
    EXPECT_TRUE(ui_test::save_picture(page, ui_test::PictureFolder::Screenshots, QString::fromUtf8(file)));
    // The live tables are stopped before the element list goes out of scope with the page.
    elements::common::reloader::stop_all(list);
  }

  std::unique_ptr<test_api::ApiServer> server_;
  std::shared_ptr<watcher::Background> background_;
};

// The value a tab opened from the kind's table gets (the row's target, selector included) and
// the object as that tab receives it.
template <class ListOf>
std::pair<ET, Entity> opened(const kube::Object& object) {
  // The object goes through the list view first, so the target keeps the selector the row derived;
  // the same object is then converted through that target to get what the tab receives. On a
  // failed conversion a ConfigMap entity wrapping the object lets the picture go on after the
  // recorded failure.
  auto row = ET(ListOf{}).convert(object.value());
  EXPECT_TRUE(row.has_value());
  if (!row) return {ET(ListOf{}), Entity::ConfigMap{object}};
  const ET target = ET::from(*row);
  auto copy = target.convert(object.value());
  EXPECT_TRUE(copy.has_value());
  if (!copy) return {target, Entity::ConfigMap{object}};
  return {target, std::move(*copy)};
}

TEST_F(DetailPages, PagesOfTheSampleCluster) {
  const auto prometheus = parse(stored("/api/v1/namespaces/monitoring/pods/prometheus-7d9f8c6b5-tq2vk"));
  const auto pod_metrics = server_->get("/apis/metrics.k8s.io/v1beta1/namespaces/monitoring/pods/prometheus-7d9f8c6b5-tq2vk");
  // The metrics object is optional: without one the pod is pictured with nullopt metrics.
  picture(ET::PodWithMetric{std::string(prometheus.uid()), "prometheus-7d9f8c6b5-tq2vk", "monitoring"},
          Entity::PodWithMetric{prometheus, pod_metrics ? std::optional(parse(*pod_metrics)) : std::nullopt},
          "detail-pod.png");

  const auto node = parse(stored("/api/v1/nodes/node-1"));
  const auto node_metrics = server_->get("/apis/metrics.k8s.io/v1beta1/nodes/node-1");
  picture(ET::NodeWithMetric{std::string(node.uid()), "node-1"},
          Entity::NodeWithMetric{node, node_metrics ? std::optional(parse(*node_metrics)) : std::nullopt},
          "detail-node.png");

  // The integer picks the list view: 0 the deployment list, 1 the service list, anything else the
  // ingress list.
  for (const auto& [type, path, file] : {
           std::tuple{0, "/apis/apps/v1/namespaces/shop/deployments/frontend", "detail-deployment.png"},
           std::tuple{1, "/api/v1/namespaces/shop/services/frontend", "detail-service.png"},
           std::tuple{2, "/apis/networking.k8s.io/v1/namespaces/shop/ingresses/shop", "detail-ingress.png"},
       }) {
    const auto object = parse(stored(path));
    const auto [self, copy] = type == 0   ? opened<ET::DeploymentList>(object)
                              : type == 1 ? opened<ET::ServiceList>(object)
                                          : opened<ET::IngressList>(object);
    picture(self, copy, file);
  }

  const auto claims = server_->list("/api/v1/namespaces/shop/persistentvolumeclaims");
  ASSERT_FALSE(claims.empty());
  // The first claim listed in the shop namespace is pictured, whatever its name.
  const auto [claim_type, claim] = opened<ET::PersistentVolumeClaimList>(parse(claims.front()));
  picture(claim_type, claim, "detail-pvc.png");

  const auto certificate = parse(stored("/apis/cert-manager.io/v1/namespaces/shop/certificates/shop-tls"));
  // The custom resource's type is built from its uid, name, namespace, version, group and kind,
  // not derived from a list row.
  const ET resource = ET::CustomResourceDefinitionEntity{std::string(certificate.uid()), "shop-tls", "shop", "v1",
                                                         "cert-manager.io", "Certificate"};
  picture(resource, Entity::CustomResourceDefinitionEntity{resource, certificate}, "detail-custom-resource.png");

  // A pod whose init containers include a sidecar, with statuses in their own order.
  if (const auto sidecar = shared_fixture("k9s/po_sidecar.json")) {
    const auto pod = parse(*sidecar);
    picture(ET::Pod{std::string(pod.uid()), std::string(pod.name()), std::string(pod.namespace_().value_or(""))},
            Entity::Pod{pod}, "detail-pod-sidecar.png");
  }
}

}  // namespace
