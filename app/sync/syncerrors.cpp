/*
 * Classifies failures by their C++ type, both for wording and for deciding what to do with them.
 * Errors reach describeSyncError and endsQuietlyWhenAborted as AppException references, and both
 * recover the real class with dynamic_cast. That works only while the object keeps its concrete
 * type, which captureError takes care to preserve.
 */
#include "syncerrors.h"

#include <memory>

QString describeSyncError(const AppException &error)
{
    if (dynamic_cast<const HttpClientException *>(&error))
        return QStringLiteral("Sync service error");
    // Only 401 is worded as an authorization problem; a 403 or a 503 reads "Sync service error",
    // the same as a transport failure.
    if (const auto *response = dynamic_cast<const SyncResponseException *>(&error))
        return response->statusCode() == 401 ? QStringLiteral("Authorization error")
                                             : QStringLiteral("Sync service error");
    if (dynamic_cast<const ArgumentError *>(&error) || dynamic_cast<const FormatException *>(&error))
        return QStringLiteral("Configuration error");
    if (dynamic_cast<const CredentialsException *>(&error))
        return QStringLiteral("Credentials error");
    if (dynamic_cast<const SyncProtocolException *>(&error))
        return QStringLiteral("Protocol error");
    // Kinds not listed above, such as AbortedException or SqliteException, print in full.
    return error.toString();
}

// The pointer must not be null, because rethrowing a null exception_ptr is undefined behaviour.
std::shared_ptr<const AppException> captureError(const std::exception_ptr &error)
{
    // The first matching handler wins and make_shared copies the static type it names, so derived
    // classes must stand before AppException. A subclass without its own handler would be copied
    // as a plain AppException, and later dynamic_casts would miss it.
    try {
        std::rethrow_exception(error);
    } catch (const SyncResponseException &e) {
        return std::make_shared<SyncResponseException>(e);
    } catch (const CredentialsException &e) {
        return std::make_shared<CredentialsException>(e);
    } catch (const SyncProtocolException &e) {
        return std::make_shared<SyncProtocolException>(e);
    } catch (const HttpClientException &e) {
        return std::make_shared<HttpClientException>(e);
    } catch (const AbortedException &e) {
        return std::make_shared<AbortedException>(e);
    } catch (const SqliteException &e) {
        return std::make_shared<SqliteException>(e);
    } catch (const ArgumentError &e) {
        return std::make_shared<ArgumentError>(e);
    } catch (const FormatException &e) {
        return std::make_shared<FormatException>(e);
    } catch (const AppException &e) {
        return std::make_shared<AppException>(e);
    } catch (const std::exception &e) {
        return std::make_shared<AppException>(QString::fromUtf8(e.what()));
    } catch (...) {
        return std::make_shared<AppException>(QStringLiteral("unknown error"));
    }
}

bool endsQuietlyWhenAborted(const AppException &error)
{
    return dynamic_cast<const HttpClientException *>(&error) || dynamic_cast<const AbortedException *>(&error);
}
