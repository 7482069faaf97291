#pragma once
// The app's floating message bar (`MessageBars`): one bar at a time; a new
// message replaces the one on show at once. Notices of a completed action
// stay 4 seconds, messages of a refusal or an error 10 seconds; either may
// carry one action. On the desktop a bar without an action is compact. A
// progress notice tells of work under way: it shows a busy indicator in its
// icon's place and stays until its owner ends it or another bar replaces it.

#include <QJSValue>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

class QQmlEngine;
class QJSEngine;

struct MessageAction {
    QString label;
    std::function<void()> onTriggered;
};

class MessageBars : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool shown READ shown NOTIFY currentChanged)
    Q_PROPERTY(QString text READ text NOTIFY currentChanged)
    Q_PROPERTY(int icon READ icon NOTIFY currentChanged)
    Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY currentChanged)
    Q_PROPERTY(bool compact READ compact NOTIFY currentChanged)
    Q_PROPERTY(bool isError READ isError NOTIFY currentChanged)
    Q_PROPERTY(bool inProgress READ inProgress NOTIFY currentChanged)
    Q_PROPERTY(int durationMs READ durationMs NOTIFY currentChanged)
    Q_PROPERTY(qreal bottomMargin READ bottomMargin NOTIFY currentChanged)
    Q_PROPERTY(int serial READ serial NOTIFY currentChanged)
    // The height of the shown screen's own bottom bar: a bar is never
    // placed lower than 8 above it, whatever offset its caller gave. Screens
    // claim it with reserveBottom while they are shown; the newest claim
    // still held counts, so a screen pushed over another takes over, and
    // the one below counts again when the upper one lets go.
    Q_PROPERTY(qreal reservedBottom READ reservedBottom NOTIFY reservedBottomChanged)
    // The bar's distance from the bottom edge: its caller's offset, raised
    // above the reserved bottom.
    Q_PROPERTY(qreal barBottom READ barBottom NOTIFY barBottomChanged)

public:
    static constexpr int kNoticeMs = 4000;
    static constexpr int kMessageMs = 10000;
    static constexpr qreal kDefaultBottomMargin = 8;

    static MessageBars *instance();
    static MessageBars *create(QQmlEngine *, QJSEngine *);

    void showAppNotice(const QString &message, std::optional<MessageAction> action = std::nullopt,
                       qreal bottomMargin = kDefaultBottomMargin);
    void showAppMessage(const QString &message, std::optional<MessageAction> action = std::nullopt,
                        qreal bottomMargin = kDefaultBottomMargin);
    // The general form: icon code point (of the Material Icons font), the
    // compact flag and the duration given by the caller.
    void showSnackMessage(const QString &message, std::optional<MessageAction> action, qreal bottomMargin, int icon,
                          bool compact, int durationMs = kNoticeMs, bool isError = false);

    // Shows a progress notice; gives its serial, which the owner's updates
    // and end name, so that they never touch a bar shown after it.
    int showProgressNotice(const QString &message, qreal bottomMargin = kDefaultBottomMargin);
    void updateProgressNotice(int serial, const QString &message);
    void endProgressNotice(int serial);

    // For QML: the action is a function and its label.
    Q_INVOKABLE void notice(const QString &message, const QString &actionLabel = {}, const QJSValue &action = {},
                            qreal bottomMargin = kDefaultBottomMargin);
    Q_INVOKABLE void message(const QString &message, const QString &actionLabel = {}, const QJSValue &action = {},
                             qreal bottomMargin = kDefaultBottomMargin);
    Q_INVOKABLE void triggerAction();
    // The bar's margins in a window of this width without safe-area insets.
    Q_INVOKABLE QVariantMap barMargins(qreal width) const;
    Q_INVOKABLE void hideCurrent();
    // Claims (or, for an owner that holds one, updates) the reserved bottom.
    Q_INVOKABLE void reserveBottom(QObject *owner, qreal height);
    Q_INVOKABLE void releaseBottom(QObject *owner);

    bool shown() const { return m_shown; }
    QString text() const { return m_text; }
    int icon() const { return m_icon; }
    QString actionLabel() const { return m_action ? m_action->label : QString(); }
    bool compact() const { return m_compact; }
    bool isError() const { return m_isError; }
    bool inProgress() const { return m_inProgress; }
    int durationMs() const { return m_durationMs; }
    qreal bottomMargin() const { return m_bottomMargin; }
    int serial() const { return m_serial; }
    qreal reservedBottom() const;
    qreal barBottom() const;

signals:
    void currentChanged();
    void reservedBottomChanged();
    void barBottomChanged();

private:
    MessageBars();
    static std::optional<MessageAction> fromScript(const QString &label, const QJSValue &action);

    struct BottomClaim {
        QObject *owner;
        qreal height;
    };
    void bottomClaimsChanged(qreal before);

    QTimer m_timer;
    std::vector<BottomClaim> m_bottomClaims;
    bool m_shown = false;
    QString m_text;
    int m_icon = 0;
    std::optional<MessageAction> m_action;
    bool m_compact = false;
    bool m_isError = false;
    bool m_inProgress = false;
    int m_durationMs = kNoticeMs;
    qreal m_bottomMargin = kDefaultBottomMargin;
    int m_serial = 0;
};
