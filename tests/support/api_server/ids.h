#pragma once

#include <string>
#include <string_view>

namespace test_api {

std::string new_uid();                        // a version 4 UUID
std::string random_suffix(std::size_t size);  // lower-case letters and digits, as generateName uses
std::string new_cluster_ip();                 // a random address of the service range 10.96.0.0/12
std::string base64_encode(std::string_view data);
std::string base64_decode(std::string_view text);  // empty when the text is not base64

}  // namespace test_api
