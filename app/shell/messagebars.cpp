/*
 * Holds the state of the single message bar and the space that screens reserve beneath it. All the
 * ways to show a bar end in showSnackMessage, which overwrites the state, raises the serial and
 * restarts the timer; the timer, an action or a caller then ends in hideCurrent. Bottom claims
 * form a separate list that outlives the bars and only affects where they are placed.
 */
#include "messagebars.h"

#include "shell/appicons.h"
#include "shell/dialogframe.h"
#include "shell/platformchecks.h"

#include <QQmlEngine>

#include <algorithm>

MessageBars::MessageBars()
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &MessageBars::hideCurrent);
}

MessageBars *MessageBars::instance()
{
    static MessageBars *bars = new MessageBars();
    return bars;
}

MessageBars *MessageBars::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
    return instance();
}

void MessageBars::showAppNotice(const QString &message, std::optional<MessageAction> action, qreal bottomMargin)
{
    const bool compact = !action && isDesktopPlatform();
    showSnackMessage(message, std::move(action), bottomMargin, AppIcons::kNotice, compact, kNoticeMs);
}

void MessageBars::showAppMessage(const QString &message, std::optional<MessageAction> action, qreal bottomMargin)
{
    const bool compact = !action && isDesktopPlatform();
    showSnackMessage(message, std::move(action), bottomMargin, AppIcons::kInfo, compact, kMessageMs, true);
}

void MessageBars::showSnackMessage(const QString &message, std::optional<MessageAction> action, qreal bottomMargin,
                                   int icon, bool compact, int durationMs, bool isError)
{
    // The new bar replaces the one on show instead of waiting behind it.
    m_timer.stop();
    m_shown = true;
    m_text = message;
    m_icon = icon;
    m_action = std::move(action);
    m_compact = compact;
    m_isError = isError;
    m_inProgress = false;
    m_durationMs = durationMs;
    m_bottomMargin = bottomMargin;
    // The new serial cuts off earlier owners: if a progress notice got 5 and a message then takes
    // 6, endProgressNotice(5) does nothing.
    ++m_serial;
    m_timer.start(durationMs);
    emit currentChanged();
    // barBottom depends on the margin just set but has a signal of its own.
    emit barBottomChanged();
}

int MessageBars::showProgressNotice(const QString &message, qreal bottomMargin)
{
    showSnackMessage(message, std::nullopt, bottomMargin, 0, isDesktopPlatform(), kNoticeMs);
    // It stays until ended: no timer.
    m_timer.stop();
    // Has to follow showSnackMessage, which clears this flag and starts the timer.
    m_inProgress = true;
    emit currentChanged();
    return m_serial;
}

void MessageBars::updateProgressNotice(int serial, const QString &message)
{
    // Besides a stale serial, an unchanged text is dropped, so frequent updates do not signal for
    // nothing.
    if (!m_shown || !m_inProgress || serial != m_serial || message == m_text)
        return;
    m_text = message;
    emit currentChanged();
}

void MessageBars::endProgressNotice(int serial)
{
    if (m_shown && m_inProgress && serial == m_serial)
        hideCurrent();
}

std::optional<MessageAction> MessageBars::fromScript(const QString &label, const QJSValue &action)
{
    // Label and function are needed together; with either missing the bar counts as having no
    // action, and is compact on the desktop.
    if (label.isEmpty() || !action.isCallable())
        return std::nullopt;
    return MessageAction{label, [action]() mutable { action.call(); }};
}

void MessageBars::notice(const QString &message, const QString &actionLabel, const QJSValue &action, qreal bottomMargin)
{
    showAppNotice(message, fromScript(actionLabel, action), bottomMargin);
}

void MessageBars::message(const QString &message, const QString &actionLabel, const QJSValue &action,
                          qreal bottomMargin)
{
    showAppMessage(message, fromScript(actionLabel, action), bottomMargin);
}

void MessageBars::triggerAction()
{
    // Works on a copy because hideCurrent clears m_action. Hiding comes first so that a bar shown
    // by the action itself is not hidden straight away.
    std::optional<MessageAction> action = m_action;
    hideCurrent();
    if (action && action->onTriggered)
        action->onTriggered();
}

void MessageBars::hideCurrent()
{
    m_timer.stop();
    if (!m_shown)
        return;
    m_shown = false;
    // Text and icon keep their values after hiding; only the action goes, along with whatever its
    // function holds.
    m_action.reset();
    emit currentChanged();
}

qreal MessageBars::reservedBottom() const
{
    return m_bottomClaims.empty() ? 0 : m_bottomClaims.back().height;
}

void MessageBars::reserveBottom(QObject *owner, qreal height)
{
    if (!owner)
        return;
    const qreal before = reservedBottom();
    const auto held = std::find_if(m_bottomClaims.begin(), m_bottomClaims.end(),
                                   [owner](const BottomClaim &claim) { return claim.owner == owner; });
    if (held != m_bottomClaims.end()) {
        // An owner that claims again keeps its place in the list, so a covered screen changing its
        // height does not take over from the newest one.
        held->height = height;
    } else {
        m_bottomClaims.push_back({owner, height});
        // An owner destroyed without releasing loses its claim here, so no dangling pointer stays
        // in the list.
        connect(owner, &QObject::destroyed, this, [this, owner] { releaseBottom(owner); });
    }
    bottomClaimsChanged(before);
}

void MessageBars::releaseBottom(QObject *owner)
{
    const auto held = std::find_if(m_bottomClaims.begin(), m_bottomClaims.end(),
                                   [owner](const BottomClaim &claim) { return claim.owner == owner; });
    if (held == m_bottomClaims.end())
        return;
    // Read before the erase, since the comparison needs the height that counted until now.
    const qreal before = reservedBottom();
    m_bottomClaims.erase(held);
    // Otherwise an owner that releases and claims again would gather one more connection each
    // time.
    disconnect(owner, &QObject::destroyed, this, nullptr);
    bottomClaimsChanged(before);
}

void MessageBars::bottomClaimsChanged(qreal before)
{
    // qFuzzyCompare does not work against 0, the value without claims, so both sides are shifted
    // by 1.
    if (qFuzzyCompare(reservedBottom() + 1, before + 1))
        return;
    emit reservedBottomChanged();
    emit barBottomChanged();
}

qreal MessageBars::barBottom() const
{
    const qreal reserved = reservedBottom();
    // With 56 reserved, a margin of 8 is raised to 64 while one of 80 stays; with nothing reserved
    // the caller's margin holds.
    return reserved > 0 ? qMax(m_bottomMargin, reserved + kDefaultBottomMargin) : m_bottomMargin;
}

QVariantMap MessageBars::barMargins(qreal width) const
{
    // For a width of 1000 the side margins are (1000 - 640) / 2 + 8 = 188.
    const BarMargins m = messageBarMargins(width, Insets{}, barBottom());
    return {{QStringLiteral("left"), m.left}, {QStringLiteral("top"), m.top}, {QStringLiteral("right"), m.right},
            {QStringLiteral("bottom"), m.bottom}};
}
