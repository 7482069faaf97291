#include "coro.h"

#include "errors.h"
#include "log.h"

namespace coro_detail {

void logEscapedException(const QString &taskName)
{
    logging::logger(QStringLiteral("Tasks"))
        .warning(QStringLiteral("Unhandled failure in task ") + taskName, describeCurrentException());
}

} // namespace coro_detail
