#pragma once
// Whether the network is reachable, as the sync service's listener follows
// it: Qt's network information where a backend reports reachability
// (NetworkManager's first, the backend most Linux desktops have), else
// always online. The listener reconnects on the edge from offline to online.

#include <QObject>

class ConnectivityWatch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Online unless the platform reports that the network cannot be reached.
    virtual bool online() const = 0;

signals:
    void onlineChanged(bool online);
};

// Over QNetworkInformation.
class NetworkConnectivityWatch final : public ConnectivityWatch {
    Q_OBJECT
public:
    explicit NetworkConnectivityWatch(QObject *parent = nullptr);
    bool online() const override { return m_online; }

private:
    bool m_online = true;
};
