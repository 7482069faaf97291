#pragma once
// The sync client's own failures. Each prints as its type name, ": " and its
// message, like every AppException, and `describeSyncError` gives the short
// form that the "Sync error: " warning carries.

#include "core/errors.h"

#include <exception>
#include <optional>

// An answer of the sync service other than success.
class SyncResponseException : public AppException {
public:
    SyncResponseException(int statusCode, QString description)
        : AppException(QString::number(statusCode) + QLatin1Char(' ') + description,
                       QStringLiteral("SyncResponseException")),
          m_statusCode(statusCode), m_description(std::move(description))
    {
    }
    int statusCode() const { return m_statusCode; }
    const QString &description() const { return m_description; }

private:
    int m_statusCode;
    QString m_description;
};

// No credentials (nobody signed in) or credentials that cannot be used.
class CredentialsException : public AppException {
public:
    explicit CredentialsException(QString message)
        : AppException(std::move(message), QStringLiteral("CredentialsException"))
    {
    }
};

// A stream that breaks the wire format.
class SyncProtocolException : public AppException {
public:
    explicit SyncProtocolException(QString message)
        : AppException(std::move(message), QStringLiteral("SyncProtocolException"))
    {
    }
};

// The HTTP client's own failures: no connection, a broken transfer, or a
// request this side aborted.
class HttpClientException : public AppException {
public:
    HttpClientException(QString message, bool aborted)
        : AppException(std::move(message), QStringLiteral("ClientException")), m_aborted(aborted)
    {
    }
    bool isAborted() const { return m_aborted; }

private:
    bool m_aborted;
};

// Work given up because its side is shutting down (a lock that will not be
// granted, a call whose answering thread went away).
class AbortedException : public AppException {
public:
    explicit AbortedException(QString message) : AppException(std::move(message), QStringLiteral("AbortError")) {}
};

// Bad input rather than a failed service: an address or setting that cannot
// be used.
class ArgumentError : public AppException {
public:
    explicit ArgumentError(QString message) : AppException(std::move(message), QStringLiteral("ArgumentError")) {}
};

// Data that breaks its form: a queue row, an answer of the sync core or a
// line of the stream that cannot be read.
class FormatException : public AppException {
public:
    explicit FormatException(QString message) : AppException(std::move(message), QStringLiteral("FormatException"))
    {
    }
};

// The short description for "Sync error: ".
QString describeSyncError(const AppException &error);

// Whatever a catch (...) holds, as a shared error object (wrapping foreign
// exceptions in an AppException).
std::shared_ptr<const AppException> captureError(const std::exception_ptr &error);

// True for the failures that end the engine quietly once it was asked to
// stop: any HTTP client failure (the aborted request among them) or an
// abandoned wait.
bool endsQuietlyWhenAborted(const AppException &error);
