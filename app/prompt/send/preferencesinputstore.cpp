/*
 * Passes remembered inputs straight through to PreferencesService under the given keys, with no
 * cache in between, and turns a std::exception from a write or removal into a log entry.
 */
#include "prompt/send/preferencesinputstore.h"

#include "core/log.h"
#include "core/preferencesservice.h"

#include <exception>

namespace send {

namespace {

// The key and the error text are passed to the log; the value the user entered is not.
void logFailure(const QString &key, const std::exception &error)
{
    logging::logger(QStringLiteral("PromptSendPage"))
        .warning(QStringLiteral("Could not store %1: %2").arg(key, QString::fromUtf8(error.what())));
}

} // namespace

std::optional<QString> PreferencesInputStore::value(const QString &key) const { return m_prefs.getString(key); }

void PreferencesInputStore::setValue(const QString &key, const QString &value)
{
    try {
        m_prefs.setString(key, value);
    } catch (const std::exception &error) {
        logFailure(key, error);
    }
}

void PreferencesInputStore::remove(const QString &key)
{
    try {
        m_prefs.remove(key);
    } catch (const std::exception &error) {
        logFailure(key, error);
    }
}

} // namespace send
