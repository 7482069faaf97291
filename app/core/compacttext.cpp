#include "core/compacttext.h"

#include <QStringView>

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
        return QStringView(text) == QStringView(reinterpret_cast<const QChar *>(m_bytes.constData() + kWideMark), size());
    return QLatin1StringView(m_bytes) == text;
}
