#pragma once
// The docked panel: placing it at its edge, sliding it in and out, and the
// screen-edge trigger. Every show and hide ends here. A slide moves the
// window with `moveWindowNA` every 16 ms along the easing curve for 400 ms
// and is interrupted by any later show or hide; `animating` stays set until
// the latest request has finished, whichever way it ends, and edge triggers
// arriving meanwhile are dropped.

#include "desktop/panelgeometry.h"
#include "desktop/panelrules.h"

#include <QElapsedTimer>
#include <QObject>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <functional>
#include <optional>

class PanelWindow;
class WindowChannel;

class PanelController : public QObject {
    Q_OBJECT
public:
    static constexpr int kEdgeThreshold = 1;
    static constexpr int kEdgeDwellMs = 200;
    static constexpr int kEdgeCooldownMs = 800;

    struct Settings {
        // The published settings: slide animation, and the side the panel slides at.
        std::function<bool()> slideAnimation;
        std::function<bool()> onRight;
        // The stored side, which docking reads.
        std::function<bool()> storedOnRight;
    };

    PanelController(PanelWindow &window, WindowChannel &channel, Settings settings, QObject *parent = nullptr);
    ~PanelController() override;

    bool animating() const { return m_animating; }
    bool edgeMonitorActive() const { return m_edgeMonitorActive; }

    panel::Rect computeDockedRect(bool onRight, double wantedWidth) const;
    // Places the window at its edge with the width given (else its own), without sliding; the side is the
    // stored one unless given.
    void dockWindowToEdge(std::optional<double> width = std::nullopt, std::optional<bool> onRight = std::nullopt);

    QCoro::Task<void> setPanelVisible(bool show);
    QCoro::Task<void> showOrFocusWindow();
    QCoro::Task<void> hideWindow();
    QCoro::Task<void> toggleWindow();

    // Starts, restarts (other side) or stops the host's pointer watch.
    void setEdgeTriggerMonitor(bool enabled, bool onRight);

signals:
    void animatingChanged(bool animating);
    // An edge trigger was accepted and is opening the panel.
    void edgeTriggered();

private:
    struct Request;
    void setAnimating(bool animating);
    void onHostCall(const QString &method, const QVariant &arguments);
    panel::FrameInsets frameInsets() const;
    void moveWindow(double x, double y, double ratio);
    void showActivate();
    QCoro::Task<void> slide(panel::Rect start, panel::Rect end, bool showing, double ratio, int generation);

    PanelWindow &m_window;
    WindowChannel &m_channel;
    Settings m_settings;
    bool m_animating = false;
    int m_slideGeneration = 0;
    bool m_edgeMonitorActive = false;
    std::optional<bool> m_edgeMonitorOnRight;
    panel::EdgeTriggerGate m_edgeGate;
    QElapsedTimer m_clock;
};
