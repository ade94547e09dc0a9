// Makes the RSA key pair of local runs and tests: a 1024-bit key written as XML key-value text (the private key with
// all eight elements, the public key with modulus and exponent) and the private key as PEM beside them.
//   hrx_make_net_keys OUT_FOLDER
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kKeyBits = 1024;

std::string Base64(const std::vector<unsigned char>& bytes) {
  // Four characters for each started group of three bytes, plus one for the terminating zero that
  // EVP_EncodeBlock writes. 128 bytes make 43 groups, so 173 here and 172 after the resize below.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::string Element(EVP_PKEY* key, const char* param, const char* name) {
  // Starting from null makes OpenSSL allocate the number, so this function owns it and must free
  // it.
  BIGNUM* bn = nullptr;
  if (EVP_PKEY_get_bn_param(key, param, &bn) != 1) throw std::runtime_error(std::string("no ") + name);
  // BN_num_bytes gives the shortest big-endian length, without leading zero bytes: the exponent
  // 65537 takes three bytes, 01 00 01, and becomes "AQAB".
  std::vector<unsigned char> bytes(static_cast<std::size_t>(BN_num_bytes(bn)));
  BN_bn2bin(bn, bytes.data());
  BN_clear_free(bn);
  return "<" + std::string(name) + ">" + Base64(bytes) + "</" + name + ">";
}

// Written beside the target and renamed, so that a reader never sees half a key.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
  const auto temporary = path.string() + ".tmp";
  {
    // The inner scope closes the stream, so the buffered text has reached the temporary file
    // before it is renamed.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path.string());
  }
  // Set before the rename, so the file appears under its final name already limited to its owner.
  // This goes for the public key too.
  std::filesystem::permissions(temporary, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // The temporary file lies in the target's own folder, so the rename stays within one file system
  // and replaces an earlier file.
  std::filesystem::rename(temporary, path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: hrx_make_net_keys OUT_FOLDER\n");
    return 2;
  }
  try {
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    EVP_PKEY* key = EVP_RSA_gen(kKeyBits);
    if (!key) throw std::runtime_error("key generation failed");
    const std::string pub = Element(key, OSSL_PKEY_PARAM_RSA_N, "Modulus") +
                            Element(key, OSSL_PKEY_PARAM_RSA_E, "Exponent");
    // Starts with the public elements, so both XML files hold the same modulus and exponent.
    const std::string priv = pub + Element(key, OSSL_PKEY_PARAM_RSA_FACTOR1, "P") +
                             Element(key, OSSL_PKEY_PARAM_RSA_FACTOR2, "Q") +
                             Element(key, OSSL_PKEY_PARAM_RSA_EXPONENT1, "DP") +
                             Element(key, OSSL_PKEY_PARAM_RSA_EXPONENT2, "DQ") +
                             Element(key, OSSL_PKEY_PARAM_RSA_COEFFICIENT1, "InverseQ") +
                             Element(key, OSSL_PKEY_PARAM_RSA_D, "D");
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* pemData = nullptr;
    // pemData points into the BIO's own buffer; the text must be copied into pem before BIO_free.
    const long pemSize = BIO_get_mem_data(bio, &pemData);
    const std::string pem(pemData, static_cast<std::size_t>(pemSize));
    BIO_free(bio);
    EVP_PKEY_free(key);
    // Writing starts only after the key is made and encoded, so a failed generation leaves earlier
    // key files untouched.
    WriteFile(folder / "game_server_private.xml", "<RSAKeyValue>" + priv + "</RSAKeyValue>");
    WriteFile(folder / "game_server_public.xml", "<RSAKeyValue>" + pub + "</RSAKeyValue>");
    WriteFile(folder / "game_server_private.pem", pem);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "hrx_make_net_keys: %s\n", e.what());
    return 1;
  }
  return 0;
}
