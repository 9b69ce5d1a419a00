/*
 * Builds one certificate store from the system's default paths and the PEM texts of the settings,
 * and shares it among TLS contexts. The store is kept under a mutex and built anew only when it is
 * absent or those texts have changed.
 */
#include "platform/tls/trust.h"

#include <mutex>
#include <utility>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <halvane/platform.h>

#include "support/immortal.h"

namespace halvane::platform {
namespace {

// Only the first initialisation in the process can turn off the clean-up at exit, and the host may use OpenSSL too.
[[maybe_unused]] const int kOpenSslOutlivesMain = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);

void addCertificates(X509_STORE* store, const std::string& pem) {
  BIO* input = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  while (X509* certificate = PEM_read_bio_X509(input, nullptr, nullptr, nullptr)) {
    X509_STORE_add_cert(store, certificate);
    X509_free(certificate);
  }
  BIO_free(input);
}

class Trust {
 public:
  bool applyTo(SSL_CTX* context, std::vector<std::string> extra) {
    std::lock_guard lock(mutex_);
    if (!store_ || extra != extra_) {
      extra_ = std::move(extra);
      // Contexts that took the old store hold references of their own, so it lives on for them. If
      // the new one is null, the next call tries again.
      X509_STORE_free(std::exchange(store_, X509_STORE_new()));
      if (!store_) return false;
      X509_STORE_set_default_paths(store_);
      for (const auto& pem : extra_) addCertificates(store_, pem);
      // The read that ends a text leaves an error in this thread's queue, where a later TLS call
      // could take it for its own.
      ERR_clear_error();
    }
    SSL_CTX_set1_cert_store(context, store_);
    return true;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> extra_;
  X509_STORE* store_ = nullptr;
};

}  // namespace

void startTls() { OPENSSL_init_ssl(OPENSSL_INIT_NO_ATEXIT, nullptr); }

bool applyTrust(SSL_CTX* context) { return immortal<Trust>().applyTo(context, platformSettings().trustedCertificates); }

}  // namespace halvane::platform
