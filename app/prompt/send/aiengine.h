#pragma once
// The built-in AI chat services: how each is named and shown, the address of
// its public chat page, the app link of its native app, which query
// parameter carries the prompt, and whether sending also copies the prompt.
// The table's order is the order the services are listed in everywhere.
// The hosts of the chat pages are configuration; the paths are fixed.
// The glyphs are the app's own icon font, "Brindlewick Services": the marks
// of Gemini, Perplexity and Claude, which are freely licensed, and the
// initials of ChatGPT, Grok and Copilot, whose marks are not.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace send {

struct AiEngine {
    // Identity: the value stored in the user's choice and used in messages.
    QString name;
    // Full display name.
    QString label;
    // Accent of the service's badge: its glyph in a circle of this colour.
    quint32 badgeColor = 0;
    // The service's glyph in the app's services font (U+E900 onwards, in table order).
    char32_t icon = 0;
    // https address of the chat page.
    QString webUrl;
    std::optional<QString> webQueryKey;
    // App-link address, scheme only ("chatgpt://"); empty when none.
    QString appUrl;
    std::optional<QString> appQueryKey;
    bool copiesPrompt = false;
    friend bool operator==(const AiEngine &, const AiEngine &) = default;
};

// Service name -> host of its chat page. Missing names take the default.
using AiServiceHosts = QHash<QString, QString>;

inline constexpr char32_t kFirstServiceGlyph = 0xE900;
inline const QString kServiceFontFamily = QStringLiteral("Brindlewick Services");

const AiServiceHosts &defaultAiServiceHosts();
// Replaces the configured hosts (a host must be a bare host name; anything
// else is ignored and the default kept). Called at start-up and by tests.
void setAiServiceHosts(const AiServiceHosts &hosts);

// The six services in table order, with the configured hosts.
QList<AiEngine> aiEngineTable();
std::optional<AiEngine> findAiEngine(const QString &name);
// The table rows whose name is in the choice, in table order.
QList<AiEngine> enabledAiEngines(const QStringList &choice);

} // namespace send
