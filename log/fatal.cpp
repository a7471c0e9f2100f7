/*
 * Writes the message and a line feed to standard error, flushes, then aborts.
 */
#include "log/fatal.h"

#include <cstdio>
#include <cstdlib>

void fatal(std::string_view message) {
  std::fwrite(message.data(), 1, message.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  std::abort();
}
