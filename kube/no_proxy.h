#pragma once

// NO_PROXY as Go's HTTP proxy selection reads it (and so kubectl): comma-separated entries,
// each a host name (matching itself and its subdomains), a domain with a leading "." or
// "*." (subdomains only), an IP address, a CIDR block, or "*" for every host; a host, domain
// or IP address may carry a ":port" that must then match too. Case does not matter.

#include <cstdint>
#include <string_view>

namespace kube {

// True when a connection to host:port goes direct under this NO_PROXY value. `host` is a
// name or an IP address (IPv6 without brackets).
bool bypasses_proxy(std::string_view no_proxy, std::string_view host, std::uint16_t port);

}  // namespace kube
