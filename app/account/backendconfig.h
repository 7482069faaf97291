#pragma once
// Where the backend lives: the project address, its publishable key and the
// sync service's address. They are settings (environment or preferences)
// with the built-in values as defaults; with no project address the app runs
// with its local library only. Plain http is accepted only for loopback
// hosts, so tokens never cross a network unencrypted.

#include <QString>
#include <QUrl>

#include <optional>

class PreferencesService;

struct BackendConfig {
    QUrl projectUrl;
    QString publishableKey;
    QUrl syncEndpoint;
    QString schema = QStringLiteral("public");

    QUrl restUrl() const { return endpoint(QStringLiteral("/rest/v1")); }
    QUrl rpcUrl(const QString &name) const { return endpoint(QStringLiteral("/rest/v1/rpc/") + name); }
    QUrl authUrl(const QString &path = {}) const { return endpoint(QStringLiteral("/auth/v1") + path); }
    QUrl functionsUrl(const QString &name) const { return endpoint(QStringLiteral("/functions/v1/") + name); }
    QUrl storageUrl() const { return endpoint(QStringLiteral("/storage/v1")); }
    // ws or wss in place of http or https.
    QUrl realtimeUrl() const;

    // Empty when usable; otherwise why not.
    QString problem() const;
    bool isUsable() const { return problem().isEmpty(); }

    // Environment first (BRINDLEWICK_BACKEND_URL, BRINDLEWICK_PUBLISHABLE_KEY,
    // BRINDLEWICK_SYNC_URL), then the preferences keys `backend_url`,
    // `backend_publishable_key`, `sync_endpoint`, then the built-in values.
    static BackendConfig load(const PreferencesService *prefs);

private:
    QUrl endpoint(const QString &path) const;
};

// http(s) with a host; http only for loopback.
bool isAcceptableServiceUrl(const QUrl &url);
