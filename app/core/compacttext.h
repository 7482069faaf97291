#pragma once
// A text held in one byte per character when every character of it is
// Latin-1 (most prompts are), else as UTF-16: a library's bodies take about
// half the memory a QString of each would. Shared like QString: copies of
// one text hold one buffer. A null text (QString()) stays null, apart from
// an empty one.
//
// A text can also be kept elsewhere (a body in the database a list was read
// from): it then holds only its key (a hash of it and its length) and its
// place, and is read from its source when its characters are asked for.
// Two texts are equal when their characters are, whichever way each is kept:
// a kept-elsewhere one compares by its key.

#include <QByteArray>
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringView>

#include <memory>

// Where texts kept elsewhere are read from.
class CompactTextSource {
public:
    virtual ~CompactTextSource() = default;
    // The texts of the places, in their order; a null text for one that is gone. Called from any thread.
    virtual QList<QString> read(const QList<QByteArray> &places) = 0;
};

class CompactText {
public:
    CompactText() = default;
    CompactText(const QString &text);
    CompactText(const char *utf8) : CompactText(QString::fromUtf8(utf8)) {}

    // The key of a text kept elsewhere: a hash of its UTF-8 form (the same within one run of the app only) and its
    // length in UTF-16 code units.
    struct Key {
        quint64 hash = 0;
        quint32 size = 0;
        friend bool operator==(const Key &, const Key &) = default;
    };
    static Key keyOfUtf8(QByteArrayView utf8);
    // The reference a source gives for one of its texts: the text's key and the source's number, in the bytes
    // that the SQL function text_ref returns.
    static constexpr qsizetype kReferenceBytes = 16;
    static QByteArray referenceBytes(const Key &key, quint32 source);
    // A text kept in the source of reference (kReferenceBytes as above) at place; a null text for a
    // reference of another length.
    static CompactText keptElsewhere(QByteArrayView reference, QByteArrayView place);

    // Sources by number, for the texts kept in them. A text whose source was removed reads as null.
    static quint32 addSource(std::shared_ptr<CompactTextSource> source);
    static void removeSource(quint32 number);
    // Reads every text of texts that is kept elsewhere, with one read of each source, and holds it in place.
    static void readEach(QList<CompactText> &texts);

    // Null for a text kept elsewhere that can no longer be read (its source removed, its row gone).
    QString toString() const;
    operator QString() const { return toString(); }
    // The text to write or send on: as toString(), but a text kept elsewhere that can no longer be read throws
    // AppException rather than stand as a null one.
    QString toWrittenString() const;

    bool isNull() const { return m_bytes.isNull(); }
    bool isEmpty() const { return size() == 0; }
    bool isKeptElsewhere() const { return hasMark(kElsewhereMark); }
    // In characters (UTF-16 code units), as QString::size().
    qsizetype size() const;
    // The bytes held (for tests of the form kept).
    qsizetype heldBytes() const { return m_bytes.size(); }
    Key key() const;

    // The text lower-cased (as QString::toLower), kept compact in turn: a Latin-1 text is lowered byte by
    // byte, without a UTF-16 copy. A text kept elsewhere is read first.
    CompactText toLower() const;
    // Whether the text holds needle, character for character.
    bool contains(const CompactText &needle) const;

    friend bool operator==(const CompactText &a, const CompactText &b)
    {
        if (!a.isKeptElsewhere() && !b.isKeptElsewhere())
            return a.m_bytes == b.m_bytes;
        return a.isNull() == b.isNull() && a.key() == b.key();
    }
    friend bool operator==(const CompactText &a, const QString &b) { return a.equals(b); }
    friend bool operator==(const CompactText &a, const char *utf8) { return a.equals(QString::fromUtf8(utf8)); }
    friend size_t qHash(const CompactText &t, size_t seed = 0) { return qHash(t.key().hash, seed); }

private:
    // A UTF-16 text is kept behind two zero bytes (no Latin-1 text kept as such begins with U+0000), so
    // that its characters stand aligned. A text kept elsewhere is a zero and a one byte, the reference, then
    // the place.
    static constexpr qsizetype kWideMark = 2;
    static constexpr char kWideMarkSecond = '\0';
    static constexpr char kElsewhereMark = '\1';
    bool hasMark(char second) const
    {
        return m_bytes.size() >= kWideMark && m_bytes.at(0) == '\0' && m_bytes.at(1) == second;
    }
    bool isWide() const { return hasMark(kWideMarkSecond); }
    // The text itself, read from its source when it is kept elsewhere.
    CompactText held() const;
    bool equals(const QString &text) const;
    QStringView wide() const
    {
        return QStringView(reinterpret_cast<const QChar *>(m_bytes.constData() + kWideMark),
                           (m_bytes.size() - kWideMark) / 2);
    }

    QByteArray m_bytes;
};
