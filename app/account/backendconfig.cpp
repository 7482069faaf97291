/*
 * Loads the backend's addresses and key, judges whether they can be used, and builds the service
 * URLs under the project address. load() picks each setting separately, so one may come from the
 * environment and another from the preferences. It does not validate: problem() does, and callers
 * should ask it before using the URLs.
 */
#include "backendconfig.h"

#include "core/preferencesservice.h"

#include <QHostAddress>

namespace {
// The deployment's values; empty means "not configured" and keeps the app
// on its local library.
const char kBuiltInProjectUrl[] = "";
const char kBuiltInPublishableKey[] = "";
const char kBuiltInSyncEndpoint[] = "";

// An empty value counts as unset at each level, so an empty environment variable cannot blank out
// a preference.
QString setting(const PreferencesService *prefs, const char *env, const char *key, const char *builtIn)
{
    const QString fromEnv = qEnvironmentVariable(env);
    if (!fromEnv.isEmpty())
        return fromEnv;
    if (prefs) {
        if (auto v = prefs->getString(QLatin1String(key)); v && !v->isEmpty())
            return *v;
    }
    return QLatin1String(builtIn);
}

bool isLoopback(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}
} // namespace

QUrl BackendConfig::endpoint(const QString &path) const
{
    QUrl url = projectUrl;
    QString base = url.path();
    // `path` brings its own leading slash, so a project path of `/base//` with `/rest/v1` becomes
    // `/base/rest/v1`.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + path);
    // A query in the configured address must not leak into the service URLs.
    url.setQuery(QString());
    return url;
}

QUrl BackendConfig::realtimeUrl() const
{
    QUrl url = endpoint(QStringLiteral("/realtime/v1"));
    url.setScheme(url.scheme() == QLatin1String("https") ? QStringLiteral("wss") : QStringLiteral("ws"));
    return url;
}

bool isAcceptableServiceUrl(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    // QUrl keeps the scheme in lower case, so a plain comparison is enough.
    return url.scheme() == QLatin1String("http") && isLoopback(url.host());
}

QString BackendConfig::problem() const
{
    // The first problem found is the one reported, so an address is complained about before the
    // key.
    if (projectUrl.isEmpty())
        return QStringLiteral("no backend address is configured");
    if (!isAcceptableServiceUrl(projectUrl))
        return QStringLiteral("the backend address must be https (http only on this computer)");
    if (publishableKey.isEmpty())
        return QStringLiteral("no publishable key is configured");
    return {};
}

BackendConfig BackendConfig::load(const PreferencesService *prefs)
{
    BackendConfig c;
    c.projectUrl = QUrl(setting(prefs, "BRINDLEWICK_BACKEND_URL", "backend_url", kBuiltInProjectUrl));
    c.publishableKey = setting(prefs, "BRINDLEWICK_PUBLISHABLE_KEY", "backend_publishable_key", kBuiltInPublishableKey);
    c.syncEndpoint = QUrl(setting(prefs, "BRINDLEWICK_SYNC_URL", "sync_endpoint", kBuiltInSyncEndpoint));
    return c;
}
