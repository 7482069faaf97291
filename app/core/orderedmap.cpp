#include "orderedmap.h"

#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonValue>

#include <cmath>

OrderedMap::OrderedMap(std::initializer_list<QPair<QString, QVariant>> entries)
{
    for (const auto &e : entries)
        insert(e.first, e.second);
}

void OrderedMap::insert(const QString &key, const QVariant &value)
{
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

// Printable ASCII text with line breaks and tabs (ids, times, most titles
// and bodies) is quoted here, as QJsonDocument quotes it: a document per
// string made a large export several times slower. Anything else goes
// through QJsonDocument.
QByteArray quote(const QString &s)
{
    QByteArray out;
    out.reserve(s.size() + 2);
    out += '"';
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'"':
            out += "\\\"";
            break;
        case u'\\':
            out += "\\\\";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\r':
            out += "\\r";
            break;
        case u'\t':
            out += "\\t";
            break;
        default:
            if (u < 0x20 || u >= 0x7f)
                return quoteThroughQt(s);
            out += char(u);
        }
    }
    out += '"';
    return out;
}

void write(QByteArray &out, const QVariant &v, bool indented, int depth)
{
    const auto newline = [&](int d) {
        if (indented) {
            out += '\n';
            out += QByteArray(d * 2, ' ');
        }
    };
    if (!v.isValid() || v.isNull()) {
        out += "null";
        return;
    }
    const int type = v.metaType().id();
    if (v.metaType() == QMetaType::fromType<OrderedMap>()) {
        const OrderedMap m = v.value<OrderedMap>();
        out += '{';
        bool first = true;
        for (const auto &[k, val] : m.entries()) {
            if (!first)
                out += ',';
            first = false;
            newline(depth + 1);
            out += quote(k);
            out += indented ? ": " : ":";
            write(out, val, indented, depth + 1);
        }
        if (!m.entries().isEmpty())
            newline(depth);
        out += '}';
        return;
    }
    switch (type) {
    case QMetaType::Bool:
        out += v.toBool() ? "true" : "false";
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
        out += QByteArray::number(v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (!std::isfinite(d)) {
            out += "null";
            return;
        }
        out += QJsonDocument(QJsonArray{d}).toJson(QJsonDocument::Compact).chopped(1).mid(1);
        return;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        const QVariantList list = v.toList();
        out += '[';
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (i)
                out += ',';
            newline(depth + 1);
            write(out, list[i], indented, depth + 1);
        }
        if (!list.isEmpty())
            newline(depth);
        out += ']';
        return;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = v.toMap();
        OrderedMap m;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            m.insert(it.key(), it.value());
        write(out, QVariant::fromValue(m), indented, depth);
        return;
    }
    default:
        out += quote(v.toString());
    }
}

} // namespace

QByteArray orderedJson(const QVariant &value, bool indented)
{
    QByteArray out;
    write(out, value, indented, 0);
    return out;
}
