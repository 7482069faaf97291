#pragma once
// One page or dialog asked for: what to show (a QML file of the app's module
// and its initial properties), how it moves in, and the result it closes
// with. The opener awaits `finished`; a page closed without a result gives
// an undefined value, which openers that expect a truth value read as false.

#include "shell/pagetransition.h"

#include <QObject>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

#ifndef Q_MOC_RUN
#include "core/asyncevent.h"
#include <QCoro/QCoroTask>
#endif

class PageRequest : public QObject {
public:
    struct Outcome {
        AsyncEvent event;
        QVariant result;
    };

private:
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by Navigator and Dialogs")
    Q_PROPERTY(QUrl url READ url CONSTANT)
    Q_PROPERTY(QVariantMap properties READ properties CONSTANT)
    Q_PROPERTY(QString routeName READ routeName CONSTANT)
    Q_PROPERTY(int transition READ transitionKind CONSTANT)
    Q_PROPERTY(bool dismissible READ dismissible CONSTANT)
    Q_PROPERTY(bool done READ done NOTIFY finished)

public:
    PageRequest(QUrl url, QVariantMap properties, PageTransition transition, QObject *parent = nullptr);

    QUrl url() const { return m_url; }
    QVariantMap properties() const { return m_properties; }
    // The page's type: the QML file's name without ".qml".
    QString routeName() const;
    int transitionKind() const { return int(m_transition.kind); }
    const PageTransition &transition() const { return m_transition; }
    bool dismissible() const { return m_dismissible; }
    void setDismissible(bool dismissible) { m_dismissible = dismissible; }
    bool done() const { return m_outcome->event.isSet(); }
    QVariant result() const { return m_outcome->result; }

    // Closes with a result; only the first call counts.
    Q_INVOKABLE void finish(const QVariant &result = QVariant());

    // Completes with the result, from the event loop; the request itself may
    // be gone by then.
    QCoro::Task<QVariant> wait();

signals:
    void finished(const QVariant &result);

private:
    QUrl m_url;
    QVariantMap m_properties;
    PageTransition m_transition;
    bool m_dismissible = true;
    std::shared_ptr<Outcome> m_outcome = std::make_shared<Outcome>();
};
