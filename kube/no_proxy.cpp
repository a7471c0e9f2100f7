/*
 * Decides whether a connection goes direct under a NO_PROXY value by testing each comma-separated
 * entry in turn and stopping at the first that matches. Host and entries are trimmed and
 * lowercased first. Addresses are parsed into a common byte form, with IPv4-mapped IPv6 folded to
 * IPv4, so that exact and CIDR comparisons work across both spellings. Entries that are neither
 * CIDR blocks nor addresses are matched as names or domains by suffix.
 */
#include "kube/no_proxy.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string>

namespace kube {
namespace {

// An IPv4 address (an IPv4-mapped IPv6 one included) in 4 bytes, an IPv6 address in 16.
struct Address {
  std::array<unsigned char, 16> bytes{};
  std::size_t size = 0;
};

std::optional<Address> parse_address(std::string_view text) {
  const std::string copy(text);
  Address address;
  if (::inet_pton(AF_INET, copy.c_str(), address.bytes.data()) == 1) {
    address.size = 4;
    return address;
  }
  if (::inet_pton(AF_INET6, copy.c_str(), address.bytes.data()) != 1) return std::nullopt;
  constexpr std::array<unsigned char, 12> MAPPED{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  if (std::equal(MAPPED.begin(), MAPPED.end(), address.bytes.begin())) {
    std::copy_n(address.bytes.begin() + 12, 4, address.bytes.begin());
    address.size = 4;
    return address;
  }
  address.size = 16;
  return address;
}

bool same(const Address& a, const Address& b) {
  // Only the first `size` bytes are compared, so leftover bytes past an IPv4 address never matter.
  return a.size == b.size && std::equal(a.bytes.begin(), a.bytes.begin() + static_cast<long>(a.size), b.bytes.begin());
}

// "10.0.0.0/8" or "fd00::/8" holding `address`; nothing when `entry` is no CIDR block.
std::optional<bool> cidr_holds(std::string_view entry, const std::optional<Address>& address) {
  const auto slash = entry.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const auto network_text = entry.substr(0, slash);
  const auto network = parse_address(network_text);
  const auto bits_text = entry.substr(slash + 1);
  unsigned bits = 0;
  const auto [end, ec] = std::from_chars(bits_text.data(), bits_text.data() + bits_text.size(), bits);
  const bool written_as_v6 = network_text.find(':') != std::string_view::npos;
  if (!network || bits_text.empty() || ec != std::errc{} || end != bits_text.data() + bits_text.size() ||
      bits > (written_as_v6 ? 128u : 32u)) {
    return std::nullopt;
  }
  // An IPv4-mapped network is an IPv4 one; its prefix counted the 96 bits before the address.
  if (written_as_v6 && network->size == 4) bits = bits > 96 ? bits - 96 : 0;
  // A host that is a name, or one from the other family, is not held. The caller then skips the
  // entry rather than treating it as a name.
  if (!address || address->size != network->size) return false;
  for (std::size_t i = 0; i < network->size; ++i) {
    const unsigned remaining = bits > i * 8 ? bits - static_cast<unsigned>(i * 8) : 0;
    const unsigned mask = remaining >= 8 ? 0xffu : (0xff00u >> remaining) & 0xffu;
    if ((address->bytes[i] & mask) != (network->bytes[i] & mask)) return false;
  }
  return true;
}

// Trims only spaces and tabs and lowercases only ASCII letters. Text that is all blanks gives an
// empty string.
std::string lower_trimmed(std::string_view text) {
  const auto begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  text = text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return out;
}

// Splits "host:port", "[v6]:port" and "[v6]"; a bare IPv6 address or name has no port.
void split_port(std::string_view entry, std::string_view& host, std::string_view& port) {
  host = entry;
  port = {};
  if (entry.starts_with('[')) {
    const auto close = entry.find(']');
    if (close == std::string_view::npos) return;
    host = entry.substr(1, close - 1);
    if (entry.size() > close + 1 && entry[close + 1] == ':') port = entry.substr(close + 2);
    return;
  }
  const auto colon = entry.rfind(':');
  // A host:port split needs exactly one colon. A bare "::1" has several, so it stays whole as the
  // host with no port.
  if (colon != std::string_view::npos && entry.find(':') == colon) {
    host = entry.substr(0, colon);
    port = entry.substr(colon + 1);
  }
}

}  // namespace

bool bypasses_proxy(std::string_view no_proxy, std::string_view host_text, std::uint16_t port_number) {
  const std::string host = lower_trimmed(host_text);
  // The entry's port is compared as text with this decimal form.
  const std::string port = std::to_string(port_number);
  const auto address = parse_address(host);
  while (!no_proxy.empty()) {
    const auto comma = no_proxy.find(',');
    const std::string entry = lower_trimmed(no_proxy.substr(0, comma));
    no_proxy = comma == std::string_view::npos ? std::string_view{} : no_proxy.substr(comma + 1);
    if (entry.empty()) continue;
    // "*" matches before any port check, so it covers every port.
    if (entry == "*") return true;
    // CIDR entries decide the entry alone and never look at a port.
    if (const auto held = cidr_holds(entry, address)) {
      if (*held) return true;
      continue;
    }
    std::string_view entry_host;
    std::string_view entry_port;
    split_port(entry, entry_host, entry_port);
    if (entry_host.empty()) continue;
    const bool port_matches = entry_port.empty() || entry_port == port;
    if (const auto entry_address = parse_address(entry_host)) {
      if (address && same(*address, *entry_address) && port_matches) return true;
      continue;
    }
    // "*.example.com" becomes ".example.com", which matches subdomains only.
    if (entry_host.starts_with("*.")) entry_host.remove_prefix(1);
    const bool matches_itself = !entry_host.starts_with('.');
    // A name entry such as "example.com" is matched through the suffix ".example.com" or by
    // equality. So "api.example.com" matches, while "badexample.com" does not.
    const std::string suffix = matches_itself ? "." + std::string(entry_host) : std::string(entry_host);
    const bool matches = host.ends_with(suffix) || (matches_itself && host == entry_host);
    if (matches && port_matches) return true;
  }
  return false;
}

}  // namespace kube
