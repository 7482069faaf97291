/*
 * Turns a JSON object into BSON bytes by walking it recursively into one shared output buffer.
 * Documents and arrays reserve four length bytes, append their elements and a closing zero, then
 * fill in the length, so nested values need no buffer of their own. appendElement() picks the BSON
 * type from the JSON value and calls back for nested ones.
 */
#include "bsonwriter.h"

#include <QJsonArray>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {
enum : char {
    kDouble = 0x01,
    kString = 0x02,
    kDocument = 0x03,
    kArray = 0x04,
    kBool = 0x08,
    kNull = 0x0A,
    kInt32 = 0x10,
    kInt64 = 0x12,
};

template <typename T> void appendLittleEndian(QByteArray &out, T value)
{
    // Shifting makes the byte order independent of the host: 258 as an int32 becomes 02 01 00 00.
    for (size_t i = 0; i < sizeof(T); ++i)
        out.append(static_cast<char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF));
}

void patchLength(QByteArray &out, qsizetype start)
{
    // The length counts its own four bytes and the closing zero, so an empty document is 05 00 00
    // 00 00.
    const auto length = static_cast<uint32_t>(out.size() - start);
    for (int i = 0; i < 4; ++i)
        out[start + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
}
} // namespace

QByteArray BsonWriter::document(const QJsonObject &object)
{
    QByteArray out;
    appendDocument(out, object);
    return out;
}

void BsonWriter::appendDocument(QByteArray &out, const QJsonObject &object)
{
    const qsizetype start = out.size();
    appendLittleEndian<int32_t>(out, 0);
    for (auto it = object.begin(); it != object.end(); ++it)
        appendElement(out, it.key().toUtf8(), it.value());
    out.append('\0');
    patchLength(out, start);
}

void BsonWriter::appendArray(QByteArray &out, const QJsonArray &array)
{
    const qsizetype start = out.size();
    appendLittleEndian<int32_t>(out, 0);
    // BSON arrays are documents whose keys are the decimal indexes "0", "1" and so on.
    for (qsizetype i = 0; i < array.size(); ++i)
        appendElement(out, QByteArray::number(i), array.at(i));
    out.append('\0');
    patchLength(out, start);
}

void BsonWriter::appendElement(QByteArray &out, const QByteArray &key, const QJsonValue &value)
{
    const auto header = [&](char type) {
        out.append(type);
        out.append(key);
        out.append('\0');
    };
    switch (value.type()) {
    case QJsonValue::String: {
        const QByteArray text = value.toString().toUtf8();
        header(kString);
        // The stored length includes the terminating zero but not the four length bytes: "abc"
        // stores 4.
        appendLittleEndian<int32_t>(out, static_cast<int32_t>(text.size() + 1));
        out.append(text);
        out.append('\0');
        break;
    }
    case QJsonValue::Double: {
        const double number = value.toDouble();
        constexpr double kInt64Limit = 9.2e18;
        // The limit lies just under 2^63, which keeps the cast to int64_t in range. So 5 becomes
        // an int32, 3000000000 an int64 and 2.5 a double.
        if (std::floor(number) == number && std::fabs(number) < kInt64Limit) {
            const auto whole = static_cast<int64_t>(number);
            if (whole >= std::numeric_limits<int32_t>::min() && whole <= std::numeric_limits<int32_t>::max()) {
                header(kInt32);
                appendLittleEndian<int32_t>(out, static_cast<int32_t>(whole));
            } else {
                header(kInt64);
                appendLittleEndian<int64_t>(out, whole);
            }
        } else {
            header(kDouble);
            uint64_t bits = 0;
            // Copies the bit pattern; a cast would convert the number and lose its fraction.
            std::memcpy(&bits, &number, sizeof(bits));
            appendLittleEndian<uint64_t>(out, bits);
        }
        break;
    }
    case QJsonValue::Bool:
        header(kBool);
        out.append(value.toBool() ? '\1' : '\0');
        break;
    case QJsonValue::Object:
        header(kDocument);
        appendDocument(out, value.toObject());
        break;
    case QJsonValue::Array:
        header(kArray);
        appendArray(out, value.toArray());
        break;
    // Undefined values are written as null too.
    default:
        header(kNull);
        break;
    }
}
