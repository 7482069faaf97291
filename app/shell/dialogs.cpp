/*
 * Passes dialog requests to whoever listens to openRequested and counts those not yet finished.
 * open returns the request at once, and the awaiting forms build on it by waiting for its result.
 */
#include "dialogs.h"

#include "shell/navigator.h"

#include <QMetaMethod>
#include <QPointer>
#include <QQmlEngine>

Dialogs *Dialogs::instance()
{
    static Dialogs *dialogs = new Dialogs();
    return dialogs;
}

Dialogs *Dialogs::create(QQmlEngine *, QJSEngine *)
{
    // Keeps the QML engine from deleting an object that instance() goes on handing out.
    QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
    return instance();
}

bool Dialogs::hasHost() const { return isSignalConnected(QMetaMethod::fromSignal(&Dialogs::openRequested)); }

PageRequest *Dialogs::open(const QString &dialog, const QVariantMap &properties, bool dismissible)
{
    auto *request = new PageRequest(Navigator::pageUrl(dialog), properties, PageTransition::platform(), this);
    request->setDismissible(dismissible);
    ++m_open;
    // Connected before openRequested is emitted, so a request that finishes during that signal is
    // still counted down.
    connect(request, &PageRequest::finished, this, [this, request] {
        --m_open;
        emit openCountChanged();
        // Deletion waits for the event loop because the request is still emitting its signal here.
        request->deleteLater();
    });
    emit openRequested(request);
    emit openCountChanged();
    return request;
}

QCoro::Task<QVariant> Dialogs::openAndWait(QString dialog, QVariantMap properties, bool dismissible)
{
    PageRequest *request = open(dialog, properties, dismissible);
    auto waiting = request->wait();
    co_return co_await std::move(waiting);
}

QCoro::Task<bool> Dialogs::showConfirmationDialog(QString title, QString message, bool dismissible)
{
    auto waiting = openAndWait(QStringLiteral("ConfirmDialog.qml"),
                               {{QStringLiteral("title"), title}, {QStringLiteral("message"), message}}, dismissible);
    const QVariant result = co_await std::move(waiting);
    // A dialog closed without a result gives an invalid value, which counts as not confirmed.
    co_return result.typeId() == QMetaType::Bool && result.toBool();
}
