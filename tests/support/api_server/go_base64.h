#pragma once

// A []byte field as Go's encoding/json decodes and writes it: standard base64 with padding,
// line breaks ignored on the way in.

#include <expected>
#include <string>
#include <string_view>

namespace test_api {

// The base64 text re-encoded from what it decodes to ("QR==" is "QQ==", line breaks gone), or
// base64.CorruptInputError's text ("illegal base64 data at input byte 4").
std::expected<std::string, std::string> canonical_base64(std::string_view text);

}  // namespace test_api
