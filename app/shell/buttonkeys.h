#pragma once
// Enter and Return press the focused button as Space does. The toolkit's
// buttons (and closed combo boxes) answer Space only; an app-wide filter
// hands them the key as a Space press and release, so every button,
// check box, switch, menu entry and list entry of every window takes both.
// Text inputs and items with key handling of their own keep their Enter.

#include <QObject>

class QQuickItem;

class ButtonKeys : public QObject {
    Q_OBJECT

public:
    // Installs the filter on the application once.
    static void install();
    // Whether Enter on this focused item is a press of it.
    static bool pressesOnEnter(const QQuickItem *item);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
