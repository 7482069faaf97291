#pragma once
// A text held in one byte per character when every character of it is
// Latin-1 (most prompts are), else as UTF-16: a library's bodies take about
// half the memory a QString of each would. Shared like QString: copies of
// one text hold one buffer. A null text (QString()) stays null, apart from
// an empty one.

#include <QByteArray>
#include <QHashFunctions>
#include <QString>
#include <QStringView>

class CompactText {
public:
    CompactText() = default;
    CompactText(const QString &text);
    CompactText(const char *utf8) : CompactText(QString::fromUtf8(utf8)) {}

    QString toString() const;
    operator QString() const { return toString(); }

    bool isNull() const { return m_bytes.isNull(); }
    bool isEmpty() const { return m_bytes.isEmpty(); }
    // In characters (UTF-16 code units), as QString::size().
    qsizetype size() const { return isWide() ? (m_bytes.size() - kWideMark) / 2 : m_bytes.size(); }
    // The bytes held (for tests of the form kept).
    qsizetype heldBytes() const { return m_bytes.size(); }

    // The text lower-cased (as QString::toLower), kept compact in turn: a Latin-1 text is lowered byte by
    // byte, without a UTF-16 copy.
    CompactText toLower() const;
    // Whether the text holds needle, character for character.
    bool contains(const CompactText &needle) const;

    friend bool operator==(const CompactText &a, const CompactText &b) { return a.m_bytes == b.m_bytes; }
    friend bool operator==(const CompactText &a, const QString &b) { return a.equals(b); }
    friend bool operator==(const CompactText &a, const char *utf8) { return a.equals(QString::fromUtf8(utf8)); }
    friend size_t qHash(const CompactText &t, size_t seed = 0) { return qHash(t.m_bytes, seed); }

private:
    // A UTF-16 text is kept behind two zero bytes (no Latin-1 text kept as such begins with U+0000), so
    // that its characters stand aligned.
    static constexpr qsizetype kWideMark = 2;
    bool isWide() const { return m_bytes.size() >= kWideMark && m_bytes.at(0) == '\0' && m_bytes.at(1) == '\0'; }
    bool equals(const QString &text) const;
    QStringView wide() const
    {
        return QStringView(reinterpret_cast<const QChar *>(m_bytes.constData() + kWideMark), size());
    }

    QByteArray m_bytes;
};
