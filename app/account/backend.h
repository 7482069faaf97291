#pragma once
// The one backend client of the process, set up once by start-up. Until then
// (or when no backend is configured) nothing talks to the backend.

#include "account/authclient.h"
#include "account/restclient.h"

#include <memory>

void initializeBackend(std::unique_ptr<AuthClient> auth);
// For tests and shut-down.
void resetBackend();
bool isBackendInitialized();
// Null until initialised.
AuthClient *backendAuth();
RestClient *backendRest();
