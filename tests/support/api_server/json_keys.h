#pragma once

#include <functional>
#include <set>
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

// The member keys of `json_text` (valid JSON) that repeat within their object, and those whose
// path is among `named`, in document order: a parsed value keeps only the last of duplicate keys,
// the strict decoder reports the others. Only these: the paths of every key of a deeply nested
// text would take memory quadratic in its depth.
std::vector<KeyOccurrence> key_occurrences(std::string_view json_text,
                                           const std::set<std::string, std::less<>>& named = {});

}  // namespace test_api
