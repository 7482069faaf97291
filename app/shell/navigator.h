#pragma once
// The app's page stack (`Navigator`): every full page is pushed through it
// with a transition (the process-wide default when none is given: the fade
// after start-up) and closes with a result that its opener awaits. The app
// root shows the stack; code without a view reaches it here.

#include "shell/pagerequest.h"

#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

class Navigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)
    Q_PROPERTY(QString topRouteName READ topRouteName NOTIFY depthChanged)

public:
    enum Transition { Default = -1, Platform = int(PageTransitionKind::platform), Fade = int(PageTransitionKind::fade),
                      Slide = int(PageTransitionKind::slide) };
    Q_ENUM(Transition)

    static Navigator *instance();
    static Navigator *create(QQmlEngine *, QJSEngine *);

    // Pages above the first screen.
    int depth() const { return int(m_stack.size()); }
    QString topRouteName() const;
    PageRequest *top() const { return m_stack.isEmpty() ? nullptr : m_stack.last().data(); }

    // Pushes a page of the app's module (a file name such as "SampleLibraryPage.qml" or a URL).
    PageRequest *push(const QString &page, const QVariantMap &properties = {},
                      std::optional<PageTransition> transition = std::nullopt);
    Q_INVOKABLE PageRequest *pushPage(const QString &page, const QVariantMap &properties = {},
                                      int transition = Default);
    // Hides the message bar first, then pushes.
    Q_INVOKABLE PageRequest *pushPageFromContext(const QString &page, const QVariantMap &properties = {},
                                                 int transition = Default);
    // Closes the top page with a result; nothing on the first screen.
    Q_INVOKABLE bool popPage(const QVariant &result = QVariant());
    // Escape: closes the top page; nothing on the first screen. The app root
    // asks a page that guards its closing (canClose()) first.
    Q_INVOKABLE bool maybePop();

    // Awaits the result of a pushed page.
    QCoro::Task<QVariant> pushAndWait(QString page, QVariantMap properties,
                                      std::optional<PageTransition> transition = std::nullopt);

    static QUrl pageUrl(const QString &page);

signals:
    void pushRequested(PageRequest *request);
    void popRequested(PageRequest *request);
    void depthChanged();

private:
    Navigator() = default;
    QList<QPointer<PageRequest>> m_stack;
};
