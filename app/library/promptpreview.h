#pragma once
// The prompt card's body for QML (`PromptPreview`): the body with its
// template fields drawn as labelled chips and the search marks, as rich text
// (cardpreview.h); empty when the plain body can be drawn as it is. Built
// only for the cards a list draws.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class PromptPreview : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QString bodyHtml(const QString &body, const QString &searchKey, const QString &markColor,
                                 const QString &chipColor, const QString &chipTextColor) const;
};
