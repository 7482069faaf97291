#pragma once
// Links of the app's own scheme that reach the running app: the argument of
// a second start, handed over by the host. Only brindlewick: links of a sane
// size pass; anything else is logged and dropped, so another program cannot
// steer the app with a crafted message.

#include <QObject>
#include <QUrl>

#include <optional>

inline constexpr int kMaxAppLinkLength = 2048;

// The link when it is a valid brindlewick: URL without control characters.
std::optional<QUrl> parseAppLink(const QString &text);

// The form of a link that may be logged: without query and fragment (they
// carry sign-in codes), and with any user name or password masked.
QString loggableLink(const QUrl &link);

class AppLinks : public QObject {
    Q_OBJECT
public:
    static AppLinks &instance();
    // Validates and announces a link; returns whether it was accepted.
    bool deliver(const QString &text);
    // Links that arrived before anything listened, oldest first.
    QList<QUrl> takePending();

signals:
    void linkReceived(const QUrl &link);

private:
    QList<QUrl> m_pending;
};
