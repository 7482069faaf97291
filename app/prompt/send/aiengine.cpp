/*
 * Joins a fixed table of services with configurable host names. setAiServiceHosts stores the
 * checked hosts in one static map, and aiEngineTable reads that map each time it builds the list,
 * so engines fetched earlier keep their old addresses. Lookup and filtering both go through that
 * list and share its order.
 */
#include "prompt/send/aiengine.h"

#include "settings/aienginenames.h"

#include <QRegularExpression>

namespace send {

namespace {

// Plain pointers and numbers, so that the table can be constexpr; aiEngineTable turns them into Qt
// strings.
struct EngineRow {
    const char *name;
    const char *label;
    quint32 badgeColor;
    const char *path;
    const char *webQueryKey; // nullptr: none
    const char *appUrl;
    const char *appQueryKey; // nullptr: none
    bool copiesPrompt;
};

// Glyphs are given out by position, so moving or inserting a row shifts the icons of the rows
// after it.
constexpr EngineRow kRows[] = {
    { "ChatGPT", "ChatGPT", 0xFF10A37F, "/", "q", "chatgpt://", "q", false },
    { "Gemini", "Gemini", 0xFF4285F4, "/app", nullptr, "gemini://", nullptr, true },
    { "Perplexity", "Perplexity", 0xFF1F8A8A, "/search", "q", "perplexity://", "q", false },
    { "Claude", "Claude", 0xFFD97757, "/new", "q", "claude://", "q", true },
    { "Grok", "Grok", 0xFF2B2B2B, "/", "q", "grok://", "q", true },
    { "Copilot", "Microsoft Copilot", 0xFF7B61FF, "/", "q", "microsoft-copilot://", "q", true },
};

AiServiceHosts &configuredHosts()
{
    static AiServiceHosts hosts = defaultAiServiceHosts();
    return hosts;
}

bool isHostName(const QString &host)
{
    // Wants at least two labels of 1 to 63 characters joined by dots. "localhost" fails for lack
    // of a dot, and a scheme, port or path fails on its characters.
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)+$"));
    return pattern.match(host).hasMatch();
}

std::optional<QString> optionalKey(const char *key)
{
    if (!key)
        return std::nullopt;
    return QString::fromLatin1(key);
}

} // namespace

const AiServiceHosts &defaultAiServiceHosts()
{
    static const AiServiceHosts hosts{
        { QStringLiteral("ChatGPT"), QStringLiteral("chatgpt.com") },
        { QStringLiteral("Gemini"), QStringLiteral("gemini.google.com") },
        { QStringLiteral("Perplexity"), QStringLiteral("www.perplexity.ai") },
        { QStringLiteral("Claude"), QStringLiteral("claude.ai") },
        { QStringLiteral("Grok"), QStringLiteral("grok.com") },
        { QStringLiteral("Copilot"), QStringLiteral("copilot.microsoft.com") },
    };
    return hosts;
}

void setAiServiceHosts(const AiServiceHosts &hosts)
{
    // Starts from the defaults, not from the hosts in use: an empty map restores all defaults, and
    // unknown service names are dropped.
    AiServiceHosts next = defaultAiServiceHosts();
    for (auto it = hosts.cbegin(); it != hosts.cend(); ++it)
        if (next.contains(it.key()) && isHostName(it.value()))
            next.insert(it.key(), it.value());
    configuredHosts() = next;
}

QList<AiEngine> aiEngineTable()
{
    QList<AiEngine> table;
    const AiServiceHosts &hosts = configuredHosts();
    char32_t icon = kFirstServiceGlyph;
    for (const EngineRow &row : kRows) {
        const QString name = QString::fromLatin1(row.name);
        // The first row gets U+E900 and the sixth U+E905. The path already begins with a slash, so
        // host and path join directly.
        table.append(AiEngine{name, QString::fromLatin1(row.label), row.badgeColor, icon++,
                              QStringLiteral("https://") + hosts.value(name) + QString::fromLatin1(row.path),
                              optionalKey(row.webQueryKey), QString::fromLatin1(row.appUrl),
                              optionalKey(row.appQueryKey), row.copiesPrompt});
    }
    // Checked in debug builds only: a service added here also needs its name in the settings'
    // list.
    Q_ASSERT(table.size() == aiEngineNames().size());
    return table;
}

std::optional<AiEngine> findAiEngine(const QString &name)
{
    for (const AiEngine &engine : aiEngineTable())
        if (engine.name == name)
            return engine;
    return std::nullopt;
}

QList<AiEngine> enabledAiEngines(const QStringList &choice)
{
    QList<AiEngine> enabled;
    // Walks the table, not the choice, so the order of the choice and repeated names in it have no
    // effect.
    for (const AiEngine &engine : aiEngineTable())
        if (choice.contains(engine.name))
            enabled.append(engine);
    return enabled;
}

} // namespace send
