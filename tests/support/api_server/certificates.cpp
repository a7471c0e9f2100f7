/*
 * Creates a throwaway certificate authority and a server and a client certificate signed by it,
 * and returns all of them as PEM text. Each certificate gets a fresh P-256 key from new_key.
 * new_cert builds and signs each one, self-signed when no issuer is given, and adds key
 * identifiers and the caller's v3 extensions. Every OpenSSL failure goes through check, which
 * throws std::runtime_error, and the unique_ptr wrappers free each object on any exit path.
 */
#include "api_server/certificates.h"

#include <memory>
#include <stdexcept>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace test_api {
namespace {

// One deleter type whose overloads pick the matching OpenSSL free function, so a single unique_ptr
// template serves every handle here.
struct Free {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
  void operator()(X509* p) const { X509_free(p); }
  void operator()(BIO* p) const { BIO_free(p); }
  void operator()(X509_EXTENSION* p) const { X509_EXTENSION_free(p); }
  void operator()(BIGNUM* p) const { BN_free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Free>;
using Cert = std::unique_ptr<X509, Free>;

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("certificate generation failed: ") + what);
}

Key new_key() {
  Key key(EVP_EC_gen("P-256"));
  check(key != nullptr, "EC key");
  return key;
}

// The context carries both subject and signer, so "hash" and "keyid:always" can derive identifiers
// from the certificate's public key and the signer's subject key identifier.
void add_extension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  std::unique_ptr<X509_EXTENSION, Free> ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value));
  check(ext != nullptr, "extension");
  check(X509_add_ext(cert, ext.get(), -1) == 1, "add extension");
}

struct Extension {
  int nid;
  const char* value;
};

// issuer/issuer_key null: self-signed.
Cert new_cert(EVP_PKEY* key, const char* common_name, const char* organisation, X509* issuer, EVP_PKEY* issuer_key,
              std::initializer_list<Extension> extensions) {
  Cert cert(X509_new());
  check(cert != nullptr, "X509_new");
  // Version numbers are zero-based, so 2 means X.509 v3, which extensions require.
  check(X509_set_version(cert.get(), 2) == 1, "version");
  std::unique_ptr<BIGNUM, Free> serial(BN_new());
  // 120 random bits keeps the serial within 20 octets, and the chance of repeating one is
  // negligible.
  check(serial && BN_rand(serial.get(), 120, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1, "serial");
  check(BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert.get())) != nullptr, "serial");
  // Backdating one hour lets a verifier whose clock runs slightly behind still accept the
  // certificate; it then stays valid for 365 days.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 60L * 60 * 24 * 365);
  // The key must be set before the extensions, because the "hash" subject key identifier is
  // computed from it.
  check(X509_set_pubkey(cert.get(), key) == 1, "public key");
  X509_NAME* name = X509_get_subject_name(cert.get());
  if (organisation != nullptr) {
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(organisation), -1, -1,
                               0);
  }
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
  // With no issuer the certificate signs itself, so its issuer name equals its subject name and no
  // authority key identifier is added.
  X509* signer = issuer != nullptr ? issuer : cert.get();
  check(X509_set_issuer_name(cert.get(), X509_get_subject_name(signer)) == 1, "issuer");
  add_extension(cert.get(), signer, NID_subject_key_identifier, "hash");
  if (issuer != nullptr) add_extension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
  for (const auto& e : extensions) add_extension(cert.get(), signer, e.nid, e.value);
  check(X509_sign(cert.get(), issuer_key != nullptr ? issuer_key : key, EVP_sha256()) > 0, "sign");
  return cert;
}

// Memory BIO data is not NUL-terminated, so the copy uses the returned length.
std::string bio_text(BIO* bio) {
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<std::size_t>(size));
}

std::string cert_pem(X509* cert) {
  std::unique_ptr<BIO, Free> bio(BIO_new(BIO_s_mem()));
  check(bio && PEM_write_bio_X509(bio.get(), cert) == 1, "write certificate");
  return bio_text(bio.get());
}

std::string key_pem(EVP_PKEY* key) {
  std::unique_ptr<BIO, Free> bio(BIO_new(BIO_s_mem()));
  check(bio && PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1, "write key");
  return bio_text(bio.get());
}

}  // namespace

Certificates generate_certificates() {
  Key ca_key = new_key();
  Cert ca = new_cert(ca_key.get(), "tirzo-test-ca", nullptr, nullptr, nullptr,
                     {{NID_basic_constraints, "critical,CA:TRUE"}, {NID_key_usage, "critical,keyCertSign,cRLSign"}});
  Key server_key = new_key();
  Cert server = new_cert(server_key.get(), "tirzo-test-apiserver", nullptr, ca.get(), ca_key.get(),
                         {{NID_basic_constraints, "critical,CA:FALSE"},
                          {NID_key_usage, "critical,digitalSignature,keyEncipherment"},
                          {NID_ext_key_usage, "serverAuth"},
                          {NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1"}});
  Key client_key = new_key();
  Cert client = new_cert(client_key.get(), "tirzo-test-user", "system:masters", ca.get(), ca_key.get(),
                         {{NID_basic_constraints, "critical,CA:FALSE"},
                          {NID_key_usage, "critical,digitalSignature,keyEncipherment"},
                          {NID_ext_key_usage, "clientAuth"}});
  return Certificates{cert_pem(ca.get()),     key_pem(ca_key.get()),     cert_pem(server.get()),
                      key_pem(server_key.get()), cert_pem(client.get()), key_pem(client_key.get())};
}

}  // namespace test_api
