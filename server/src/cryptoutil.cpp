/*
 * Wraps OpenSSL's random generator, SHA-256 and HMAC, and Qt's base64 and hex encoders, behind
 * functions on std::string. Strings serve as byte buffers here and may hold zero bytes, so sizes
 * are passed along explicitly. The functions share no state.
 */
#include "cryptoutil.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <QByteArray>

#include <stdexcept>

namespace cryptoutil {

namespace {
std::string randomBytes(int count)
{
    // Throws when the generator fails, so callers never get the zero-filled buffer as if it were
    // random.
    std::string out(static_cast<size_t>(count), '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(out.data()), count) != 1)
        throw std::runtime_error("random generator failed");
    return out;
}
} // namespace

std::string randomToken(int bytes)
{
    return base64UrlEncode(randomBytes(bytes));
}

std::string randomUuid()
{
    std::string b = randomBytes(16);
    // Version 4 goes in the high half of byte 6 (0xFF becomes 0x4F), the variant in the top two
    // bits of byte 8 (0xFF becomes 0xBF); the other 122 bits stay random.
    b[6] = static_cast<char>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<char>((b[8] & 0x3F) | 0x80);
    static const char *kHex = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give groups of 8-4-4-4-12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out.push_back('-');
        out.push_back(kHex[(static_cast<unsigned char>(b[i]) >> 4) & 0xF]);
        out.push_back(kHex[static_cast<unsigned char>(b[i]) & 0xF]);
    }
    return out;
}

std::string sha256Hex(const std::string &data)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char *>(data.data()), data.size(), digest);
    return QByteArray(reinterpret_cast<const char *>(digest), SHA256_DIGEST_LENGTH).toHex().toStdString();
}

std::string base64UrlEncode(const std::string &data)
{
    return QByteArray(data.data(), static_cast<qsizetype>(data.size()))
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
        .toStdString();
}

std::string base64UrlDecode(const std::string &text, bool *ok)
{
    // Without the abort flag Qt skips invalid characters and decodes the rest. Empty text decodes
    // to an empty string with ok true, so only ok tells that from a failure.
    auto result = QByteArray::fromBase64Encoding(QByteArray::fromStdString(text),
                                                 QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    *ok = static_cast<bool>(result);
    return result ? result.decoded.toStdString() : std::string();
}

std::string hmacSha256(const std::string &key, const std::string &data)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char *>(data.data()),
         data.size(), out, &length);
    // The raw 32 bytes, not hex as in sha256Hex.
    return std::string(reinterpret_cast<const char *>(out), length);
}

bool constantTimeEquals(const std::string &a, const std::string &b)
{
    // The sizes must match first, as CRYPTO_memcmp reads a.size() bytes from both; its time does
    // not depend on where they differ.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace cryptoutil
