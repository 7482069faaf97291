// Prints the time from pushing the send page for a prompt with a 40-field
// template to its first drawn frame, and the time to step to a neighbour
// that was prepared in advance (load to the next frame), in alternating
// rounds beside a frame drawn for nothing (median [range]).

#include "../frames.h"
#include "../resident.h"
#include "../rounds.h"
#include "sendbenchsupport.h"
#include "shell/navigator.h"
#include "shell/pagetransition.h"

#include <QGuiApplication>
#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kRuns = 5;

QString fortyFieldBody(int seed)
{
    static const char *const kFields[] = { "[Topic %1]", "[Tone %1|dropdown:calm|neutral|urgent]",
        "[Who %1|radio:kids|adults]", "[Formats %1|multiselect:list|table|chart]", "[Length %1|select:short|long]",
        "[Mood %1|cycler:a|b|c]", "[Examples %1|checkbox]", "[Sources %1|switch]", "[Bold %1|toggle]",
        "[Words %1|number(min=0)::100]", "[Steps %1|stepper(0,10)::5]", "[Level %1|slider(0,100,5)::50]",
        "[Accent %1|color(hex)::#3366CC]", "[Due %1|date]", "[At %1|time]", "[Start %1|datetime]" };
    QString body;
    for (int i = 0; i < 40; ++i)
        body += QStringLiteral("Part %1 of the request, with ").arg(i + seed)
            + QString::fromLatin1(kFields[i % 16]).arg(i) + QStringLiteral(" in it. ");
    return body;
}

[[noreturn]] void fail(const char *why)
{
    std::fprintf(stderr, "bench_send: %s\n", why);
    std::exit(1);
}

// Milliseconds from the mark to the first frame drawn after it.
double frameMs(const DrawnFrames &frames, const DrawnFrames::Mark &from)
{
    const std::optional<double> ms = frames.waitFrameMs(from, 10000);
    // A figure without its frame would be a lie.
    if (!ms)
        fail("no frame within 10 s");
    return *ms;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    prepareQmlRuntime();
    SendHarness harness(480, 900);
    for (int i = 0; i < 3; ++i)
        harness.library.add(QStringLiteral("p%1").arg(i), QStringLiteral("Forty fields %1").arg(i), fortyFieldBody(i));
    harness.view.show();
    if (!QTest::qWaitForWindowExposed(&harness.view))
        fail("the window was never shown");
    setDefaultPageTransition(PageTransition::fade());

    // Each round opens the page, then steps to a neighbour prepared in
    // advance; the reference is a frame the window draws for nothing.
    Samples open;
    const DrawnFrames frames(harness.view);
    const auto bare = [&] {
        const DrawnFrames::Mark from = frames.mark();
        harness.view.update();
        return frameMs(frames, from);
    };
    const auto openAndStep = [&] {
        const DrawnFrames::Mark pushed = frames.mark();
        Navigator::instance()->push(QStringLiteral("PromptSendPage.qml"),
            { { "promptId", "p1" }, { "promptIds", QStringList{ "p0", "p1", "p2" } }, { "stepDuration", 1 } },
            PageTransition::fade());
        QObject *page = nullptr;
        if (!spinUntil([&] { return (page = findNamed(harness.view.rootObject(), "promptSendPage")) != nullptr; }, 5000))
            fail("the send page did not open");
        // The first frame drawn after the page was there.
        open.add(frameMs(frames, {frames.syncs(), pushed.ns}));

        auto *model = page->property("model").value<PromptSendModel *>();
        model->prefetchNow();
        QTest::qWait(50);
        const DrawnFrames::Mark stepped = frames.mark();
        model->loadNeighbour(1);
        const double step = frameMs(frames, stepped);
        Navigator::instance()->popPage();
        if (!QTest::qWaitFor([&] { return findNamed(harness.view.rootObject(), "promptSendPage") == nullptr; }, 2000))
            fail("the send page did not close");
        QTest::qWait(50);
        return step;
    };
    const Rounds steps = alternateRounds(kRuns, bare, openAndStep);
    printFigure("send_open_40_fields_first_frame", open, "ms");
    printFigure("send_step_prefetched_neighbour", steps.subject, "ms");
    printFigure("send_step_bare_frame", steps.reference, "ms");
    printRatio("send_step_vs_bare_frame", steps);

    // Resident memory over 200 steps through the page as a user steps
    // (the picture of the old page, the animation, the new form), beside
    // the figure after the page first opened.
    Navigator::instance()->push(QStringLiteral("PromptSendPage.qml"),
        { { "promptId", "p1" }, { "promptIds", QStringList{ "p0", "p1", "p2" } }, { "stepDuration", 1 } },
        PageTransition::fade());
    QObject *page = nullptr;
    const auto pageShown = [&] { return (page = findNamed(harness.view.rootObject(), "promptSendPage")) != nullptr; };
    if (!QTest::qWaitFor(pageShown))
        fail("the send page did not open");
    auto *model = page->property("model").value<PromptSendModel *>();
    auto stepOnce = [&](int direction) {
        QMetaObject::invokeMethod(model, "stepToNeighbour", Q_ARG(int, direction));
        if (!QTest::qWaitFor([&] { return !model->property("stepping").toBool(); }, 5000))
            fail("a step did not settle within 5 s");
        QTest::qWait(5);
    };
    for (int i = 0; i < 10; ++i)
        stepOnce(i % 2 ? -1 : 1);
    const double before = residentMiB();
    for (int i = 0; i < 200; ++i)
        stepOnce(i % 2 ? -1 : 1);
    const double after = residentMiB();
    std::printf("send_resident_after_10_steps: %.1f MiB\n", before);
    std::printf("send_resident_after_210_steps: %.1f MiB\n", after);
    std::printf("send_resident_growth_per_step: %.3f MiB\n", (after - before) / 200);
    return 0;
}
