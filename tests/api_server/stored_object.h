#pragma once

// What the test server stores, read back by tests that changed it through a client.

#include <string>

#include "api_server/api_server.h"

namespace api_server_test {

// The uid of the object stored at `path`; throws when there is none.
std::string uid_of(const test_api::ApiServer& server, const std::string& path);

// Whether the object at `path` goes within a bounded wait: the kubelet's end of a grace period
// comes on its own.
bool gone_in_time(const test_api::ApiServer& server, const std::string& path);

}  // namespace api_server_test
