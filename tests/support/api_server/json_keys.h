#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace test_api {

// One member key of a JSON text, in the path notation of kube-apiserver's strict decoder
// ("spec.containers[0].image"); `repeated` when an earlier member of the same object has it.
struct KeyOccurrence {
  std::string path;
  bool repeated = false;
};

// Every member key of `json_text` (valid JSON), in document order: a parsed value keeps only the
// last of duplicate keys, the strict decoder reports the others.
std::vector<KeyOccurrence> key_occurrences(std::string_view json_text);

}  // namespace test_api
