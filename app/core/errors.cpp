/*
 * Rethrows the exception being handled to sort it by type; call it only inside a catch.
 */
#include "errors.h"

QString describeCurrentException()
{
    try {
        throw;
    } catch (const AppException &e) {
        return e.toString();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}
