#pragma once
// A string-keyed map that keeps insertion order, with a JSON writer that
// keeps it too (QJsonObject sorts its keys). Values are QVariants holding
// null, bool, integers, reals, strings, QVariantList or OrderedMap.

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class OrderedMap {
public:
    OrderedMap() = default;
    OrderedMap(std::initializer_list<QPair<QString, QVariant>> entries);

    void insert(const QString &key, const QVariant &value);
    bool contains(const QString &key) const;
    QVariant value(const QString &key) const;
    QStringList keys() const;
    const QList<QPair<QString, QVariant>> &entries() const & { return m_entries; }
    // A map made for the occasion hands its entries over: in
    // `for (... : makeMap().entries())` a reference would dangle, since only
    // the list the loop is given outlives the statement, not the map.
    QList<QPair<QString, QVariant>> entries() && { return std::move(m_entries); }
    qsizetype size() const { return m_entries.size(); }

    QVariantMap toVariantMap() const;
    QByteArray toJson(bool indented = false) const;

    friend bool operator==(const OrderedMap &, const OrderedMap &) = default;

private:
    QList<QPair<QString, QVariant>> m_entries;
};
Q_DECLARE_METATYPE(OrderedMap)

// JSON text of one value as described above.
QByteArray orderedJson(const QVariant &value, bool indented = false);

// Writes the JSON text that orderedJson() writes, piece by piece onto an
// output: a long list of records is written straight from their fields,
// with no map made for each. Objects take a key before each value.
class JsonWriter {
public:
    JsonWriter(QByteArray &out, bool indented) : m_out(out), m_indented(indented) {}

    void beginObject();
    void endObject() { end('}'); }
    void beginArray();
    void endArray() { end(']'); }
    void key(QLatin1StringView key);
    void key(const QString &key);
    // Any value orderedJson() takes.
    void value(const QVariant &value);
    void value(const QString &text);
    void value(qint64 number);
    void null();

private:
    struct Level {
        bool array = false;
        bool empty = true;
    };
    // Before a value: in an array, what beforeKey() writes in an object.
    void beforeValue();
    void beforeKey();
    void end(char close);
    void newline(qsizetype depth);

    QByteArray &m_out;
    bool m_indented;
    QList<Level> m_levels;
};
