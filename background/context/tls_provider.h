#pragma once

namespace context {

// Initialises the TLS library (OpenSSL 3 with its default provider) once for the whole
// process, before any connection opens. A second call, or a failure, stops the program.
void check();

}  // namespace context
