#pragma once
// The app's end of the window channel "brindlewick/windows": the app calls
// the host's window methods by name with an argument map and gets a success
// value or a not-implemented answer; the host calls the app back (the edge
// trigger). On Linux the host runs in the same process and answers at once;
// with no host attached every call is not implemented.

#include <QObject>
#include <QVariant>

#include <functional>

struct ChannelReply {
    enum class Kind { success, notImplemented };
    Kind kind = Kind::notImplemented;
    QVariant value;

    bool isSuccess() const { return kind == Kind::success; }
    static ChannelReply success(QVariant v) { return {Kind::success, std::move(v)}; }
    static ChannelReply notImplemented() { return {}; }
};

class WindowChannel : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<ChannelReply(const QString &method, const QVariant &arguments)>;

    static constexpr const char *kName = "brindlewick/windows";

    explicit WindowChannel(QObject *parent = nullptr);
    // The process-wide channel.
    static WindowChannel &instance();

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    bool hasHandler() const { return bool(m_handler); }

    ChannelReply invokeMethod(const QString &method, const QVariant &arguments = {});
    // A call from the host to the app.
    void deliverCall(const QString &method, const QVariant &arguments);

signals:
    void methodCalled(const QString &method, const QVariant &arguments);

private:
    Handler m_handler;
};
