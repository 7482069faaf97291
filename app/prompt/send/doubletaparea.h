#pragma once
// The free area of the send page: a press that reaches it did not land on a
// control or a button. Two quick taps there make a double tap.

#include "prompt/send/doubletaptracker.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class DoubleTapArea : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit DoubleTapArea(QQuickItem *parent = nullptr);

signals:
    // Every press, before the tap is judged: the page drops text focus.
    void pressed();
    void doubleTapped();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;

private:
    send::DoubleTapTracker m_tracker;
    QElapsedTimer m_clock;
};
