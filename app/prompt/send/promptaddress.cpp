/*
 * Builds the web address and the app link that carry a prompt. Both go through withKey, which
 * leaves the address alone when the service names no key. Otherwise addressWithQueryParameter
 * splits off fragment and query, sets the parameter and joins the parts again.
 */
#include "prompt/send/promptaddress.h"

#include <QByteArray>
#include <QStringList>
#include <QUrl>

namespace send {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool isUnreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}

// Plus signs become blanks before the percent decoding, so an escaped plus survives: "a+b%2Bc=1"
// gives the name "a b+c".
QString decodedName(const QString &parameter)
{
    const QString name = parameter.section(QLatin1Char('='), 0, 0);
    QByteArray bytes = name.toUtf8();
    bytes.replace('+', ' ');
    return QUrl::fromPercentEncoding(bytes);
}

QString withKey(const QString &address, const std::optional<QString> &key, const QString &value)
{
    if (!key || key->isEmpty())
        return address;
    return addressWithQueryParameter(address, *key, value);
}

} // namespace

QString encodeQueryComponent(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    QString encoded;
    // Three characters per byte is the longest outcome, so appending never has to grow the string.
    encoded.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        if (isUnreserved(c)) {
            encoded.append(QLatin1Char(c));
        } else if (c == ' ') {
            encoded.append(QLatin1Char('+'));
        } else {
            // Where char is signed, a byte above 0x7F would give a negative index without this
            // cast. The bytes C3 A9 of "é" become "%C3%A9".
            const auto byte = static_cast<unsigned char>(c);
            encoded.append(QLatin1Char('%'));
            encoded.append(QLatin1Char(kHexDigits[byte >> 4]));
            encoded.append(QLatin1Char(kHexDigits[byte & 0xF]));
        }
    }
    return encoded;
}

QString addressWithQueryParameter(const QString &address, const QString &key, const QString &value)
{
    QString rest = address;
    QString fragment;
    // The fragment comes off first, since a question mark after the hash belongs to it and not to
    // the query.
    if (const qsizetype hash = rest.indexOf(QLatin1Char('#')); hash >= 0) {
        fragment = rest.mid(hash);
        rest.truncate(hash);
    }
    QStringList parameters;
    if (const qsizetype question = rest.indexOf(QLatin1Char('?')); question >= 0) {
        parameters = rest.mid(question + 1).split(QLatin1Char('&'), Qt::SkipEmptyParts);
        rest.truncate(question);
    }
    const QString parameter = encodeQueryComponent(key) + QLatin1Char('=') + encodeQueryComponent(value);
    bool replaced = false;
    for (QString &existing : parameters) {
        if (decodedName(existing) == key) {
            // The first match takes the new value; later ones are emptied and removed after the
            // loop. Setting q to 5 turns "a=1&q=2&q=3" into "a=1&q=5".
            existing = replaced ? QString() : parameter;
            replaced = true;
        }
    }
    parameters.removeAll(QString());
    if (!replaced)
        parameters.append(parameter);
    return rest + QLatin1Char('?') + parameters.join(QLatin1Char('&')) + fragment;
}

QString webAddressWithPrompt(const AiEngine &engine, const QString &text)
{
    return withKey(engine.webUrl, engine.webQueryKey, text);
}

std::optional<QString> appLinkAddress(const AiEngine &engine, const QString &text)
{
    // An empty appUrl means no link at all, while a link without a query key is returned
    // unchanged.
    if (engine.appUrl.isEmpty())
        return std::nullopt;
    return withKey(engine.appUrl, engine.appQueryKey, text);
}

} // namespace send
