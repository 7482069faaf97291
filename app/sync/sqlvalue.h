#pragma once
// One SQLite value (NULL, integer, real, text or blob) and a result row that
// maps column names to values. Rows from one statement share their column
// list.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>

class SqlValue {
public:
    SqlValue() = default;
    SqlValue(std::nullptr_t) {}
    SqlValue(int v) : m_v(std::int64_t(v)) {}
    SqlValue(long v) : m_v(std::int64_t(v)) {}
    SqlValue(long long v) : m_v(std::int64_t(v)) {}
    SqlValue(unsigned v) : m_v(std::int64_t(v)) {}
    SqlValue(double v) : m_v(v) {}
    SqlValue(bool v) : m_v(std::int64_t(v ? 1 : 0)) {}
    SqlValue(QString v) : m_v(std::move(v)) {}
    SqlValue(const char *v) : m_v(QString::fromUtf8(v)) {}
    SqlValue(QByteArray v) : m_v(std::move(v)) {}
    template <class T>
    SqlValue(const std::optional<T> &v)
    {
        if (v)
            *this = SqlValue(*v);
    }

    bool isNull() const { return std::holds_alternative<std::monostate>(m_v); }
    bool isInteger() const { return std::holds_alternative<std::int64_t>(m_v); }
    bool isReal() const { return std::holds_alternative<double>(m_v); }
    bool isText() const { return std::holds_alternative<QString>(m_v); }
    bool isBlob() const { return std::holds_alternative<QByteArray>(m_v); }

    std::int64_t integer() const { return std::get<std::int64_t>(m_v); }
    double real() const { return std::get<double>(m_v); }
    const QString &text() const { return std::get<QString>(m_v); }
    const QByteArray &blob() const { return std::get<QByteArray>(m_v); }

    // SQLite's own text form of the value (NULL gives an empty string).
    QString toText() const;
    // Integer reading: integers as they are, reals truncated, texts parsed as
    // decimal integers; nothing for NULL, blobs and texts that do not parse.
    std::optional<std::int64_t> toInteger() const;
    // Real reading: reals as they are, integers widened; nothing otherwise.
    std::optional<double> toReal() const;

    // Printed form for logs and test failures.
    QString debugString() const;

    friend bool operator==(const SqlValue &, const SqlValue &) = default;

    const auto &variant() const { return m_v; }

private:
    std::variant<std::monostate, std::int64_t, double, QString, QByteArray> m_v;
};

using SqlParams = QList<SqlValue>;

class SqlRow {
public:
    SqlRow() = default;
    SqlRow(std::shared_ptr<const QStringList> columns, QList<SqlValue> values)
        : m_columns(std::move(columns)), m_values(std::move(values))
    {
    }
    const QStringList &columns() const;
    const QList<SqlValue> &values() const { return m_values; }
    // The value under a column name; nullptr when the row has no such column.
    const SqlValue *find(QStringView column) const;
    // The value under a column name; NULL when absent.
    SqlValue value(QStringView column) const;
    const SqlValue &at(qsizetype i) const { return m_values.at(i); }

private:
    std::shared_ptr<const QStringList> m_columns;
    QList<SqlValue> m_values;
};

using SqlRows = QList<SqlRow>;
