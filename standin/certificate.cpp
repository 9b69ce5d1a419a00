/*
 * Makes a self-signed certificate with a fresh P-256 key for the given host names, through
 * OpenSSL. OpenSSL objects are held by `own`, which frees them on every way out, and `require`
 * turns a failed step into an exception. The fields and extensions are filled in first, then
 * signed, then written as PEM.
 */
#include "standin/certificate.h"

#include <memory>
#include <random>
#include <stdexcept>

#include <openssl/ec.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

namespace halvane::standin {
namespace {

constexpr long kDaySeconds = 24L * 60 * 60;

void require(bool succeeded) {
  if (!succeeded) throw std::runtime_error("The stand-in server could not make its certificate");
}

template <class T, class Free>
std::unique_ptr<T, Free> own(T* object, Free free) {
  // Checked here, so callers can use the pointer without testing it for null.
  require(object != nullptr);
  return {object, free};
}

void addExtension(X509* certificate, int id, const std::string& value) {
  const auto extension = own(X509V3_EXT_conf_nid(nullptr, nullptr, id, value.c_str()), X509_EXTENSION_free);
  // OpenSSL adds a copy, so the local extension is still ours to free. The -1 appends it at the
  // end.
  require(X509_add_ext(certificate, extension.get(), -1) == 1);
}

template <class Write>
std::string pemOf(Write write) {
  const auto memory = own(BIO_new(BIO_s_mem()), BIO_free);
  require(write(memory.get()) == 1);
  char* data = nullptr;
  const auto size = BIO_get_mem_data(memory.get(), &data);
  // `data` points into the BIO's own buffer. The string copies it before `memory` is freed.
  return {data, static_cast<std::size_t>(size)};
}

}  // namespace

Certificate makeCertificate(const std::vector<std::string>& hostNames) {
  const auto key = own(EVP_EC_gen("P-256"), EVP_PKEY_free);
  const auto owned = own(X509_new(), X509_free);
  X509* certificate = owned.get();

  // A trust store finds certificates by subject, so two servers must not share one.
  const auto serial = std::random_device{}();
  const auto subject = "Halvane stand-in " + std::to_string(serial);
  X509_NAME* name = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(subject.c_str()), -1, -1,
                             0);
  // The same name as subject and issuer is what marks the certificate as self-signed.
  X509_set_issuer_name(certificate, name);
  X509_set_version(certificate, X509_VERSION_3);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial);
  // Starting a day back lets a client whose clock runs a few hours slow accept the certificate.
  X509_gmtime_adj(X509_getm_notBefore(certificate), -kDaySeconds);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 7 * kDaySeconds);
  X509_set_pubkey(certificate, key.get());

  std::string alternativeNames;
  // For the hosts "a" and "b" this gives "DNS:a,DNS:b".
  for (const auto& host : hostNames) alternativeNames += (alternativeNames.empty() ? "DNS:" : ",DNS:") + host;
  addExtension(certificate, NID_subject_alt_name, alternativeNames);
  addExtension(certificate, NID_basic_constraints, "critical,CA:TRUE");
  // The signature covers everything set above, so any later change would invalidate it. Success
  // returns the signature's length rather than 1.
  require(X509_sign(certificate, key.get(), EVP_sha256()) > 0);

  return {.pem = pemOf([&](BIO* out) { return PEM_write_bio_X509(out, certificate); }),
          .privateKeyPem = pemOf([&](BIO* out) {
            return PEM_write_bio_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
          })};
}

}  // namespace halvane::standin
