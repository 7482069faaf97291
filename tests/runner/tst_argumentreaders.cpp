// The window channel's argument readers.
#include "common/argumentreaders.h"

#include <QTest>

#include <limits>

using runner::ChannelMap;
using runner::ChannelValue;

// Feeds hand-built channel values to the three readers and compares what comes back for a matching
// value, a wrong type, a missing key and an argument that is no map. The bool and integer readers
// answer a misfit with the caller's fallback, while the real reader answers with an empty
// optional. Each _data slot fills the table for the test slot of the same name, and the metatype
// declarations let the values be stored in it.
Q_DECLARE_METATYPE(ChannelValue)
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// Builds a map with a single entry. Tests look up "key", so passing another key gives a map in
// which the lookup must fail although a usable value is present.
ChannelValue mapWith(ChannelValue value, ChannelValue key = ChannelValue("key"))
{
    ChannelMap map;
    map.emplace_back(std::move(key), std::move(value));
    return ChannelValue(std::move(map));
}

// Differs from every number stored in the integer rows, so a result of 42 can only come from the
// fallback.
constexpr std::int32_t kFallback = 42;

} // namespace

class TestArgumentReaders final : public QObject {
    Q_OBJECT

private slots:
    void readBool_data()
    {
        QTest::addColumn<ChannelValue>("arguments");
        QTest::addColumn<bool>("fallback");
        QTest::addColumn<bool>("expected");

        QTest::newRow("true") << mapWith(true) << false << true;
        QTest::newRow("false") << mapWith(false) << true << false;
        QTest::newRow("no map") << ChannelValue() << true << true;
        // The list holds true while the fallback is false, so a reader that looked inside the list
        // would be noticed.
        const ChannelValue list(runner::ChannelList(1, ChannelValue(true)));
        QTest::newRow("list instead of map") << list << false << false;
        QTest::newRow("key absent") << mapWith(true, ChannelValue("other")) << false << false;
        // The fallback is the opposite of what a loose conversion would give: 1 taken as true
        // would fail here, as would the string in the next row.
        QTest::newRow("integer 1") << mapWith(std::int32_t(1)) << false << false;
        QTest::newRow("string") << mapWith("true") << false << false;
        // With true as the fallback, a null read as false would fail.
        QTest::newRow("null value") << mapWith(ChannelValue()) << true << true;
        QTest::newRow("integer key") << mapWith(true, ChannelValue(std::int32_t(1))) << false << false;
    }

    void readBool()
    {
        QFETCH(ChannelValue, arguments);
        QFETCH(bool, fallback);
        QFETCH(bool, expected);
        QCOMPARE(runner::readBoolArgument(arguments, "key", fallback), expected);
    }

    void readInt_data()
    {
        QTest::addColumn<ChannelValue>("arguments");
        QTest::addColumn<std::int32_t>("expected");

        constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
        constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
        QTest::newRow("32-bit") << mapWith(std::int32_t(7)) << 7;
        QTest::newRow("32-bit negative") << mapWith(std::int32_t(-7)) << -7;
        QTest::newRow("64-bit in range") << mapWith(std::int64_t(123)) << 123;
        // Widening before adding matters, as kMax + 1 in 32 bits would overflow. The value
        // 2147483648 is clamped to 2147483647 and does not become the fallback.
        QTest::newRow("64-bit above range") << mapWith(std::int64_t(kMax) + 1) << kMax;
        QTest::newRow("64-bit far above range") << mapWith(std::numeric_limits<std::int64_t>::max()) << kMax;
        QTest::newRow("64-bit below range") << mapWith(std::int64_t(kMin) - 1) << kMin;
        QTest::newRow("real") << mapWith(2.5) << kFallback;
        // Even a real without a fraction is not converted: 3.0 yields 42, not 3.
        QTest::newRow("whole real") << mapWith(3.0) << kFallback;
        QTest::newRow("truth value") << mapWith(true) << kFallback;
        QTest::newRow("no map") << ChannelValue() << kFallback;
        QTest::newRow("key absent") << ChannelValue(ChannelMap{}) << kFallback;
    }

    void readInt()
    {
        QFETCH(ChannelValue, arguments);
        QFETCH(std::int32_t, expected);
        QCOMPARE(runner::readIntArgument(arguments, "key", kFallback), expected);
    }

    void readReal_data()
    {
        QTest::addColumn<ChannelValue>("arguments");
        QTest::addColumn<std::optional<double>>("expected");

        // The values 12.75 and -0.5 are exact in binary, so comparing the optionals with plain
        // equality is sound.
        QTest::newRow("real") << mapWith(12.75) << std::optional<double>(12.75);
        QTest::newRow("negative real") << mapWith(-0.5) << std::optional<double>(-0.5);
        // An integer is not widened to a real; the empty optional also keeps "no value" distinct
        // from 0.0.
        QTest::newRow("integer") << mapWith(std::int32_t(12)) << std::optional<double>();
        QTest::newRow("64-bit integer") << mapWith(std::int64_t(12)) << std::optional<double>();
        QTest::newRow("no map") << ChannelValue() << std::optional<double>();
        QTest::newRow("key absent") << ChannelValue(ChannelMap{}) << std::optional<double>();
    }

    void readReal()
    {
        QFETCH(ChannelValue, arguments);
        QFETCH(std::optional<double>, expected);
        QCOMPARE(runner::readRealArgument(arguments, "key"), expected);
    }
};

QTEST_APPLESS_MAIN(TestArgumentReaders)
#include "tst_argumentreaders.moc"
