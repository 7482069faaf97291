// The window channel's wire encoding.
#include "common/standardmethodcodec.h"

#include <QTest>

using runner::ChannelList;
using runner::ChannelMap;
using runner::ChannelValue;
using runner::MethodCall;
using runner::MethodReply;
using runner::StandardMethodCodec;

// Declared so that a ChannelValue can be a column of a data table: addColumn and QFETCH look the
// type up in Qt's metatype system.
Q_DECLARE_METATYPE(ChannelValue)

namespace {

QByteArray toByteArray(const StandardMethodCodec::Bytes &bytes)
{
    // The size is passed explicitly because encoded messages contain zero bytes, at which a plain
    // C string would end.
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

StandardMethodCodec::Bytes toBytes(const QByteArray &bytes)
{
    return StandardMethodCodec::Bytes(bytes.begin(), bytes.end());
}

} // namespace

class TestStandardMethodCodec final : public QObject {
    Q_OBJECT

private slots:
    void value_data()
    {
        QTest::addColumn<ChannelValue>("value");
        QTest::addColumn<QByteArray>("wire");

        QTest::newRow("null") << ChannelValue() << QByteArray::fromHex("00");
        QTest::newRow("true") << ChannelValue(true) << QByteArray::fromHex("01");
        QTest::newRow("false") << ChannelValue(false) << QByteArray::fromHex("02");
        // Four different bytes make the order visible: after the tag 03 the number goes out lowest
        // byte first, as 04 03 02 01.
        QTest::newRow("int32") << ChannelValue(std::int32_t(0x01020304)) << QByteArray::fromHex("0304030201");
        QTest::newRow("int32 negative") << ChannelValue(std::int32_t(-2)) << QByteArray::fromHex("03feffffff");
        QTest::newRow("int64") << ChannelValue(std::int64_t(-1)) << QByteArray::fromHex("04ffffffffffffffff");
        // The tag 06 stands at offset 0, seven zero bytes fill offsets 1 to 7, and the eight bytes
        // of 1.5 start at offset 8, lowest byte first.
        QTest::newRow("float64 padded to 8")
            << ChannelValue(1.5) << QByteArray::fromHex("0600000000000000000000000000f83f");
        QTest::newRow("string") << ChannelValue("ab") << QByteArray::fromHex("07026162");
        QTest::newRow("empty string") << ChannelValue("") << QByteArray::fromHex("0700");
        // 0c is the list tag and 02 the item count. The items follow with tags of their own: 01
        // for true, then 03 and four bytes for the integer.
        QTest::newRow("list") << ChannelValue(ChannelList{true, std::int32_t(1)})
                              << QByteArray::fromHex("0c02010301000000");
        QTest::newRow("map") << ChannelValue(ChannelMap{{ChannelValue("onRight"), ChannelValue(true)}})
                             << QByteArray::fromHex("0d0107076f6e526967687401");
        // The padding depends on the position in the message, not on the value: here the tag 06 is
        // at offset 2, so five zero bytes are enough to reach offset 8.
        QTest::newRow("float64 inside a list")
            << ChannelValue(ChannelList{2.0})
            << QByteArray::fromHex("0c01060000000000") + QByteArray::fromHex("0000000000000040");
        // 254 is the first size that no longer fits the one-byte form: the marker fe is followed
        // by the size in two bytes, fe 00.
        QTest::newRow("string of 254 bytes")
            << ChannelValue(std::string(254, 'x')) << QByteArray::fromHex("07fefe00") + QByteArray(254, 'x');
        // 70000 is 0x11170, too large for two bytes, so the marker ff is followed by four: 70 11
        // 01 00.
        QTest::newRow("string of 70000 bytes")
            << ChannelValue(std::string(70000, 'y')) << QByteArray::fromHex("07ff70110100") + QByteArray(70000, 'y');
    }

    void value()
    {
        QFETCH(ChannelValue, value);
        QFETCH(QByteArray, wire);
        QCOMPARE(toByteArray(StandardMethodCodec::encodeValue(value)), wire);
        const auto decoded = StandardMethodCodec::decodeValue(toBytes(wire));
        // QVERIFY leaves the function when it fails, so the dereference below is reached only with
        // a decoded value.
        QVERIFY(decoded.has_value());
        QVERIFY(*decoded == value);
    }

    void malformedValue_data()
    {
        QTest::addColumn<QByteArray>("wire");

        QTest::newRow("empty") << QByteArray();
        QTest::newRow("truncated int32") << QByteArray::fromHex("030102");
        QTest::newRow("truncated float64 padding") << QByteArray::fromHex("060000");
        QTest::newRow("string longer than message") << QByteArray::fromHex("070561");
        QTest::newRow("list missing items") << QByteArray::fromHex("0c0301");
        // The entry's key is complete, an empty string (07 00), and the message ends where its
        // value should begin.
        QTest::newRow("map missing value") << QByteArray::fromHex("0d010700");
        // Length and content agree here, so the refusal comes from the tag 05 itself. The next row
        // does the same for the tag 08.
        QTest::newRow("big integer type") << QByteArray::fromHex("050131");
        QTest::newRow("typed byte list") << QByteArray::fromHex("080100");
        QTest::newRow("unknown type") << QByteArray::fromHex("63");
        // 01 alone is a valid true. The extra byte makes the message malformed, because a value
        // has to use up all of it.
        QTest::newRow("trailing byte") << QByteArray::fromHex("0100");
        // The count reads as 4294967295 with a single byte left. The decoder must find the items
        // missing, not reserve room for that many first.
        QTest::newRow("huge list count") << QByteArray::fromHex("0cffffffffff01");
    }

    void malformedValue()
    {
        QFETCH(QByteArray, wire);
        QVERIFY(!StandardMethodCodec::decodeValue(toBytes(wire)).has_value());
    }

    void methodCall()
    {
        const MethodCall call{"moveWindowNA",
                              ChannelValue(ChannelMap{{ChannelValue("x"), ChannelValue(1.5)},
                                                      {ChannelValue("y"), ChannelValue(-2.25)},
                                                      {ChannelValue("scaleFactor"), ChannelValue(1.25)}})};
        const auto wire = StandardMethodCodec::encodeMethodCall(call);
        // The reals are padded relative to the start of the whole message.
        const QByteArray expectedStart = QByteArray::fromHex("070c") + "moveWindowNA"
                                         + QByteArray::fromHex("0d03070178") + QByteArray::fromHex("0600000000");
        QCOMPARE(toByteArray(wire).left(expectedStart.size()), expectedStart);
        const auto decoded = StandardMethodCodec::decodeMethodCall(wire);
        QVERIFY(decoded.has_value());
        QCOMPARE(decoded->method, call.method);
        QVERIFY(decoded->arguments == call.arguments);
    }

    void malformedMethodCall_data()
    {
        QTest::addColumn<QByteArray>("wire");

        QTest::newRow("empty") << QByteArray();
        // A method name without an encoded arguments value is refused. A call without arguments
        // still carries a null, the byte 00.
        QTest::newRow("name only") << QByteArray::fromHex("070161");
        QTest::newRow("name is not a string") << QByteArray::fromHex("0100");
        QTest::newRow("trailing byte") << QByteArray::fromHex("0701610000");
    }

    void malformedMethodCall()
    {
        QFETCH(QByteArray, wire);
        QVERIFY(!StandardMethodCodec::decodeMethodCall(toBytes(wire)).has_value());
    }

    void reply_data()
    {
        QTest::addColumn<bool>("implemented");
        QTest::addColumn<ChannelValue>("value");
        QTest::addColumn<QByteArray>("wire");

        QTest::newRow("true") << true << ChannelValue(true) << QByteArray::fromHex("0001");
        // The first 00 marks success, 03 is the int32 tag, and 0x07070007 follows lowest byte
        // first as 07 00 07 07.
        QTest::newRow("packed insets") << true << ChannelValue(std::int32_t(0x07070007))
                                       << QByteArray::fromHex("000307000707");
        // An empty message is a valid reply meaning "not implemented", whereas decodeValue and
        // decodeMethodCall refuse empty input.
        QTest::newRow("not implemented") << false << ChannelValue() << QByteArray();
    }

    void reply()
    {
        QFETCH(bool, implemented);
        QFETCH(ChannelValue, value);
        QFETCH(QByteArray, wire);
        const MethodReply reply = implemented ? MethodReply::success(value) : MethodReply::notImplemented();
        QCOMPARE(toByteArray(StandardMethodCodec::encodeReply(reply)), wire);
        const auto decoded = StandardMethodCodec::decodeReply(toBytes(wire));
        QVERIFY(decoded.has_value());
        QVERIFY(*decoded == reply);
    }

    void errorEnvelopeIsNotAReply()
    {
        // The leading 01 stands where a success reply has 00. The string after it is well formed,
        // so only that first byte can cause the refusal.
        QVERIFY(!StandardMethodCodec::decodeReply(toBytes(QByteArray::fromHex("0107026572"))).has_value());
    }
};

QTEST_APPLESS_MAIN(TestStandardMethodCodec)
#include "tst_standardmethodcodec.moc"
