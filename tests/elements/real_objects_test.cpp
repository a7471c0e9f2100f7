/*
 * Builds a detail page from each real-object fixture and checks it. The object's name and every
 * data key must be shown, and a non-Secret's data values must be shown too. For a Secret, each raw
 * value, its base64 decoding when three or more characters long, and the first 40 characters of
 * its last-applied annotation must be absent from the shown, accessible and copied texts.
 */
#include <gtest/gtest.h>

#include "app/elements/common/header_meta.h"
#include "app/elements/common/header_name.h"
#include "fixtures/shared_fixture.h"
#include "kube/base64.h"
#include "page_probe.h"

namespace {

using entity::Entity;
using test_fixtures::shared_fixture;

// Any kind other than Secret or ConfigMap, including a missing kind, becomes a Pod.
Entity entity_of(const kube::Object& object) {
  const auto kind = object.kind().value_or("");
  if (kind == "Secret") return Entity::Secret{object};
  if (kind == "ConfigMap") return Entity::ConfigMap{object};
  return Entity::Pod{object};
}

QString text_of(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

TEST(RealObjects, PagesShowNamesAndDataAndHideEverySecretValue) {
  const char* files[] = {"k9s/cm.json", "k9s/sec.json", "k9s/dao-secret.json", "k9s/po.json",
                         "kubernetes-api/core.v1.ConfigMap.json", "kubernetes-api/core.v1.Secret.json",
                         "kubernetes-api/core.v1.Pod.json"};
  int read = 0;
  for (const auto* file : files) {
    SCOPED_TRACE(file);
    const auto json = shared_fixture(file);
    // An absent fixture is passed over and does not count as read.
    if (!json) continue;
    ++read;
    const auto object = elements_test::object(*json);
    const Entity copy = entity_of(object);
    auto page = elements_test::detail_page(copy);
    const auto shown = elements_test::shown_texts(*page.area);
    EXPECT_TRUE(elements_test::contains(shown, text_of(object.name())));

    const bool secret = copy.is<Entity::Secret>();
    QStringList hidden;
    for (const auto& [key, value] : object["data"].members()) {
      const auto text = value.string_or("");
      EXPECT_TRUE(elements_test::contains(shown, text_of(key))) << key;
      if (!secret) {
        EXPECT_TRUE(elements_test::contains(shown, text_of(text))) << key;
        continue;
      }
      hidden << text_of(text);
      if (auto decoded = kube::base64_decode(text); decoded && decoded->size() >= 3) hidden << text_of(*decoded);
    }
    if (secret) {
      const auto applied = object.metadata()["annotations"][elements::common::header_meta::LAST_APPLIED].string();
      // Only the annotation's first 40 characters are searched for, so finding its leading part is
      // enough to fail.
      if (applied) hidden << text_of(*applied).left(40);
    }
    const auto accessible = elements_test::accessible_texts(*page.area);
    const auto copied = elements_test::copied_texts(*page.area);
    for (const auto& value : hidden) {
      SCOPED_TRACE(value.toStdString());
      EXPECT_FALSE(elements_test::contains(shown, value));
      EXPECT_FALSE(elements_test::contains(accessible, value));
      EXPECT_FALSE(elements_test::contains(copied, value));
    }
  }
  // Skips only after every file has been tried, so even one present fixture makes the test run.
  if (read == 0) GTEST_SKIP() << "TIRZO_SHARED_DIR fixtures are not present";
}

}  // namespace
