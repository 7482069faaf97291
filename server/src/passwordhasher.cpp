/*
 * Derives scrypt hashes and writes them with their cost and salt, so checking a password needs
 * only the stored string. Verification repeats the derivation with the stored numbers and compares
 * the results in constant time.
 */
#include "passwordhasher.h"

#include "cryptoutil.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <sstream>
#include <stdexcept>
#include <vector>

namespace {
constexpr unsigned long long kCostN = 1ULL << 15;
constexpr unsigned long long kBlockSize = 8;
constexpr unsigned long long kParallelism = 1;
constexpr int kSaltBytes = 16;
constexpr size_t kHashBytes = 32;
// scrypt needs about 128 * N * r bytes: 128 * 32768 * 8 is 32 MiB at the current cost. Above this
// limit the OpenSSL call fails and derive throws.
constexpr unsigned long long kMaxMemory = 256ULL * 1024 * 1024;

std::string derive(const std::string &password, const std::string &salt, unsigned long long n, unsigned long long r,
                   unsigned long long p)
{
    std::string out(kHashBytes, '\0');
    if (EVP_PBE_scrypt(password.data(), password.size(), reinterpret_cast<const unsigned char *>(salt.data()),
                       salt.size(), n, r, p, kMaxMemory, reinterpret_cast<unsigned char *>(out.data()), out.size())
        != 1)
        throw std::runtime_error("scrypt failed");
    return out;
}
} // namespace

std::string PasswordHasher::hash(const std::string &password) const
{
    // A fresh salt per call gives the same password a different string each time, so hashes are
    // compared through verify, not as text.
    std::string salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), kSaltBytes) != 1)
        throw std::runtime_error("random generator failed");
    std::ostringstream out;
    out << "scrypt$" << kCostN << '$' << kBlockSize << '$' << kParallelism << '$' << cryptoutil::base64UrlEncode(salt)
        << '$' << cryptoutil::base64UrlEncode(derive(password, salt, kCostN, kBlockSize, kParallelism));
    return out.str();
}

bool PasswordHasher::verify(const std::string &password, const std::string &stored) const
{
    std::vector<std::string> parts;
    std::stringstream in(stored);
    for (std::string part; std::getline(in, part, '$');)
        parts.push_back(part);
    // "scrypt$32768$8$1$salt$hash" gives six parts. getline yields no part after a final '$', so
    // an empty hash leaves five and is refused.
    if (parts.size() != 6 || parts[0] != "scrypt")
        return false;
    try {
        const unsigned long long n = std::stoull(parts[1]);
        const unsigned long long r = std::stoull(parts[2]);
        const unsigned long long p = std::stoull(parts[3]);
        bool ok1 = false;
        bool ok2 = false;
        const std::string salt = cryptoutil::base64UrlDecode(parts[4], &ok1);
        const std::string expected = cryptoutil::base64UrlDecode(parts[5], &ok2);
        // Bounds the work a stored string can ask for. N and r both at four times the current cost
        // would need 512 MiB, which kMaxMemory then refuses.
        if (!ok1 || !ok2 || n > kCostN * 4 || r > kBlockSize * 4 || p > 4)
            return false;
        return cryptoutil::constantTimeEquals(derive(password, salt, n, r, p), expected);
    } catch (const std::exception &) {
        // Numbers that do not parse and parameters scrypt rejects end here and count as a wrong
        // password.
        return false;
    }
}
