/*
 * Holds at most one grab result and publishes its address: capture() drops the old picture first,
 * and the url is filled when the asynchronous grab reports ready.
 */
#include "pagesnapshot.h"

#include <QQuickItem>
#include <QQuickItemGrabResult>

PageSnapshot::PageSnapshot(QObject *parent)
    : QObject(parent)
{
}

bool PageSnapshot::capture(QQuickItem *item)
{
    release();
    if (!item)
        return false;
    QSharedPointer<QQuickItemGrabResult> result = item->grabToImage();
    if (!result)
        return false;
    m_result = result;
    // A result replaced or released before it is ready reports nothing.
    connect(result.data(), &QQuickItemGrabResult::ready, this, [this, raw = result.data()] {
        if (m_result.data() != raw)
            return;
        setUrl(raw->url());
        emit ready(m_url);
    });
    return true;
}

void PageSnapshot::release()
{
    // Disconnecting keeps a grab still under way from reporting here after its result was given
    // up.
    if (m_result)
        disconnect(m_result.data(), nullptr, this, nullptr);
    m_result.reset();
    // The address is usable just as long as the grab result lives, so both go together.
    setUrl(QUrl());
}

void PageSnapshot::setUrl(const QUrl &url)
{
    if (url == m_url)
        return;
    m_url = url;
    emit urlChanged();
}
