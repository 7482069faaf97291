#pragma once
// Random tokens, digests and encodings used by the auth and sync endpoints (OpenSSL).

#include <string>

namespace cryptoutil {

// `bytes` random bytes from the OS generator, base64url without padding.
std::string randomToken(int bytes);
std::string randomUuid();
std::string sha256Hex(const std::string &data);
std::string base64UrlEncode(const std::string &data);
// Empty optional-like result is signalled through `ok`.
std::string base64UrlDecode(const std::string &text, bool *ok);
std::string hmacSha256(const std::string &key, const std::string &data);
bool constantTimeEquals(const std::string &a, const std::string &b);

} // namespace cryptoutil
