#include "standardmethodcodec.h"

#include <cstring>

namespace runner {

namespace {

enum TypeByte : std::uint8_t {
    kNull = 0,
    kTrue = 1,
    kFalse = 2,
    kInt32 = 3,
    kInt64 = 4,
    kFloat64 = 6,
    kString = 7,
    kList = 12,
    kMap = 13,
};

constexpr std::uint8_t kReplySuccess = 0;
constexpr std::uint8_t kSize16 = 254;
constexpr std::uint8_t kSize32 = 255;
constexpr std::size_t kFloatAlignment = 8;

class Writer {
public:
    explicit Writer(StandardMethodCodec::Bytes &out) : m_out(out) {}

    void byte(std::uint8_t value) { m_out.push_back(value); }
    template <typename T> void raw(T value)
    {
        std::uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        // The wire is little-endian; so are all hosts this runs on.
        m_out.insert(m_out.end(), bytes, bytes + sizeof(T));
    }
    void size(std::size_t value)
    {
        if (value < kSize16) {
            byte(static_cast<std::uint8_t>(value));
        } else if (value <= 0xFFFF) {
            byte(kSize16);
            raw(static_cast<std::uint16_t>(value));
        } else {
            byte(kSize32);
            raw(static_cast<std::uint32_t>(value));
        }
    }
    void align(std::size_t alignment)
    {
        while (m_out.size() % alignment != 0)
            byte(0);
    }

    void value(const ChannelValue &v)
    {
        const auto &storage = v.storage();
        if (std::holds_alternative<std::monostate>(storage)) {
            byte(kNull);
        } else if (const auto *flag = std::get_if<bool>(&storage)) {
            byte(*flag ? kTrue : kFalse);
        } else if (const auto *small = std::get_if<std::int32_t>(&storage)) {
            byte(kInt32);
            raw(*small);
        } else if (const auto *large = std::get_if<std::int64_t>(&storage)) {
            byte(kInt64);
            raw(*large);
        } else if (const auto *real = std::get_if<double>(&storage)) {
            byte(kFloat64);
            align(kFloatAlignment);
            raw(*real);
        } else if (const auto *text = std::get_if<std::string>(&storage)) {
            byte(kString);
            size(text->size());
            m_out.insert(m_out.end(), text->begin(), text->end());
        } else if (const auto *list = std::get_if<ChannelList>(&storage)) {
            byte(kList);
            size(list->size());
            for (const auto &item : *list)
                value(item);
        } else if (const auto *map = std::get_if<ChannelMap>(&storage)) {
            byte(kMap);
            size(map->size());
            for (const auto &[key, item] : *map) {
                value(key);
                value(item);
            }
        }
    }

private:
    StandardMethodCodec::Bytes &m_out;
};

class Reader {
public:
    explicit Reader(const StandardMethodCodec::Bytes &in) : m_in(in) {}

    bool atEnd() const { return m_pos == m_in.size(); }

    std::optional<std::uint8_t> byte()
    {
        if (m_pos >= m_in.size())
            return std::nullopt;
        return m_in[m_pos++];
    }
    template <typename T> std::optional<T> raw()
    {
        if (m_in.size() - m_pos < sizeof(T))
            return std::nullopt;
        T value;
        std::memcpy(&value, m_in.data() + m_pos, sizeof(T));
        m_pos += sizeof(T);
        return value;
    }
    std::optional<std::size_t> size()
    {
        const auto first = byte();
        if (!first)
            return std::nullopt;
        if (*first < kSize16)
            return *first;
        if (*first == kSize16) {
            const auto value = raw<std::uint16_t>();
            return value ? std::optional<std::size_t>(*value) : std::nullopt;
        }
        const auto value = raw<std::uint32_t>();
        return value ? std::optional<std::size_t>(*value) : std::nullopt;
    }
    bool align(std::size_t alignment)
    {
        const std::size_t padding = (alignment - m_pos % alignment) % alignment;
        if (m_in.size() - m_pos < padding)
            return false;
        m_pos += padding;
        return true;
    }

    std::optional<ChannelValue> value()
    {
        const auto type = byte();
        if (!type)
            return std::nullopt;
        switch (*type) {
        case kNull:
            return ChannelValue();
        case kTrue:
            return ChannelValue(true);
        case kFalse:
            return ChannelValue(false);
        case kInt32:
            if (const auto v = raw<std::int32_t>())
                return ChannelValue(*v);
            return std::nullopt;
        case kInt64:
            if (const auto v = raw<std::int64_t>())
                return ChannelValue(*v);
            return std::nullopt;
        case kFloat64:
            if (!align(kFloatAlignment))
                return std::nullopt;
            if (const auto v = raw<double>())
                return ChannelValue(*v);
            return std::nullopt;
        case kString: {
            const auto length = size();
            if (!length || m_in.size() - m_pos < *length)
                return std::nullopt;
            std::string text(reinterpret_cast<const char *>(m_in.data() + m_pos), *length);
            m_pos += *length;
            return ChannelValue(std::move(text));
        }
        case kList: {
            const auto count = size();
            if (!count)
                return std::nullopt;
            ChannelList list;
            // No reserve: a corrupt count must not allocate more than the message holds.
            for (std::size_t i = 0; i < *count; ++i) {
                auto item = value();
                if (!item)
                    return std::nullopt;
                list.push_back(std::move(*item));
            }
            return ChannelValue(std::move(list));
        }
        case kMap: {
            const auto count = size();
            if (!count)
                return std::nullopt;
            ChannelMap map;
            for (std::size_t i = 0; i < *count; ++i) {
                auto key = value();
                if (!key)
                    return std::nullopt;
                auto item = value();
                if (!item)
                    return std::nullopt;
                map.emplace_back(std::move(*key), std::move(*item));
            }
            return ChannelValue(std::move(map));
        }
        default:
            return std::nullopt;
        }
    }

private:
    const StandardMethodCodec::Bytes &m_in;
    std::size_t m_pos = 0;
};

} // namespace

StandardMethodCodec::Bytes StandardMethodCodec::encodeValue(const ChannelValue &value)
{
    Bytes out;
    Writer(out).value(value);
    return out;
}

std::optional<ChannelValue> StandardMethodCodec::decodeValue(const Bytes &message)
{
    Reader reader(message);
    auto value = reader.value();
    if (!value || !reader.atEnd())
        return std::nullopt;
    return value;
}

StandardMethodCodec::Bytes StandardMethodCodec::encodeMethodCall(const MethodCall &call)
{
    Bytes out;
    Writer writer(out);
    writer.value(ChannelValue(call.method));
    writer.value(call.arguments);
    return out;
}

std::optional<MethodCall> StandardMethodCodec::decodeMethodCall(const Bytes &message)
{
    Reader reader(message);
    auto name = reader.value();
    if (!name || !name->get<std::string>())
        return std::nullopt;
    auto arguments = reader.value();
    if (!arguments || !reader.atEnd())
        return std::nullopt;
    return MethodCall{*name->get<std::string>(), std::move(*arguments)};
}

StandardMethodCodec::Bytes StandardMethodCodec::encodeReply(const MethodReply &reply)
{
    Bytes out;
    if (reply.kind == MethodReply::Kind::NotImplemented)
        return out;
    Writer writer(out);
    writer.byte(kReplySuccess);
    writer.value(reply.value);
    return out;
}

std::optional<MethodReply> StandardMethodCodec::decodeReply(const Bytes &message)
{
    if (message.empty())
        return MethodReply::notImplemented();
    Reader reader(message);
    if (reader.byte() != kReplySuccess)
        return std::nullopt;
    auto value = reader.value();
    if (!value || !reader.atEnd())
        return std::nullopt;
    return MethodReply::success(std::move(*value));
}

} // namespace runner
