#pragma once

// The URL pieces the client needs: server and proxy addresses, and percent-encoding of
// path segments and query values.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kube {

struct Url {
  std::string scheme;  // lower case
  std::string username;  // percent-decoded
  std::string password;  // percent-decoded
  std::string host;      // without the brackets of an IPv6 literal
  std::uint16_t port = 0;  // the scheme's default when the URL names none
  std::string path;        // "" or starting with '/', without a trailing '/'
};

// Parses an absolute http or https URL. The error text never repeats the URL: a proxy URL
// may hold a password.
std::expected<Url, std::string> parse_url(std::string_view text);

bool is_ip_address(std::string_view host);

// Percent-encodes everything but the unreserved characters of RFC 3986.
std::string percent_encode(std::string_view text);

// "?a=1&b=x%20y" from the pairs in order; "" when there are none.
std::string query_string(const std::vector<std::pair<std::string, std::string>>& params);

}  // namespace kube
