/*
 * Keeps a stack of page requests and announces its changes by signal. push is the one way in, and
 * it ties removal to the request's own finished signal, so popPage, maybePop and a page that
 * finishes itself all end in the same handler, the one place where entries leave the stack.
 */
#include "navigator.h"

#include "shell/messagebars.h"

#include <QQmlEngine>

Navigator *Navigator::instance()
{
    static Navigator *navigator = new Navigator();
    return navigator;
}

Navigator *Navigator::create(QQmlEngine *, QJSEngine *)
{
    // Without C++ ownership the QML engine could delete the shared instance when the engine goes,
    // while C++ code still uses it.
    QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
    return instance();
}

QString Navigator::topRouteName() const { return top() ? top()->routeName() : QString(); }

QUrl Navigator::pageUrl(const QString &page)
{
    // A colon marks a full URL; "SampleLibraryPage.qml" has none and becomes
    // "qrc:/Brindlewick/SampleLibraryPage.qml".
    if (page.contains(u':'))
        return QUrl(page);
    return QUrl(QStringLiteral("qrc:/Brindlewick/") + page);
}

PageRequest *Navigator::push(const QString &page, const QVariantMap &properties, std::optional<PageTransition> transition)
{
    auto *request = new PageRequest(pageUrl(page), properties, transition.value_or(defaultPageTransition()), this);
    m_stack << request;
    connect(request, &PageRequest::finished, this, [this, request] {
        // A page that closed itself (or was closed) leaves the stack; a page
        // below the top takes the pages above it along.
        const qsizetype at = m_stack.indexOf(request);
        // The finish() below runs this handler again for the page just taken off; that page is no
        // longer in the stack, so the nested call ends here.
        if (at < 0)
            return;
        // With A, B, C on the stack and A finishing, at is 0: C, B, A leave in that order, C and B
        // with an empty result, and depthChanged follows once.
        while (m_stack.size() > at) {
            QPointer<PageRequest> gone = m_stack.takeLast();
            if (gone && gone != request)
                gone->finish();
            emit popRequested(gone);
        }
        emit depthChanged();
        request->deleteLater();
    });
    emit pushRequested(request);
    emit depthChanged();
    return request;
}

PageRequest *Navigator::pushPage(const QString &page, const QVariantMap &properties, int transition)
{
    std::optional<PageTransition> spec;
    // Default, or a number that matches no kind, leaves spec empty, so push takes the process-wide
    // default of that moment.
    if (transition == Platform)
        spec = PageTransition::platform();
    else if (transition == Fade)
        spec = PageTransition::fade();
    else if (transition == Slide)
        spec = PageTransition::slide();
    return push(page, properties, spec);
}

PageRequest *Navigator::pushPageFromContext(const QString &page, const QVariantMap &properties, int transition)
{
    MessageBars::instance()->hideCurrent();
    return pushPage(page, properties, transition);
}

bool Navigator::popPage(const QVariant &result)
{
    PageRequest *request = top();
    if (!request)
        return false;
    request->finish(result);
    return true;
}

bool Navigator::maybePop()
{
    PageRequest *request = top();
    if (!request)
        return false;
    request->finish();
    return true;
}

QCoro::Task<QVariant> Navigator::pushAndWait(QString page, QVariantMap properties,
                                             std::optional<PageTransition> transition)
{
    QPointer<PageRequest> request = push(page, properties, transition);
    // Held until the result is read: the request deletes itself later.
    auto waiting = request->wait();
    co_return co_await std::move(waiting);
}
