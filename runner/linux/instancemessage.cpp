#include "instancemessage.h"

#include "root/applinks.h"

#include <QJsonDocument>
#include <QJsonObject>

QByteArray encodeInstanceMessage(const InstanceMessage &message)
{
    QJsonObject object{{QStringLiteral("show"), true}};
    if (!message.link.isEmpty())
        object.insert(QStringLiteral("link"), message.link);
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<InstanceMessage> decodeInstanceMessage(const QByteArray &line)
{
    if (line.size() > kMaxInstanceMessage)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(line.trimmed(), &error);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject object = doc.object();
    if (object.value(QStringLiteral("show")) != QJsonValue(true))
        return std::nullopt;
    InstanceMessage message;
    const QJsonValue link = object.value(QStringLiteral("link"));
    if (link.isUndefined())
        return message;
    if (!link.isString() || !parseAppLink(link.toString()))
        return std::nullopt;
    message.link = link.toString();
    return message;
}
