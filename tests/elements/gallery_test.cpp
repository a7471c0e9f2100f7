#include <string>

#include <gtest/gtest.h>

#include "app/elements/common/title_wall.h"
#include "kube/base64.h"
#include "page_probe.h"
#include "ui/pictures.h"
#include "ui/ui_actions.h"

namespace {

using entity::Entity;

const char* CONFIG_MAP = R"({
  "apiVersion": "v1", "kind": "ConfigMap",
  "metadata": {
    "name": "storefront-nginx", "namespace": "shop",
    "labels": {"app.kubernetes.io/name": "storefront", "app.kubernetes.io/part-of": "shop", "tier": "frontend"},
    "annotations": {"meta.helm.sh/release-name": "storefront", "meta.helm.sh/release-namespace": "shop"}
  },
  "data": {
    "nginx.conf": "server {\n    listen 8080;\n    location / {\n        proxy_pass http://storefront-api:9000;\n        proxy_set_header Host $host;\n    }\n}",
    "index.html": "<html><body><h1>Maintenance</h1></body></html>",
    "LOG_LEVEL": "info",
    "FEATURE_FLAGS": "checkout-v2,search-suggestions,dark-mode,recommendations-carousel,express-shipping,gift-cards"
  },
  "binaryData": {"favicon.ico": "AAABAAEAEBA="}
})";

std::string secret_json() {
  std::string data;
  for (const auto& [key, value] : {std::pair{"username", "storefront"}, std::pair{"password", "pa55"},
                                   std::pair{"api-token", "0b4f7c1e9a2d4e8f9c3b6a1d2e7f8a9b"}}) {
    if (!data.empty()) data += ',';
    data += "\"" + std::string(key) + "\":\"" + kube::base64_encode(value) + "\"";
  }
  return R"({"apiVersion":"v1","kind":"Secret","type":"Opaque",
    "metadata":{"name":"storefront-db","namespace":"shop","labels":{"app.kubernetes.io/name":"storefront"},
      "annotations":{"kubectl.kubernetes.io/last-applied-configuration":"{\"apiVersion\":\"v1\",\"data\":{}}",
                     "owner":"team-checkout"},
      "ownerReferences":[{"kind":"SealedSecret","name":"storefront-db","uid":"1"}]},
    "data":{)" + data + "}}";
}

TEST(Gallery, ConfigMapAndSecretDetailPages) {
  auto config = elements_test::detail_page(Entity::ConfigMap{elements_test::object(CONFIG_MAP)});
  ui_test::wait(20);
  EXPECT_TRUE(ui_test::save_picture(*config.area, ui_test::PictureFolder::Gallery, "detail_configmap.png"));

  auto secret = elements_test::detail_page(Entity::Secret{elements_test::object(secret_json())});
  ui_test::wait(20);
  // The wall declares no meta-object of its own, so Qt's cast cannot tell it apart.
  elements::common::title_wall::TitleWall* wall = nullptr;
  for (auto* child : secret.area->findChildren<QWidget*>()) {
    if (auto* found = dynamic_cast<elements::common::title_wall::TitleWall*>(child)) wall = found;
  }
  ASSERT_NE(wall, nullptr);
  ui_test::click(wall->titles().at("username")->value().viewport());
  ui_test::wait(20);
  EXPECT_TRUE(ui_test::save_picture(*secret.area, ui_test::PictureFolder::Gallery, "detail_secret.png"));
}

}  // namespace
