/*
 * Helpers for the object tests: read a file's bytes whole, read a named fixture under
 * TIRZO_OBJECTS_FIXTURES, and parse JSON, recording a failure without stopping the test.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "kube/object.h"

namespace objects_test {

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

inline std::string fixture(const std::string& name) { return read_file(std::filesystem::path(TIRZO_OBJECTS_FIXTURES) / name); }

inline kube::Object parse(std::string_view json) {
  auto object = kube::Object::parse(json);
  EXPECT_TRUE(object.has_value()) << json;
  // On failure a default Object comes back, so callers such as exists() checks still run.
  return object ? *object : kube::Object{};
}

}  // namespace objects_test
