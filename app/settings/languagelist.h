#pragma once
// The 22 interface languages for language pickers (`LanguageList`): each
// with its tag, its short badge label and the name it gives itself. A name
// is the language's own once its texts are built, its tag until then; the
// list is announced again whenever a language's texts are built.

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The badge label of a tag ("EN", "ع", "简"); the language code for a tag
// missing from the table.
QString languageShortLabel(const QString &tag);
// The self-name when that language's texts are built, else the tag.
QString languageDisplayName(const QString &tag);
// The name limit of a menu row in a menu this wide: the width less the
// menu's inner space, the arrow, the gaps and the badge; never below 0.
double languageNameWidthLimit(double width);

class LanguageList : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // [{tag, label, name}] in the fixed order of the locales.
    Q_PROPERTY(QVariantList entries READ entries NOTIFY entriesChanged)

public:
    explicit LanguageList(QObject *parent = nullptr);

    QVariantList entries() const;
    Q_INVOKABLE QString shortLabel(const QString &tag) const { return languageShortLabel(tag); }
    Q_INVOKABLE QString displayName(const QString &tag) const { return languageDisplayName(tag); }
    Q_INVOKABLE double nameWidthLimit(double width) const { return languageNameWidthLimit(width); }

signals:
    void entriesChanged();
};
