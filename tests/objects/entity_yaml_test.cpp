/*
 * Tests entity::to_yaml on converted entities. Object forms render the whole object without
 * metadata.managedFields, and custom resources keep their fields after an apiVersion, kind and
 * metadata header. Other forms write only name, namespace and uid, or an empty mapping when they
 * have no metadata. yaml_of parses the JSON, converts it with the given type and renders it,
 * recording a test failure if either step fails.
 */
#include <gtest/gtest.h>

#include "background/entity/entity.h"
#include "background/entity/entity_type.h"
#include "background/entity/entity_yaml.h"
#include "kube/yaml.h"
#include "support.h"

namespace {

using entity::Entity;
using entity::EntityType;
using ET = EntityType;
using objects_test::fixture;
using objects_test::parse;

std::string yaml_of(const EntityType& type, std::string_view json) {
  const auto object = parse(json);
  const auto converted = type.convert(object.value());
  EXPECT_TRUE(converted.has_value());
  // After a failed step it returns an empty text, so the caller's comparison fails too instead of
  // dereferencing an empty result.
  if (!converted) return {};
  const auto text = entity::to_yaml(*converted);
  EXPECT_TRUE(text.has_value());
  return text.value_or("");
}

TEST(EntityYaml, ObjectsDropManagedFieldsAndKeepEverythingElse) {
  const auto json = fixture("pod_managed_fields.json");
  const auto pod = yaml_of(ET::Pod{"u", "web-0", "shop"}, json);
  EXPECT_EQ(pod.find("managedFields"), std::string::npos);
  // rfind at position 0 is a starts-with check: the header opens the text.
  EXPECT_EQ(pod.rfind("apiVersion: v1\nkind: Pod\nmetadata:\n", 0), 0u) << pod;
  // The pod and pod-with-metric object forms render identically.
  EXPECT_EQ(pod, yaml_of(ET::PodWithMetric{"u", "web-0", "shop"}, json));

  // Read back, the text is the object without metadata.managedFields, every other field as received.
  const auto back = kube::yaml::to_json(pod);
  ASSERT_TRUE(back.has_value()) << back.error().message;
  const auto original = parse(json);
  const auto reread = parse(*back);
  EXPECT_EQ(reread["status"], original["status"]);
  EXPECT_EQ(reread["spec"], original["spec"]);
  EXPECT_EQ(reread.metadata()["resourceVersion"].string(), "4711");
  EXPECT_EQ(reread.metadata()["labels"], original.metadata()["labels"]);
  EXPECT_EQ(reread.metadata()["annotations"], original.metadata()["annotations"]);
  // Exactly one metadata key, managedFields, is lost in the round trip.
  EXPECT_EQ(reread.metadata().size() + 1, original.metadata().size());
}

TEST(EntityYaml, CustomResourcesKeepTheirFieldsAfterTheHeader) {
  const auto text = yaml_of(ET::CustomResourceDefinitionEntityList{"v1", "example.com", "Widget", false, "widgets"},
                            R"({"zeta":{"on":"yes"},"spec":{"b":[],"a":"0755"},"kind":"Widget",
                                "metadata":{"name":"w","managedFields":[{}]},"apiVersion":"example.com/v1","alpha":null})");
  // After the header the other keys come out sorted (alpha, spec, zeta; a before b inside spec),
  // and null is kept. Scalars YAML would read as another type are quoted: "0755", "yes" and the
  // key "on". managedFields is dropped here as well.
  EXPECT_EQ(text,
            "apiVersion: example.com/v1\nkind: Widget\nmetadata:\n  name: w\nalpha: null\nspec:\n  a: \"0755\"\n  b: []\n"
            "zeta:\n  \"on\": \"yes\"\n");
}

TEST(EntityYaml, OtherValuesWriteTheirMetadata) {
  // The uid is always quoted, and the nil uid's text appears when the object has none; labels are
  // not written, and a metrics record has no uid line.
  EXPECT_EQ(yaml_of(ET::PodList{}, fixture("pod_managed_fields.json")),
            "name: web-0\nnamespace: shop\nuid: \"6d3a1b9e-5a43-4c39-9c55-0123456789ab\"\n");
  EXPECT_EQ(yaml_of(ET::NodeList{}, R"({"metadata":{"name":"n1","labels":{"a":"b"}}})"),
            "name: n1\nuid: \"00000000-0000-0000-0000-000000000000\"\n");
  EXPECT_EQ(yaml_of(ET::PodMetric{"p"}, R"({"metadata":{"name":"p","namespace":"ns"},"containers":[]})"),
            "name: p\nnamespace: ns\n");
  const auto pod = parse(fixture("pod_managed_fields.json"));
  const Entity container = Entity::Container{pod.share(*pod.spec()["containers"].items().begin()), std::nullopt};
  // Values without metadata render as the empty mapping.
  EXPECT_EQ(entity::to_yaml(container).value_or("?"), "{}\n");
  EXPECT_EQ(entity::to_yaml(Entity(Entity::DataEntry{"k", "v"})).value_or("?"), "{}\n");
}

}  // namespace
