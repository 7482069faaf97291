/*
 * Holds the auth client and the REST client built on it in one function-local static, created on
 * first use.
 */
#include "backend.h"

namespace {
struct Backend {
    std::unique_ptr<AuthClient> auth;
    std::unique_ptr<RestClient> rest;
};
Backend &backend()
{
    static Backend b;
    return b;
}
} // namespace

void initializeBackend(std::unique_ptr<AuthClient> auth)
{
    // Must come before the move, which empties `auth`; the client object itself stays at the same
    // address.
    backend().rest = std::make_unique<RestClient>(*auth);
    backend().auth = std::move(auth);
}

void resetBackend()
{
    // The REST client goes first because it was built on the auth client.
    backend().rest.reset();
    backend().auth.reset();
}

bool isBackendInitialized() { return backend().auth != nullptr; }
AuthClient *backendAuth() { return backend().auth.get(); }
RestClient *backendRest() { return backend().rest.get(); }
