// The window channel's method table: names, argument defaults and replies.
#include "common/windowmethodcall.h"

#include <QStringList>
#include <QTest>

#include <limits>

using runner::ChannelMap;
using runner::ChannelValue;
using runner::EdgeMonitorSettings;
using runner::MethodCall;
using runner::MethodReply;

// Arguments and expected replies are columns of the dispatch table, so both types must be known to
// Qt's metatype system.
Q_DECLARE_METATYPE(ChannelValue)
Q_DECLARE_METATYPE(MethodReply)

namespace {

// An int32 answer, so that the reply to getDwmBounds can be told from the boolean replies of the
// other methods.
constexpr std::int32_t kInsets = 0x07070007;

// Records each call as text and answers with a fixed value.
class RecordingMethods final : public runner::WindowChannelMethods {
public:
    QStringList calls;
    // What the boolean methods return. With the default true, a reply of false cannot have come
    // from this object, so it shows that the dispatcher refused the call itself.
    bool answer = true;

    bool centerWindow() override { return record("centerWindow"); }
    std::int32_t getDwmBounds() override
    {
        // Only the entry in the list matters here; the boolean that record returns has no place in
        // the int32 answer.
        record("getDwmBounds");
        return kInsets;
    }
    bool isDarkTaskbar() override { return record("isDarkTaskbar"); }
    bool moveWindowNA(double x, double y, double scaleFactor) override
    {
        // QString::arg writes a double in its shortest form up to six digits, so -3.0 appears as
        // "-3" in the expected text.
        return record(QStringLiteral("moveWindowNA %1 %2 %3").arg(x).arg(y).arg(scaleFactor));
    }
    bool isHighContrast() override { return record("isHighContrast"); }
    bool setDmwBorderColor(std::int32_t color) override
    {
        return record(QStringLiteral("setDmwBorderColor %1").arg(color));
    }
    bool showActivate() override { return record("showActivate"); }
    bool terminateApp() override { return record("terminateApp"); }
    bool startEdgeMonitor(const EdgeMonitorSettings &s) override
    {
        return record(QStringLiteral("startEdgeMonitor %1 %2 %3 %4")
                          .arg(s.onRight ? "right" : "left")
                          .arg(s.threshold)
                          .arg(s.dwellMs)
                          .arg(s.cooldownMs));
    }
    bool stopEdgeMonitor() override { return record("stopEdgeMonitor"); }

private:
    bool record(const QString &call)
    {
        calls << call;
        return answer;
    }
};

// Builds an arguments map from literals. The C++ type of each value selects the channel type, so
// 10.5 becomes a real and std::int32_t(10) an integer; the rows on wrong types depend on this.
// Entries keep their order.
ChannelValue map(std::initializer_list<std::pair<const char *, ChannelValue>> entries)
{
    ChannelMap result;
    for (const auto &[key, value] : entries)
        result.emplace_back(ChannelValue(key), value);
    return ChannelValue(std::move(result));
}

const MethodReply kTrue = MethodReply::success(ChannelValue(true));
// A successful reply that carries false, which is a different answer from kNotImplemented.
const MethodReply kFalse = MethodReply::success(ChannelValue(false));
const MethodReply kNotImplemented = MethodReply::notImplemented();

} // namespace

class TestWindowMethodCall final : public QObject {
    Q_OBJECT

private slots:
    void dispatch_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<ChannelValue>("arguments");
        QTest::addColumn<QString>("expectedCall");
        QTest::addColumn<MethodReply>("expectedReply");

        // 2147483647 + 10 needs 64 bits, so the value arrives as an int64 and not as an int32.
        const auto huge = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 10;
        QTest::newRow("centerWindow") << "centerWindow" << ChannelValue() << "centerWindow" << kTrue;
        QTest::newRow("getDwmBounds") << "getDwmBounds" << ChannelValue() << "getDwmBounds"
                                      << MethodReply::success(ChannelValue(kInsets));
        QTest::newRow("isDarkTaskbar") << "isDarkTaskbar" << ChannelValue() << "isDarkTaskbar" << kTrue;
        QTest::newRow("isHighContrast") << "isHighContrast" << ChannelValue() << "isHighContrast" << kTrue;
        QTest::newRow("showActivate") << "showActivate" << ChannelValue() << "showActivate" << kTrue;
        QTest::newRow("terminateApp") << "terminateApp" << ChannelValue() << "terminateApp" << kTrue;
        QTest::newRow("stopEdgeMonitor") << "stopEdgeMonitor" << ChannelValue() << "stopEdgeMonitor" << kTrue;

        // All three numbers have to be present as reals. The rows below take one away, change one
        // to an integer, or leave out the map, and each time the reply is false.
        QTest::newRow("moveWindowNA") << "moveWindowNA" << map({{"x", 10.5}, {"y", -3.0}, {"scaleFactor", 1.5}})
                                      << "moveWindowNA 10.5 -3 1.5" << kTrue;
        QTest::newRow("moveWindowNA without y")
            << "moveWindowNA" << map({{"x", 10.5}, {"scaleFactor", 1.5}}) << "" << kFalse;
        // An integer is not converted to a real, not even 10, so the whole call is refused.
        QTest::newRow("moveWindowNA with an integer")
            << "moveWindowNA" << map({{"x", std::int32_t(10)}, {"y", 1.0}, {"scaleFactor", 1.0}}) << "" << kFalse;
        QTest::newRow("moveWindowNA without arguments") << "moveWindowNA" << ChannelValue() << "" << kFalse;

        QTest::newRow("dark border") << "setDmwBorderColor" << map({{"color", std::int32_t(6381921)}})
                                     << "setDmwBorderColor 6381921" << kTrue;
        QTest::newRow("light border") << "setDmwBorderColor" << map({{"color", std::int32_t(11776947)}})
                                      << "setDmwBorderColor 11776947" << kTrue;
        // Unlike moveWindowNA, a colour of the wrong type does not stop the call: the method runs
        // with 0. The next row shows the same for a missing colour.
        QTest::newRow("border colour as a real")
            << "setDmwBorderColor" << map({{"color", 3.0}}) << "setDmwBorderColor 0" << kTrue;
        QTest::newRow("border colour missing")
            << "setDmwBorderColor" << ChannelValue() << "setDmwBorderColor 0" << kTrue;

        QTest::newRow("edge monitor as the app starts it") << "startEdgeMonitor"
                                                           << map({{"onRight", false},
                                                                   {"threshold", std::int32_t(1)},
                                                                   {"dwellMs", std::int32_t(200)},
                                                                   {"cooldownMs", std::int32_t(800)}})
                                                           << "startEdgeMonitor left 1 200 800" << kTrue;
        // Shows the defaults: right side, threshold 4, dwell 120, cooldown 800. The rows below
        // replace a single argument and expect these values for the rest.
        QTest::newRow("edge monitor without arguments")
            << "startEdgeMonitor" << ChannelValue() << "startEdgeMonitor right 4 120 800" << kTrue;
        // The value is limited to 2147483647. A plain cast of 2147483657 to 32 bits would wrap
        // round to -2147483639.
        QTest::newRow("threshold above 32 bits")
            << "startEdgeMonitor" << map({{"threshold", huge}}) << "startEdgeMonitor right 2147483647 120 800" << kTrue;
        // A real is ignored and not cut to 2, so the threshold stays at its default of 4.
        QTest::newRow("threshold as a real")
            << "startEdgeMonitor" << map({{"threshold", 2.5}}) << "startEdgeMonitor right 4 120 800" << kTrue;
        // 0 does not count as false: only a boolean can change the side.
        QTest::newRow("side as an integer")
            << "startEdgeMonitor" << map({{"onRight", std::int32_t(0)}}) << "startEdgeMonitor right 4 120 800" << kTrue;
        // Arguments that are not a map are treated as absent, so the false inside the list does
        // not turn the side to left.
        QTest::newRow("arguments as a list") << "startEdgeMonitor" << ChannelValue(runner::ChannelList{false})
                                             << "startEdgeMonitor right 4 120 800" << kTrue;

        // Names are compared exactly, upper and lower case included.
        QTest::newRow("wrong case") << "CenterWindow" << ChannelValue() << "" << kNotImplemented;
        QTest::newRow("unknown name") << "minimize" << ChannelValue() << "" << kNotImplemented;
        // edgeTrigger belongs to the opposite direction, from the runner to the app, so it is
        // unknown as an incoming call.
        QTest::newRow("the call-back's name") << "edgeTrigger" << ChannelValue() << "" << kNotImplemented;
        // The channel's name for this method has "Dmw" in it. Renaming it to the usual spelling on
        // one side only would leave the call unanswered.
        QTest::newRow("Dwm spelling") << "setDwmBorderColor" << ChannelValue() << "" << kNotImplemented;
        QTest::newRow("empty name") << "" << ChannelValue() << "" << kNotImplemented;
    }

    void dispatch()
    {
        QFETCH(QString, method);
        QFETCH(ChannelValue, arguments);
        QFETCH(QString, expectedCall);
        QFETCH(MethodReply, expectedReply);

        RecordingMethods methods;
        const MethodReply reply = runner::handleWindowMethodCall({method.toStdString(), arguments}, methods);
        // The joined text also reveals surplus calls: a second one would appear after a '|'.
        QCOMPARE(methods.calls.join('|'), expectedCall);
        QVERIFY(reply == expectedReply);
    }

    void failureValuesPassThrough()
    {
        RecordingMethods methods;
        // A method that fails answers false, and the dispatcher must hand that on as a successful
        // reply with the value false, not as "not implemented".
        methods.answer = false;
        QVERIFY(runner::handleWindowMethodCall({"startEdgeMonitor", ChannelValue()}, methods) == kFalse);
        QVERIFY(runner::handleWindowMethodCall({"terminateApp", ChannelValue()}, methods) == kFalse);
    }

    void edgeTriggerCall()
    {
        const MethodCall call = runner::edgeTriggerCall(false);
        QCOMPARE(call.method, std::string("edgeTrigger"));
        // Comparing the whole map means that a further key, or another name for the side, would
        // fail here.
        QVERIFY(call.arguments == map({{"onRight", false}}));
    }
};

QTEST_APPLESS_MAIN(TestWindowMethodCall)
#include "tst_windowmethodcall.moc"
