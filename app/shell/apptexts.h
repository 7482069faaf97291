#pragma once
// The interface texts for QML: the singleton `Texts` is the root of the
// typed section tree generated from the catalogue (qmltexts.h), so a binding
// reads `Texts.common.cancel`, qmllint knows the name, and the binding
// re-evaluates when the locale switches. Parameterised texts read as their
// pattern: `Texts.format(Texts.about.version, {version: v})`. Plural texts
// read as a token that changes with the locale:
// `Texts.plural(Texts.counts.promptCount, n)`.

#include "qmltexts.h"

#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

class AppTexts : public QmlTranslations {
    Q_OBJECT
    QML_NAMED_ELEMENT(Texts)
    QML_SINGLETON
    Q_PROPERTY(QString localeTag READ localeTag NOTIFY localeChanged)
    Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY localeChanged)

public:
    static AppTexts *instance();
    static AppTexts *create(QQmlEngine *, QJSEngine *);

    QString localeTag() const;
    bool rightToLeft() const;

    // Fills {name} placeholders of a pattern from the map's values.
    Q_INVOKABLE QString format(const QString &pattern, const QVariantMap &args = {}) const;
    // The plural text of a token at a count, with further parameters.
    Q_INVOKABLE QString plural(const QString &token, int n, const QVariantMap &args = {}) const;

signals:
    void localeChanged();

private:
    AppTexts();
};
