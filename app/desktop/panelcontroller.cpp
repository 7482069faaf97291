/*
 * Docks, shows, hides and slides the panel, and turns the host's edge notices into shows. The
 * show, hide and toggle calls lead to setPanelVisible, which computes the docked and offscreen
 * rectangles and then either awaits slide or places the window at once. Each setPanelVisible call
 * takes a new m_slideGeneration; a running slide compares it on every tick and gives way when it
 * is out of date. onHostCall passes edge triggers through a gate before it starts a detached show.
 */
#include "desktop/panelcontroller.h"

#include "core/asyncevent.h"
#include "core/coro.h"
#include "core/errors.h"
#include "core/log.h"
#include "desktop/panelwindow.h"
#include "shell/windowchannel.h"

#include <QTimer>
#include <QVariantMap>

namespace {

const logging::Logger &trayLog() { return logging::logger(QStringLiteral("TrayHelper")); }
const logging::Logger &edgeLog() { return logging::logger(QStringLiteral("EdgeTriggerHelper")); }

} // namespace

// Clears `animating` when the request that set it is still the latest, however the request ends.
struct PanelController::Request {
    PanelController *controller;
    int generation;
    ~Request()
    {
        // If request 4 ends while request 5 is sliding, the numbers differ and the flag is left
        // for request 5 to clear.
        if (controller->m_slideGeneration == generation)
            controller->setAnimating(false);
    }
};

PanelController::PanelController(PanelWindow &window, WindowChannel &channel, Settings settings, QObject *parent)
    : QObject(parent), m_window(window), m_channel(channel), m_settings(std::move(settings))
{
    // Runs from construction on; its reading is the time handed to the edge gate with each
    // trigger.
    m_clock.start();
    connect(&m_channel, &WindowChannel::methodCalled, this, &PanelController::onHostCall);
}

PanelController::~PanelController() = default;

void PanelController::setAnimating(bool animating)
{
    if (m_animating == animating)
        return;
    m_animating = animating;
    emit animatingChanged(animating);
}

panel::FrameInsets PanelController::frameInsets() const
{
    const ChannelReply reply = m_channel.invokeMethod(QStringLiteral("getDwmBounds"));
    // Without a usable answer the window counts as having no frame, and all insets are 0.
    if (!reply.isSuccess() || !reply.value.canConvert<int>())
        return {};
    return panel::FrameInsets::unpack(reply.value.toInt());
}

panel::Rect PanelController::computeDockedRect(bool onRight, double wantedWidth) const
{
    const std::optional<panel::Display> primary = m_window.primaryDisplay();
    if (!primary)
        throw AppException(QStringLiteral("No display to dock the panel on"));
    return panel::computeDockedRect(*primary, m_window.devicePixelRatio(), frameInsets(), onRight, wantedWidth);
}

void PanelController::dockWindowToEdge(std::optional<double> width, std::optional<bool> onRight)
{
    const panel::Rect current = m_window.bounds();
    // The side is the argument, else the stored setting, else right. The width is the argument or
    // the present one, clamped: 700 docks at 640.
    const bool right = onRight.value_or(m_settings.storedOnRight ? m_settings.storedOnRight() : true);
    const panel::Rect target = computeDockedRect(right, panel::clampWidth(width.value_or(current.width())));
    // A window already in place gets no calls at all.
    if (target == current)
        return;
    m_window.setSizeLimits(panel::kMinWidth, panel::kMaxWidth, target.height());
    m_window.setBounds(target);
}

void PanelController::moveWindow(double x, double y, double ratio)
{
    m_channel.invokeMethod(QStringLiteral("moveWindowNA"),
                           QVariantMap{{QStringLiteral("x"), x}, {QStringLiteral("y"), y},
                                       {QStringLiteral("scaleFactor"), ratio}});
}

void PanelController::showActivate() { m_channel.invokeMethod(QStringLiteral("showActivate")); }

QCoro::Task<void> PanelController::setPanelVisible(bool show)
{
    // Taking a new number is what interrupts a running slide, whose next tick sees that its own is
    // old.
    const int generation = ++m_slideGeneration;
    setAnimating(true);
    // Lives in the coroutine frame across the co_await below, so the flag stays up until the slide
    // has ended, and an exception clears it too.
    const Request request{this, generation};

    const bool onRight = m_settings.onRight ? m_settings.onRight() : true;
    const double currentWidth = m_window.bounds().width();
    panel::Rect docked = computeDockedRect(onRight, currentWidth);
    const panel::FrameInsets insets = frameInsets();
    double ratio = m_window.devicePixelRatio();
    panel::Rect offscreen = panel::offscreenRect(docked, ratio, insets, onRight);

    bool slideAllowed = !m_settings.slideAnimation || m_settings.slideAnimation();
    if (slideAllowed) {
        try {
            // computeDockedRect above throws when there is no primary display, so this point is
            // reached only after one was found.
            slideAllowed = panel::canSlideOffscreen(m_window.displays(), *m_window.primaryDisplay(), offscreen);
        } catch (const std::exception &e) {
            trayLog().warning(QStringLiteral("Failed to resolve display for slide animation"),
                              QString::fromUtf8(e.what()));
        }
    }

    if (slideAllowed) {
        panel::Rect start = show ? offscreen : docked;
        panel::Rect end = show ? docked : offscreen;
        // A show first parks the window beyond its edge and activates it there, so the panel does
        // not flash up at its docked place before the slide.
        if (show) {
            m_window.setSizeLimits(panel::kMinWidth, panel::kMaxWidth, start.height());
            m_window.setBounds(start);
            showActivate();
            if (m_window.devicePixelRatio() != ratio) {
                // The window landed on a display of another density.
                ratio = m_window.devicePixelRatio();
                // Both rectangles were built with the old ratio, so the end is computed anew and
                // the start derived from it.
                end = computeDockedRect(onRight, currentWidth);
                start = panel::offscreenRect(end, ratio, insets, onRight);
                m_window.setBounds(start);
            }
        }
        auto sliding = slide(start, end, show, ratio, generation);
        co_await std::move(sliding);
        co_return;
    }

    if (show) {
        m_window.setSizeLimits(panel::kMinWidth, panel::kMaxWidth, docked.height());
        m_window.setBounds(docked);
        showActivate();
        // The docked rectangle depends on the ratio, so it is computed again if showing the window
        // changed that.
        if (m_window.devicePixelRatio() != ratio)
            m_window.setBounds(computeDockedRect(onRight, currentWidth));
        m_window.focus();
    } else {
        m_window.hide();
    }
}

// Moves the window from a timer and suspends until the last tick. The tick handler takes the
// event, clock, timer and failure by reference; they live in this coroutine's frame, which stays
// until `done` is set. Each path that sets it stops the timer first, so no tick follows.
QCoro::Task<void> PanelController::slide(panel::Rect start, panel::Rect end, bool showing, double ratio,
                                         int generation)
{
    AsyncEvent done;
    QElapsedTimer elapsed;
    QTimer timer;
    std::exception_ptr failure;
    timer.setInterval(panel::kSlidePeriodMs);
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, this, [&] {
        // The older slide neither focuses nor hides the window; its final state belongs to the
        // newer request.
        if (generation != m_slideGeneration) {
            // A newer show or hide took over.
            timer.stop();
            done.set();
            return;
        }
        try {
            const panel::SlideStep step = panel::slideStep(start.left, end.left, double(elapsed.elapsed()), showing);
            // Only the left edge travels; the top is that of the end rectangle from the first step
            // on.
            moveWindow(step.left, end.top, ratio);
            if (!step.finished)
                return;
            timer.stop();
            // Focus and hide wait for the last step, so a hidden panel has first moved out all the
            // way.
            if (showing)
                m_window.focus();
            else
                m_window.hide();
        } catch (...) {
            // A failed step ends the slide; the caller hears of it.
            timer.stop();
            // Kept for the coroutine to rethrow after the wait, because an exception must not
            // leave a slot that Qt calls.
            failure = std::current_exception();
        }
        done.set();
    });
    elapsed.start();
    timer.start();
    co_await done.wait();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> PanelController::showOrFocusWindow()
{
    // A visible panel is only focused: no new generation is taken and no slide starts.
    if (m_window.isVisible()) {
        m_window.focus();
        co_return;
    }
    auto showing = setPanelVisible(true);
    co_await std::move(showing);
}

QCoro::Task<void> PanelController::hideWindow()
{
    auto hiding = setPanelVisible(false);
    co_await std::move(hiding);
}

QCoro::Task<void> PanelController::toggleWindow()
{
    if (m_window.isVisible()) {
        auto hiding = hideWindow();
        co_await std::move(hiding);
    } else {
        auto showing = showOrFocusWindow();
        co_await std::move(showing);
    }
}

void PanelController::setEdgeTriggerMonitor(bool enabled, bool onRight)
{
    if (!enabled) {
        if (m_edgeMonitorActive) {
            const ChannelReply reply = m_channel.invokeMethod(QStringLiteral("stopEdgeMonitor"));
            if (!reply.isSuccess())
                edgeLog().warning(QStringLiteral("Failed to stop edge monitor"), QStringLiteral("not implemented"));
        }
        // Cleared even when the host gave no success, so a later enable asks it to start again.
        m_edgeMonitorActive = false;
        return;
    }
    // While the watch runs, only a change of side gets past this; it sends startEdgeMonitor again
    // with no stop before it.
    if (m_edgeMonitorActive && m_edgeMonitorOnRight == onRight)
        return;
    const ChannelReply reply = m_channel.invokeMethod(
        QStringLiteral("startEdgeMonitor"),
        QVariantMap{{QStringLiteral("onRight"), onRight}, {QStringLiteral("threshold"), kEdgeThreshold},
                    {QStringLiteral("dwellMs"), kEdgeDwellMs}, {QStringLiteral("cooldownMs"), kEdgeCooldownMs}});
    if (!reply.isSuccess())
        edgeLog().warning(QStringLiteral("Failed to start edge monitor"), QStringLiteral("not implemented"));
    // A successful reply that carries false also leaves the monitor inactive. The side is
    // remembered only for a watch that runs.
    m_edgeMonitorActive = reply.isSuccess() && reply.value.toBool();
    if (m_edgeMonitorActive)
        m_edgeMonitorOnRight = onRight;
}

void PanelController::onHostCall(const QString &method, const QVariant &)
{
    if (method != QLatin1String("edgeTrigger"))
        return;
    if (!m_edgeGate.accept(m_clock.elapsed(), m_edgeMonitorActive, m_animating))
        return;
    // Listeners hear of the trigger before the panel starts to move.
    emit edgeTriggered();
    // A slot cannot be awaited by its caller, so the show runs detached.
    detachTask(QStringLiteral("Edge trigger"), showOrFocusWindow());
}
