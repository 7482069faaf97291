/*
 * Writes and reads the one-line message that a second start sends, and finds a command among the
 * start arguments. One name table serves both the JSON and the command line, so the spellings stay
 * the same in each.
 */
#include "instancemessage.h"

#include "root/applinks.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <utility>

namespace {

// A new command needs a row here and a larger array size: without a row nameOf returns an empty
// string, which decodeInstanceMessage refuses as a command.
constexpr std::array<std::pair<InstanceCommand, const char *>, 3> kCommandNames{{
    {InstanceCommand::show, "show"},
    {InstanceCommand::hide, "hide"},
    {InstanceCommand::toggle, "toggle"},
}};

std::optional<InstanceCommand> commandNamed(const QString &name)
{
    for (const auto &[command, text] : kCommandNames) {
        if (name == QLatin1String(text))
            return command;
    }
    return std::nullopt;
}

QString nameOf(InstanceCommand command)
{
    for (const auto &[c, text] : kCommandNames) {
        if (c == command)
            return QLatin1String(text);
    }
    return {};
}

} // namespace

QByteArray encodeInstanceMessage(const InstanceMessage &message)
{
    QJsonObject object{{QStringLiteral("show"), true}};
    // Show is left out because decoding falls back to it; a toggle without a link becomes
    // {"command":"toggle","show":true}.
    if (message.command != InstanceCommand::show)
        object.insert(QStringLiteral("command"), nameOf(message.command));
    if (!message.link.isEmpty())
        object.insert(QStringLiteral("link"), message.link);
    // Compact JSON holds no raw line break, since one inside a string is escaped, so this newline
    // can only mean the end of the message.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<InstanceMessage> decodeInstanceMessage(const QByteArray &line)
{
    // Measured before trimming, so the closing newline counts towards the limit.
    if (line.size() > kMaxInstanceMessage)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(line.trimmed(), &error);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject object = doc.object();
    // The comparison includes the JSON type: 1, "true" or a missing key all differ from true.
    if (object.value(QStringLiteral("show")) != QJsonValue(true))
        return std::nullopt;
    InstanceMessage message;
    const QJsonValue command = object.value(QStringLiteral("command"));
    // Only an absent key keeps the default; null or a number is present and gets refused.
    if (!command.isUndefined()) {
        const std::optional<InstanceCommand> known =
            command.isString() ? commandNamed(command.toString()) : std::nullopt;
        if (!known)
            return std::nullopt;
        message.command = *known;
    }
    const QJsonValue link = object.value(QStringLiteral("link"));
    if (link.isUndefined())
        return message;
    if (!link.isString() || !parseAppLink(link.toString()))
        return std::nullopt;
    message.link = link.toString();
    return message;
}

std::optional<InstanceCommand> instanceCommandOf(const QStringList &arguments)
{
    std::optional<InstanceCommand> found;
    for (const QString &argument : arguments) {
        // "--hide" is looked up as "hide", while a bare "hide" is passed over; an unknown option
        // leaves an earlier match in place.
        if (argument.startsWith(QLatin1String("--")))
            if (const std::optional<InstanceCommand> command = commandNamed(argument.mid(2)))
                found = command;
    }
    return found;
}
