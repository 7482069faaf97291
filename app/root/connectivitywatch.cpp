/*
 * Reduces Qt's reachability levels to one online flag, read once at construction and then updated
 * by signal.
 */
#include "root/connectivitywatch.h"

#include <QNetworkInformation>

namespace {
bool reachable(QNetworkInformation::Reachability r) { return r != QNetworkInformation::Reachability::Disconnected; }
} // namespace

NetworkConnectivityWatch::NetworkConnectivityWatch(QObject *parent) : ConnectivityWatch(parent)
{
    // An instance that is already loaded is used as it is; the backends are tried only when there
    // is none.
    const bool loaded = QNetworkInformation::instance() || QNetworkInformation::loadBackendByName(u"networkmanager")
                        || QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    QNetworkInformation *info = loaded ? QNetworkInformation::instance() : nullptr;
    if (!info || !info->supports(QNetworkInformation::Feature::Reachability))
        return;
    // An answer of "unknown" counts as online, like a failed first question.
    m_online = reachable(info->reachability());
    connect(info, &QNetworkInformation::reachabilityChanged, this, [this](QNetworkInformation::Reachability r) {
        // Stored before the signal, so a slot that calls online() sees the new value. A change
        // from Local to Online emits true again, so receivers must look for the edge themselves.
        m_online = reachable(r);
        emit onlineChanged(m_online);
    });
}
