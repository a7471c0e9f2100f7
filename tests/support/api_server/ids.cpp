/*
 * Generates random identifiers for the test API server from one shared engine, and converts
 * between bytes and base64 text using the alphabet below.
 */
#include "api_server/ids.h"

#include <mutex>
#include <random>

#include <fmt/format.h>

namespace test_api {
namespace {

// One engine serves every generator here and is seeded once; the lock lets several threads draw
// from it at once.
std::uint64_t random_number() {
  static std::mutex mutex;
  static std::mt19937_64 engine{std::random_device{}()};
  std::lock_guard lock(mutex);
  return engine();
}

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

std::string new_uid() {
  const std::uint64_t a = random_number();
  const std::uint64_t b = random_number();
  // The two draws supply 128 random bits in 8-4-4-4-12 hex groups. The third group is forced to
  // start with 4. The fourth keeps 14 bits under 0x8000, so it starts with 8, 9, a or b.
  return fmt::format("{:08x}-{:04x}-4{:03x}-{:04x}-{:012x}", a >> 32, (a >> 16) & 0xffff, a & 0xfff,
                     0x8000 | ((b >> 48) & 0x3fff), b & 0xffffffffffffULL);
}

std::string random_suffix(std::size_t size) {
  // Without vowels, as the API server does, so that names spell no words.
  constexpr std::string_view letters = "bcdfghjklmnpqrstvwxz2456789";
  std::string out;
  for (std::size_t i = 0; i < size; ++i) out += letters[random_number() % letters.size()];
  return out;
}

std::string new_cluster_ip() {
  // kube-apiserver's default service range 10.96.0.0/12, picked at random as its allocator does,
  // without the network and broadcast addresses and 10.96.0.1 (the "kubernetes" Service).
  constexpr std::uint32_t size = 1U << 20;
  const auto offset = static_cast<std::uint32_t>(2 + random_number() % (size - 3));
  const std::uint32_t address = (10U << 24 | 96U << 16) + offset;
  return fmt::format("{}.{}.{}.{}", address >> 24, (address >> 16) & 0xff, (address >> 8) & 0xff, address & 0xff);
}

std::string base64_encode(std::string_view data) {
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < data.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(data[i]) << 16) | (static_cast<unsigned char>(data[i + 1]) << 8) |
                       static_cast<unsigned char>(data[i + 2]);
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    out += alphabet[(v >> 6) & 63];
    out += alphabet[v & 63];
  }
  // One or two leftover bytes are padded with '==' or '='. Five bytes, for example, give four
  // symbols for the full group plus three and a '=', eight in all.
  if (i + 1 == data.size()) {
    const unsigned v = static_cast<unsigned char>(data[i]) << 16;
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == data.size()) {
    const unsigned v = (static_cast<unsigned char>(data[i]) << 16) | (static_cast<unsigned char>(data[i + 1]) << 8);
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    out += alphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

std::string base64_decode(std::string_view text) {
  std::string out;
  unsigned value = 0;
  int bits = 0;
  for (char c : text) {
    // Anything after the first '=' is ignored. Any other character outside the alphabet,
    // whitespace included, empties the result.
    if (c == '=') break;
    const auto pos = alphabet.find(c);
    if (pos == std::string_view::npos) return {};
    value = (value << 6) | static_cast<unsigned>(pos);
    bits += 6;
    // Each symbol adds six bits, and a byte comes out once eight are pending. Two symbols give one
    // byte, and bits left over at the end are dropped.
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((value >> bits) & 0xff);
    }
  }
  return out;
}

}  // namespace test_api
