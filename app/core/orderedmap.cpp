/*
 * Keeps key-value pairs in the order the keys were first added and writes them, or another
 * variant, as JSON. JsonWriter appends to the caller's byte array and holds one level for each
 * open object or array; that level tells whether a comma is due, and the number of levels how far
 * to indent. In an object each value must follow its key, since the key writes the separator,
 * while in an array the value writes it itself. Each begin needs its end, which takes the level
 * off again.
 */
#include "orderedmap.h"

#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

OrderedMap::OrderedMap(std::initializer_list<QPair<QString, QVariant>> entries)
{
    for (const auto &e : entries)
        insert(e.first, e.second);
}

void OrderedMap::insert(const QString &key, const QVariant &value)
{
    // A key already there keeps its place and takes the new value, so a:1, b:2 with a set to 3
    // reads a:3, b:2. The search is linear, so filling a map with n different keys takes about
    // n²/2 comparisons.
    for (auto &e : m_entries) {
        if (e.first == key) {
            e.second = value;
            return;
        }
    }
    m_entries.append({key, value});
}

bool OrderedMap::contains(const QString &key) const
{
    for (const auto &e : m_entries) {
        if (e.first == key)
            return true;
    }
    return false;
}

QVariant OrderedMap::value(const QString &key) const
{
    for (const auto &e : m_entries) {
        if (e.first == key)
            return e.second;
    }
    // An invalid variant also comes back for a key stored with one; contains tells the two apart.
    return {};
}

QStringList OrderedMap::keys() const
{
    QStringList k;
    for (const auto &e : m_entries)
        k << e.first;
    return k;
}

QVariantMap OrderedMap::toVariantMap() const
{
    QVariantMap m;
    // QVariantMap sorts by key, so the order is lost here. Maps nested directly are converted too;
    // those inside a list stay OrderedMap.
    for (const auto &e : m_entries)
        m.insert(e.first, e.second.canConvert<OrderedMap>() && e.second.metaType() == QMetaType::fromType<OrderedMap>()
                              ? QVariant(e.second.value<OrderedMap>().toVariantMap())
                              : e.second);
    return m;
}

QByteArray OrderedMap::toJson(bool indented) const { return orderedJson(QVariant::fromValue(*this), indented); }

namespace {

QByteArray quoteThroughQt(const QString &s)
{
    // QJsonDocument escapes strings correctly; take the text between the brackets.
    QByteArray a = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return a.mid(1, a.size() - 2);
}

// Text is quoted here, as QJsonDocument quotes it, straight onto the
// output (a document per string made a large export several times slower):
// printable ASCII as it is, line breaks and tabs escaped, everything else
// beyond ASCII as UTF-8. Other control characters and a lone surrogate go
// through QJsonDocument.
void appendQuoted(QByteArray &out, const QString &s)
{
    const qsizetype start = out.size();
    // Room for the worst case (three bytes for each UTF-16 unit); the list grows by doubling.
    const qsizetype needed = start + 3 * s.size() + 2;
    // Growing to the exact need each time could copy the whole output again for each string
    // appended.
    if (out.capacity() < needed)
        out.reserve(std::max(needed, 2 * out.capacity()));
    // A surrogate pair takes four bytes for its two units and an escape two for one, so three a
    // unit is enough and p needs no bounds check.
    out.resize(needed);
    char *p = out.data() + start;
    const auto escaped = [&p](char c) {
        *p++ = '\\';
        *p++ = c;
    };
    *p++ = '"';
    const char16_t *u = reinterpret_cast<const char16_t *>(s.utf16());
    const char16_t *const end = u + s.size();
    for (; u != end; ++u) {
        const char16_t c = *u;
        if (c >= 0x20 && c < 0x7f) {
            if (c == u'"' || c == u'\\')
                escaped(char(c));
            else
                *p++ = char(c);
        } else if (c == u'\n') {
            escaped('n');
        } else if (c == u'\r') {
            escaped('r');
        } else if (c == u'\t') {
            escaped('t');
        } else if (c >= 0x80 && c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3F));
        } else if (c >= 0x800 && !QChar::isSurrogate(c)) {
            *p++ = char(0xE0 | (c >> 12));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && u + 1 != end && QChar::isLowSurrogate(u[1])) {
            const char32_t code = QChar::surrogateToUcs4(c, u[1]);
            // The pair is one character in UTF-8, so its low half is skipped.
            ++u;
            *p++ = char(0xF0 | (code >> 18));
            *p++ = char(0x80 | ((code >> 12) & 0x3F));
            *p++ = char(0x80 | ((code >> 6) & 0x3F));
            *p++ = char(0x80 | (code & 0x3F));
        } else {
            // Drops what was written of this string, as the fallback quotes it from its start.
            out.truncate(start);
            out += quoteThroughQt(s);
            return;
        }
    }
    *p++ = '"';
    // Cuts the unused room: é reserves 5 bytes and writes 4, two of them quotes.
    out.truncate(p - out.constData());
}

} // namespace

QByteArray orderedJson(const QVariant &value, bool indented)
{
    QByteArray out;
    JsonWriter(out, indented).value(value);
    return out;
}

void JsonWriter::newline(qsizetype depth)
{
    if (m_indented) {
        m_out += '\n';
        m_out.append(depth * 2, ' ');
    }
}

void JsonWriter::beforeValue()
{
    // In an object the key has already written the comma and line; at the top level there is
    // nothing to separate.
    if (!m_levels.isEmpty() && m_levels.last().array)
        beforeKey();
}

void JsonWriter::beforeKey()
{
    // The separator after the member or item before, and the line of this one.
    Level &level = m_levels.last();
    if (!level.empty)
        m_out += ',';
    level.empty = false;
    newline(m_levels.size());
}

void JsonWriter::beginObject()
{
    beforeValue();
    m_out += '{';
    m_levels.append({false, true});
}

void JsonWriter::beginArray()
{
    beforeValue();
    m_out += '[';
    m_levels.append({true, true});
}

void JsonWriter::end(char close)
{
    // Taken off first, so that when indented the closing mark lines up with the line that opened
    // it; an empty one stays {} or [] on one line.
    const Level level = m_levels.takeLast();
    if (!level.empty)
        newline(m_levels.size());
    m_out += close;
}

void JsonWriter::key(const QString &key)
{
    beforeKey();
    appendQuoted(m_out, key);
    m_out += m_indented ? ": " : ":";
}

void JsonWriter::key(QLatin1StringView key)
{
    // The records' own keys are plain words: no escapes needed.
    const bool plain = std::all_of(key.begin(), key.end(),
                                   [](char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; });
    if (!plain) {
        // this-> is needed because the parameter hides the method's name.
        this->key(QString(key));
        return;
    }
    beforeKey();
    m_out += '"';
    m_out.append(key.data(), key.size());
    m_out += m_indented ? "\": " : "\":";
}

void JsonWriter::value(const QString &text)
{
    beforeValue();
    appendQuoted(m_out, text);
}

void JsonWriter::value(qint64 number)
{
    beforeValue();
    m_out += QByteArray::number(number);
}

void JsonWriter::null()
{
    beforeValue();
    m_out += "null";
}

void JsonWriter::value(const QVariant &v)
{
    if (!v.isValid() || v.isNull()) {
        null();
        return;
    }
    const int type = v.metaType().id();
    if (v.metaType() == QMetaType::fromType<OrderedMap>()) {
        // Read in place: a copy of every map (and list) made a large export twice as slow.
        beginObject();
        // The cast relies on the exact type test above; being convertible would not be enough.
        for (const auto &[k, val] : static_cast<const OrderedMap *>(v.constData())->entries()) {
            key(k);
            value(val);
        }
        endObject();
        return;
    }
    switch (type) {
    case QMetaType::Bool:
        beforeValue();
        m_out += v.toBool() ? "true" : "false";
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
        value(v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // JSON has no form for NaN or infinity.
        if (!std::isfinite(d)) {
            null();
            return;
        }
        beforeValue();
        // The document gives [0.5]; the brackets come off.
        m_out += QJsonDocument(QJsonArray{d}).toJson(QJsonDocument::Compact).chopped(1).mid(1);
        return;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        // A QStringList holds no variants to refer to, so it alone is converted; a variant list is
        // read where it lies.
        const QVariantList copied = type == QMetaType::QStringList ? v.toList() : QVariantList();
        const QVariantList &list =
            type == QMetaType::QStringList ? copied : *static_cast<const QVariantList *>(v.constData());
        beginArray();
        for (const QVariant &item : list)
            value(item);
        endArray();
        return;
    }
    case QMetaType::QVariantMap: {
        // Goes through OrderedMap so that one branch writes both kinds of map; the keys come out
        // sorted, as QVariantMap holds them.
        const QVariantMap map = v.toMap();
        OrderedMap m;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            m.insert(it.key(), it.value());
        value(QVariant::fromValue(m));
        return;
    }
    case QMetaType::QString:
        value(*static_cast<const QString *>(v.constData()));
        return;
    default:
        // A type with no text form is written as an empty string.
        value(v.toString());
    }
}
