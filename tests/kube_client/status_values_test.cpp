// Error texts never keep a value the server quoted from the object: a patch that cannot be
// decoded quotes the whole patched object (a Secret's values, its last-applied annotation), and a
// refused Pod update is followed by a diff of its spec (env values included).

#include <gtest/gtest.h>

#include "kube/api_error.h"
#include "kube/status_values.h"

namespace kube_client_tests {
namespace {

// The expected suffix when the end of a quoted value cannot be found: the text stops right after
// the label, with the label's colon dropped, as in "Invalid value" + LEFT_OUT.
constexpr std::string_view LEFT_OUT = " (the rest of the server's message is left out: it quotes a value)";
// The expected suffix when the message has more lines: everything from the first line break is
// dropped, along with the spaces and carriage return before it.
constexpr std::string_view LINES_LEFT_OUT =
    " (the rest of the server's message is left out: its further lines may show values of the object)";
// The first line of the refused Pod update message. It has backquotes and parentheses but no
// double-quoted value, so the cases expect it to be kept whole.
constexpr std::string_view POD_REASON =
    "pod updates may not change fields other than `spec.containers[*].image`,`spec.initContainers[*].image`,"
    "`spec.activeDeadlineSeconds`,`spec.tolerations` (only additions to existing tolerations),"
    "`spec.terminationGracePeriodSeconds` (allow it to be set to 1 if it was previously negative)";

// Each case pairs a raw server text with its expected cut form.
TEST(StatusValues, EveryQuotedValueIsCutOut) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  // Only a value after a label such as "Invalid value:", "Duplicate value:" or "Not found:" is
  // removed. In the list case, "supported values: \"ClusterIP\"" stays. A quoted value ends at its
  // first unescaped quote, so in the escaped case the \" inside does not end it early. A bare
  // value ends at the next colon; in "token not ending a value" nothing ends it, so the rest is
  // cut out.
  const Case cases[] = {
      {"no value", R"(pods "web" not found)", R"(pods "web" not found)"},
      {"string", R"(Secret "db" is invalid: data[k]: Invalid value: "s3cr3t": a valid config key must consist of …)",
       R"(Secret "db" is invalid: data[k]: Invalid value: a valid config key must consist of …)"},
      {"escaped quotes in the value",
       R"( "" is invalid: patch: Invalid value: "{\"data\":{\"k\":\"s3cr3t\\\" x\"}}": illegal base64 data at input byte 4)",
       R"( "" is invalid: patch: Invalid value: illegal base64 data at input byte 4)"},
      {"number", "spec.replicas: Invalid value: -1: must be greater than or equal to 0",
       "spec.replicas: Invalid value: must be greater than or equal to 0"},
      {"value last", R"(metadata.name: Duplicate value: "web")", "metadata.name: Duplicate value"},
      {"list of errors",
       R"(Service "s" is invalid: [spec.type: Unsupported value: "Big": supported values: "ClusterIP", spec.ports[0].port: Invalid value: 0: must be between 1 and 65535])",
       R"(Service "s" is invalid: [spec.type: Unsupported value: supported values: "ClusterIP", spec.ports[0].port: Invalid value: must be between 1 and 65535])"},
      {"not found", R"(spec.volumes[0].secret: Not found: "s3cr3t")", "spec.volumes[0].secret: Not found"},
      // Go's %v of a map quotes nothing: where it ends cannot be told.
      {"Go map", R"( "" is invalid: patch: Invalid value: map[data:map[k:s3cr3t]]: illegal base64 data)",
       R"( "" is invalid: patch: Invalid value)" + std::string(LEFT_OUT)},
      {"Go struct", R"(spec: Invalid value: v1.Spec{Password:"s3cr3t"}: bad)", "spec: Invalid value" + std::string(LEFT_OUT)},
      {"JSON object", R"(spec: Invalid value: {"password":"s3cr3t"}: bad)", "spec: Invalid value" + std::string(LEFT_OUT)},
      // A message cut short by the server or by the client's bound.
      {"unterminated", R"(patch: Invalid value: "{\"data\":{\"k\":\"s3cr)", "patch: Invalid value" + std::string(LEFT_OUT)},
      {"token not ending a value", "spec.x: Invalid value: s3cr3t and more", "spec.x: Invalid value" + std::string(LEFT_OUT)},
      // ValidatePodUpdate follows its reason with cmp.Diff of the whole spec (kube-apiserver 1.22 and
      // later), older releases with the Pod's `spec` in JSON.
      {"pod update diff",
       "Pod \"web\" is invalid: spec: Forbidden: " + std::string(POD_REASON) +
           "\n  core.PodSpec{\n  \t... // 2 identical fields\n  \tContainers: []core.Container{\n  \t\t{\n"
           "  \t\t\tEnv: []core.EnvVar{\n  \t\t\t\t{\n  \t\t\t\t\tName: \"TOKEN\",\n"
           "- \t\t\t\t\tValue: \"s3cr3t-old\",\n+ \t\t\t\t\tValue: \"s3cr3t-new\",\n  \t\t\t\t},\n  \t\t\t},\n  \t\t},\n  \t},\n  }\n",
       "Pod \"web\" is invalid: spec: Forbidden: " + std::string(POD_REASON) + std::string(LINES_LEFT_OUT)},
      {"pod update dump", "spec: Forbidden: pod updates may not change fields other than `spec.containers[*].image`\n"
       R"({"Volumes":null,"Containers":[{"Name":"a","Env":[{"Name":"T","Value":"s3cr3t"}]}]})",
       "spec: Forbidden: pod updates may not change fields other than `spec.containers[*].image`" + std::string(LINES_LEFT_OUT)},
      {"webhook text", "admission webhook \"check.example.com\" denied the request: \r\npassword: s3cr3t",
       "admission webhook \"check.example.com\" denied the request:" + std::string(LINES_LEFT_OUT)},
      // kube-openapi's reason for a format quotes the value once more (errors.InvalidType); for a
      // type, the JSON type it got, which is kept.
      {"format", R"(Key.example.com "k" is invalid: spec.s: Invalid value: "s3cr3t": spec.s in body must be of type byte: "s3cr3t")",
       R"(Key.example.com "k" is invalid: spec.s: Invalid value: spec.s in body must be of type byte)"},
      {"formats in a list",
       R"([spec.s[0]: Invalid value: "s3cr3t": spec.s[0] in body must be of type byte: "s3cr3t", spec.d: Invalid value: )"
       R"("s3cr3t\"x": spec.d in body must be of type date-time: "s3cr3t\"x"])",
       R"([spec.s[0]: Invalid value: spec.s[0] in body must be of type byte, spec.d: Invalid value: )"
       R"(spec.d in body must be of type date-time])"},
      {"type", R"(spec.n: Invalid value: "string": spec.n in body must be of type integer: "string")",
       R"(spec.n: Invalid value: spec.n in body must be of type integer: "string")"},
      {"type with no value", "spec.n in body must be of type integer", "spec.n in body must be of type integer"},
      {"format value unterminated", R"(spec.s in body must be of type byte: "s3cr)",
       "spec.s in body must be of type byte" + std::string(LEFT_OUT)},
      {"value cut before a line break", "spec.x: Invalid value: \"s3cr3t\": bad\nmore",
       "spec.x: Invalid value: bad" + std::string(LINES_LEFT_OUT)},
  };
  for (const auto& c : cases) {
    // Names the failing case in the assertion output, since all cases share one loop.
    SCOPED_TRACE(c.name);
    const auto cut = kube::without_values(c.text);
    EXPECT_EQ(cut, c.expected);
    // A separate check that the secret is gone, so a case fails even if its expected text were
    // written with the secret in it.
    EXPECT_EQ(cut.find("s3cr"), std::string::npos);
  }
}

// The Status's causes are read with the values cut out, bounded in count; the message too.
TEST(StatusValues, StatusErrorsKeepCausesWithoutValues) {
  // Go-quoted inside a JSON string: {\"kind\":…} once read.
  const std::string object = R"({\\\"kind\\\":\\\"Secret\\\",\\\"data\\\":{\\\"k\\\":\\\"s3cr3t!\\\"}})";
  // The top-level message and the first cause both quote the same Go-escaped object. The third
  // cause has a line break followed by a diff line holding the secret.
  const std::string body = R"({"kind":"Status","apiVersion":"v1","status":"Failure","message":" \"\" is invalid: patch: Invalid value: \")" +
                           object + R"(\": illegal base64 data at input byte 6","reason":"Invalid","details":{"causes":[)" +
                           R"({"reason":"FieldValueInvalid","message":"Invalid value: \")" + object +
                           R"(\": illegal base64 data at input byte 6","field":"patch"},)" +
                           R"({"reason":"FieldValueInvalid","message":"Invalid value: \"x\": field is immutable","field":"metadata.uid"},)" +
                           R"({"reason":"FieldValueForbidden","message":"Forbidden: pod updates may not change fields\n- \tValue: \"s3cr3t\",","field":"spec"}]},"code":422})";
  // The code in the result comes from the first argument. The message and causes are read from the
  // JSON body.
  const auto error = kube::status_error(422, "Unprocessable Entity", body);
  EXPECT_EQ(error.code, 422);
  // The message is cut the same way as without_values: the quoted object and its ": " go, and the
  // rest stays.
  EXPECT_EQ(error.message, R"( "" is invalid: patch: Invalid value: illegal base64 data at input byte 6)");
  // The causes are expected in body order as reason, message and field. Only their messages are
  // cut; the third loses everything after its line break.
  const std::vector<kube::StatusCause> expected{
      {"FieldValueInvalid", "Invalid value: illegal base64 data at input byte 6", "patch"},
      {"FieldValueInvalid", "Invalid value: field is immutable", "metadata.uid"},
      {"FieldValueForbidden", "Forbidden: pod updates may not change fields" + std::string(LINES_LEFT_OUT), "spec"}};
  EXPECT_EQ(error.causes, expected);
  // Whatever debug_text puts together from the error, no part of the secret may remain in it.
  EXPECT_EQ(error.debug_text().find("s3cr"), std::string::npos);

  std::string many = R"({"kind":"Status","message":"m","details":{"causes":[)";
  // Builds 1000 causes separated by commas, with none before the first.
  for (int i = 0; i < 1000; ++i) many += std::string(i == 0 ? "" : ",") + R"({"field":"f","message":"x"})";
  many += "]}}";
  // Only 32 of the 1000 causes are kept.
  EXPECT_EQ(kube::status_error(422, "", many).causes.size(), 32u);
}

}  // namespace
}  // namespace kube_client_tests
