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
