/*
 * Converts values both ways between Qt's QVariant and the channel's own variant type, and builds
 * the handler that joins the two. A call's arguments go through toChannelValue into
 * handleWindowMethodCall, and the reply's value comes back through fromChannelValue. Both
 * converters call themselves for the items of lists and maps, so nesting is kept.
 */
#include "channelbridge.h"

#include "common/windowmethodcall.h"

#include <QVariantList>
#include <QVariantMap>

runner::ChannelValue toChannelValue(const QVariant &value)
{
    // The stored type decides, not what the value could be converted to: the string "5" stays a
    // string.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return runner::ChannelValue(value.toBool());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UInt:
        return runner::ChannelValue(std::int32_t(value.toInt()));
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
        return runner::ChannelValue(std::int64_t(value.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return runner::ChannelValue(value.toDouble());
    case QMetaType::QString:
        return runner::ChannelValue(value.toString().toStdString());
    case QMetaType::QVariantList: {
        runner::ChannelList list;
        for (const QVariant &item : value.toList())
            list.push_back(toChannelValue(item));
        return runner::ChannelValue(std::move(list));
    }
    case QMetaType::QVariantMap: {
        runner::ChannelMap map;
        const QVariantMap source = value.toMap();
        for (auto it = source.cbegin(); it != source.cend(); ++it)
            map.emplace_back(runner::ChannelValue(it.key().toStdString()), toChannelValue(it.value()));
        return runner::ChannelValue(std::move(map));
    }
    // A type without a case above becomes a default-constructed value, not an error; an invalid
    // QVariant ends here too.
    default:
        return {};
    }
}

QVariant fromChannelValue(const runner::ChannelValue &value)
{
    return std::visit(
        [](const auto &v) -> QVariant {
            using T = std::decay_t<decltype(v)>;
            // These tests run at compile time for each alternative of the variant. One without a
            // branch of its own falls to the last, so QVariant must be constructible from it.
            if constexpr (std::is_same_v<T, std::monostate>)
                return QVariant();
            else if constexpr (std::is_same_v<T, std::int32_t>)
                return QVariant(int(v));
            else if constexpr (std::is_same_v<T, std::int64_t>)
                return QVariant(qint64(v));
            else if constexpr (std::is_same_v<T, std::string>)
                return QVariant(QString::fromStdString(v));
            else if constexpr (std::is_same_v<T, runner::ChannelList>) {
                QVariantList list;
                for (const auto &item : v)
                    list << fromChannelValue(item);
                return list;
            } else if constexpr (std::is_same_v<T, runner::ChannelMap>) {
                QVariantMap map;
                for (const auto &[key, item] : v) {
                    // QVariantMap takes only string keys, so an entry with another kind of key is
                    // dropped; of two entries with the same name the later one wins.
                    if (const auto *name = key.template get<std::string>())
                        map.insert(QString::fromStdString(*name), fromChannelValue(item));
                }
                return map;
            } else
                return QVariant(v);
        },
        value.storage());
}

WindowChannel::Handler windowChannelHandler(runner::WindowChannelMethods &methods)
{
    // The handler keeps only a reference, so methods must outlive it; runLinuxHost sets an empty
    // handler before its own methods object goes out of scope.
    return [&methods](const QString &method, const QVariant &arguments) {
        const runner::MethodReply reply =
            runner::handleWindowMethodCall({method.toStdString(), toChannelValue(arguments)}, methods);
        if (reply.kind == runner::MethodReply::Kind::NotImplemented)
            return ChannelReply::notImplemented();
        return ChannelReply::success(fromChannelValue(reply.value));
    };
}
