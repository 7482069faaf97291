#include "core/compacttext.h"

#include <QByteArrayView>
#include <QStringView>

#include <array>

CompactText::CompactText(const QString &text)
{
    if (text.isNull())
        return;
    const bool latin1 = QtPrivate::isLatin1(QStringView(text)) && !text.startsWith(QChar(u'\0'));
    if (latin1) {
        m_bytes = text.toLatin1();
        // An empty text is not a null one.
        if (m_bytes.isNull())
            m_bytes = QByteArray("", 0);
        return;
    }
    m_bytes.reserve(kWideMark + text.size() * 2);
    m_bytes.append(kWideMark, '\0');
    m_bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

QString CompactText::toString() const
{
    if (m_bytes.isNull())
        return {};
    if (isWide())
        return QString(reinterpret_cast<const QChar *>(m_bytes.constData() + kWideMark), size());
    if (m_bytes.isEmpty())
        return QStringLiteral("");
    return QString::fromLatin1(m_bytes);
}

bool CompactText::equals(const QString &text) const
{
    if (isWide())
        return QStringView(text) == wide();
    return QLatin1StringView(m_bytes) == text;
}

namespace {

// Each Latin-1 character's lower case, as QChar gives it: every one of them is Latin-1 again.
const std::array<char, 256> &latin1LowerCase()
{
    static const std::array<char, 256> table = [] {
        std::array<char, 256> t{};
        for (int c = 0; c < 256; ++c) {
            const char16_t lower = QChar(char16_t(c)).toLower().unicode();
            t[size_t(c)] = char(lower < 256 ? lower : c);
        }
        return t;
    }();
    return table;
}

} // namespace

CompactText CompactText::toLower() const
{
    if (isWide())
        return CompactText(wide().toString().toLower());
    CompactText out;
    out.m_bytes = m_bytes;
    const std::array<char, 256> &lower = latin1LowerCase();
    // Copied only once a character changes: a text already in lower case keeps sharing its bytes.
    for (qsizetype i = 0; i < m_bytes.size(); ++i) {
        const char c = m_bytes.at(i);
        const char l = lower[uchar(c)];
        if (l != c)
            out.m_bytes.data()[i] = l;
    }
    return out;
}

bool CompactText::contains(const CompactText &needle) const
{
    if (!isWide() && !needle.isWide())
        return QByteArrayView(m_bytes).contains(QByteArrayView(needle.m_bytes));
    if (isWide() && needle.isWide())
        return wide().contains(needle.wide());
    if (isWide())
        return wide().contains(QLatin1StringView(needle.m_bytes));
    // A wide needle holds a character beyond Latin-1 (or begins with U+0000, which a Latin-1 text can hold
    // further on).
    return QLatin1StringView(m_bytes).contains(needle.wide());
}
