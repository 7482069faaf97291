#pragma once
// Slow salted password hashes (scrypt, N=2^15, r=8, p=1, 16-byte salt), stored as
// "scrypt$<N>$<r>$<p>$<salt>$<hash>" so that the cost can be raised later without breaking old hashes.

#include <string>

class PasswordHasher {
public:
    std::string hash(const std::string &password) const;
    bool verify(const std::string &password, const std::string &stored) const;
};
