#pragma once
// The panel window facility over a QWindow and Qt's screens. Qt already
// works in logical pixels, so displays carry no scale factor of their own.

#include "desktop/panelwindow.h"

#include <QPointer>
#include <QWindow>

class QScreen;

class QWindowPanel : public PanelWindow {
public:
    explicit QWindowPanel(QWindow *window) : m_window(window) {}

    QWindow *window() const { return m_window; }

    panel::Rect bounds() const override;
    void setBounds(const panel::Rect &rect) override;
    void setSizeLimits(double minWidth, double maxWidth, double height) override;
    bool isVisible() const override;
    void hide() override;
    void focus() override;
    double devicePixelRatio() const override;
    std::optional<panel::Display> primaryDisplay() const override;
    QList<panel::Display> displays() const override;

    static panel::Display displayOf(const QScreen &screen);

private:
    QPointer<QWindow> m_window;
};
