#pragma once
// Settings of one server instance, from the command line and the environment.

#include <string>
#include <vector>

struct ServerConfig {
    // libpq connection string; the password, when needed, comes from PGPASSWORD.
    std::string database;
    int port = 0;
    std::string publishableKey;
    std::string jwtSecret;
    int accessTokenSeconds = 3600;
    bool applySchema = false;
    bool testMode = false;
    bool verbose = false;
    // Where the identity-provider page and recovery links may send the browser back to.
    std::vector<std::string> allowedRedirects{"brindlewick://login-callback"};
};
