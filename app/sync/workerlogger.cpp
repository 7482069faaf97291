/*
 * Packs each record with the logger's name for the sink; without a sink the record is dropped.
 */
#include "workerlogger.h"

void WorkerLogger::log(logging::Level level, const QString &message, std::optional<QString> error,
                       std::optional<QString> stackTrace) const
{
    if (m_sink)
        m_sink(LogRecordCopy{level.value, message, m_name, std::move(error), std::move(stackTrace)});
}
