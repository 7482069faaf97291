#pragma once
// The app's backend client pointed at the local test server: its REST, auth
// and sync endpoints all at the server's loopback address.

#include "account/backend.h"
#include "account/credentialstore.h"
#include "account/powersyncservice.h"
#include "testbackend.h"
#include "testsupport.h"

#include <QUrl>

#include <memory>

inline BackendConfig testBackendConfig(const TestBackend &backend)
{
    BackendConfig c;
    c.projectUrl = QUrl(QString::fromStdString(backend.baseUrl()));
    c.publishableKey = QString::fromStdString(backend.publishableKey());
    c.syncEndpoint = c.projectUrl;
    return c;
}

// The process's backend client for the test server, keeping its sessions in store.
inline void connectToTestBackend(const TestBackend &backend, CredentialStore &store)
{
    initializeBackend(std::make_unique<AuthClient>(testBackendConfig(backend), store));
}

// Between tests: no fault injected on the server any more, nobody signed in.
inline void endTestSession(TestBackend &backend, PowerSyncService &service)
{
    backend.raw("DELETE", "/_test/faults", "", {});
    if (backendAuth()->currentSession())
        runTask(backendAuth()->signOut());
    service.setSignedIn(false);
}
