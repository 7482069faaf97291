#pragma once
// One picture of an item, kept only while it is shown: the send page takes
// the old page's picture before a step and slides it out. Item.grabToImage
// from QML leaves each result to the script engine's collector, which keeps
// a full-page image per step alive for long; here the previous picture is
// freed as soon as a new one is taken or release() is called.

#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
class QQuickItemGrabResult;

class PageSnapshot : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The picture's address for an Image (with cache off); empty when none.
    Q_PROPERTY(QUrl url READ url NOTIFY urlChanged)

public:
    explicit PageSnapshot(QObject *parent = nullptr);

    QUrl url() const { return m_url; }

    // Starts taking the item's picture after its next frame; false when it
    // cannot (no window, not visible). ready() follows when it is taken.
    Q_INVOKABLE bool capture(QQuickItem *item);
    // Drops the picture (and one still being taken).
    Q_INVOKABLE void release();

signals:
    void ready(const QUrl &url);
    void urlChanged();

private:
    void setUrl(const QUrl &url);

    QSharedPointer<QQuickItemGrabResult> m_result;
    QUrl m_url;
};
