/*
 * Holds two fixed name lists, each built at its first call and handed out by reference for the
 * rest of the run, and filters stored choices against the first.
 */
#include "aienginenames.h"

#include <QSet>

const QStringList &aiEngineNames()
{
    static const QStringList names{QStringLiteral("ChatGPT"), QStringLiteral("Gemini"),
                                   QStringLiteral("Perplexity"), QStringLiteral("Claude"),
                                   QStringLiteral("Grok"), QStringLiteral("Copilot")};
    return names;
}

const QStringList &defaultAiEngineNames()
{
    static const QStringList names{QStringLiteral("ChatGPT"), QStringLiteral("Perplexity")};
    return names;
}

// "Grok", "grok", "ChatGPT", "Grok" gives "Grok", "ChatGPT"; an empty result stays empty, without
// falling back to the defaults.
QStringList normalizeAiEngineNames(const QStringList &names)
{
    QStringList out;
    QSet<QString> seen;
    for (const QString &name : names) {
        if (aiEngineNames().contains(name) && !seen.contains(name)) {
            seen.insert(name);
            out << name;
        }
    }
    return out;
}
