#pragma once
// Exceptions carry a message text and print as "TypeName: message". They are
// what coroutines throw and what the caller that started an operation logs.

#include <QString>

#include <exception>

class AppException : public std::exception {
public:
    explicit AppException(QString message, QString typeName = QStringLiteral("Exception"))
        : m_typeName(std::move(typeName)), m_message(std::move(message)), m_utf8(m_message.toUtf8())
    {
    }
    const QString &message() const { return m_message; }
    const QString &typeName() const { return m_typeName; }
    QString toString() const { return m_typeName + QStringLiteral(": ") + m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_typeName;
    QString m_message;
    QByteArray m_utf8;
};

// A state error, such as a lock taken twice or a schema change while
// connected.
class StateError : public AppException {
public:
    explicit StateError(QString message) : AppException(std::move(message), QStringLiteral("Bad state")) {}
};

// A failure from SQLite (or one reported in its terms), with its result code.
class SqliteException : public AppException {
public:
    SqliteException(int code, QString message, QString sql = {})
        : AppException(std::move(message), QStringLiteral("SqliteException")), m_code(code), m_sql(std::move(sql))
    {
    }
    int resultCode() const { return m_code; }
    const QString &sql() const { return m_sql; }

private:
    int m_code;
    QString m_sql;
};

// Text form of whatever a catch (...) caught.
QString describeCurrentException();
