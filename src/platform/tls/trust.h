#pragma once

struct ssl_ctx_st;

namespace halvane::platform {

/// Starts OpenSSL so that it does not clean up at exit, under the feet of a worker. Call it before any other use.
void startTls();

/// Makes `context` trust the system's certificates and those of the settings. They are read once, not for each
/// connection. Returns false if that failed.
bool applyTrust(ssl_ctx_st* context);

}  // namespace halvane::platform
