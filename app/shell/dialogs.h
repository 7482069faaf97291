#pragma once
// Modal dialogs and sheets (`Dialogs`): the app root shows each request over
// the current page and hands back the result it closed with; a dialog
// dismissed by a press outside closes without one.

#include "shell/pagerequest.h"

#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

class Dialogs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int openCount READ openCount NOTIFY openCountChanged)

public:
    static Dialogs *instance();
    static Dialogs *create(QQmlEngine *, QJSEngine *);

    int openCount() const { return m_open; }
    // An app root is on show to present requests.
    bool hasHost() const;

    // Shows a dialog or sheet of the app's module ("ConfirmDialog.qml").
    Q_INVOKABLE PageRequest *open(const QString &dialog, const QVariantMap &properties = {}, bool dismissible = true);
    QCoro::Task<QVariant> openAndWait(QString dialog, QVariantMap properties, bool dismissible = true);

    // Title, message, Cancel (false) and OK (true); true only when confirmed.
    QCoro::Task<bool> showConfirmationDialog(QString title, QString message, bool dismissible = true);

signals:
    void openRequested(PageRequest *request);
    void openCountChanged();

private:
    Dialogs() = default;
    int m_open = 0;
};
