/*
 * Implements a text whose form is told from its own bytes, so most operations test for kept
 * elsewhere first, then for wide, and otherwise take the bytes as Latin-1. Texts kept elsewhere go
 * through one registry of numbered sources: held() looks among the texts read last, then calls
 * readEach(), which reads each source once for all its places. The registry's mutex guards the map
 * and the recent texts, and is released while a source reads.
 */
#include "core/compacttext.h"

#include "core/errors.h"

#include <QByteArrayView>
#include <QHash>
#include <QMutex>
#include <QStringView>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The reference's parts, after the two mark bytes.
constexpr qsizetype kHashAt = 2;
// The parts begin at bytes 2, 10, 14 and 18: eight bytes of hash, four of size, four of source
// number, then the place up to the end.
constexpr qsizetype kSizeAt = kHashAt + 8;
constexpr qsizetype kSourceAt = kSizeAt + 4;
constexpr qsizetype kPlaceAt = kSourceAt + 4;

// Copies the bytes out because these offsets need not be aligned for T. The caller must know that
// the array reaches that far.
template <class T>
T readAt(const QByteArray &bytes, qsizetype at)
{
    T value;
    std::memcpy(&value, bytes.constData() + at, sizeof value);
    return value;
}

// The sources, and the texts read last (a card asks for its body more than once as it is made).
struct Sources {
    QMutex mutex;
    QHash<quint32, std::shared_ptr<CompactTextSource>> byNumber;
    quint32 next = 1;
    static constexpr int kRecentTexts = 64;
    // A ring of texts by their full reference. An unused slot has an empty reference, which no
    // text kept elsewhere can match.
    std::array<std::pair<QByteArray, CompactText>, kRecentTexts> recent;
    int nextRecent = 0;

    static Sources &instance()
    {
        static Sources sources;
        return sources;
    }
    // The caller shares ownership, so a source removed during a read lives until that read is
    // over. An unknown number gives a null pointer.
    std::shared_ptr<CompactTextSource> find(quint32 number)
    {
        QMutexLocker lock(&mutex);
        return byNumber.value(number);
    }
};

} // namespace

CompactText::Key CompactText::keyOfUtf8(QByteArrayView utf8)
{
    Key key;
    // The seed stays fixed because keys made at different times are compared with each other.
    key.hash = qHashBits(utf8.data(), size_t(utf8.size()), 0);
    quint32 units = 0;
    // Each lead byte starts a character, and one of four bytes is two code units (without branches, so that
    // the loop runs a vector at a time over a long body).
    for (const char c : utf8) {
        const auto b = uchar(c);
        // "é" is C3 A9 and counts 1 + 0 = 1 unit; a character of the bytes F0 9F 98 80 counts 2 +
        // 0 + 0 + 0 = 2, its surrogate pair.
        units += quint32((b & 0xC0) != 0x80) + quint32(b >= 0xF0);
    }
    key.size = units;
    return key;
}

QByteArray CompactText::referenceBytes(const Key &key, quint32 source)
{
    QByteArray bytes(kReferenceBytes, Qt::Uninitialized);
    // Offsets here are two less than the constants above, since keptElsewhere() puts the two mark
    // bytes in front.
    std::memcpy(bytes.data(), &key.hash, 8);
    std::memcpy(bytes.data() + 8, &key.size, 4);
    std::memcpy(bytes.data() + 12, &source, 4);
    return bytes;
}

CompactText CompactText::keptElsewhere(QByteArrayView reference, QByteArrayView place)
{
    CompactText text;
    // Later reads use fixed offsets without a check of their own, so a reference of another length
    // must not get in.
    if (reference.size() != kReferenceBytes)
        return text;
    text.m_bytes.reserve(kPlaceAt + place.size());
    text.m_bytes.append('\0');
    text.m_bytes.append(kElsewhereMark);
    text.m_bytes.append(reference);
    text.m_bytes.append(place);
    return text;
}

quint32 CompactText::addSource(std::shared_ptr<CompactTextSource> source)
{
    Sources &sources = Sources::instance();
    QMutexLocker lock(&sources.mutex);
    const quint32 number = sources.next++;
    sources.byNumber.insert(number, std::move(source));
    return number;
}

void CompactText::removeSource(quint32 number)
{
    Sources &sources = Sources::instance();
    QMutexLocker lock(&sources.mutex);
    sources.byNumber.remove(number);
    // The slots are not sorted by source, so all are emptied; otherwise texts of the removed
    // source would still be answered from here.
    for (auto &entry : sources.recent)
        entry = {};
}

void CompactText::readEach(QList<CompactText> &texts)
{
    QHash<quint32, QList<qsizetype>> bySource;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (texts.at(i).isKeptElsewhere())
            bySource[readAt<quint32>(texts.at(i).m_bytes, kSourceAt)].append(i);
    }
    Sources &sources = Sources::instance();
    for (auto it = bySource.cbegin(); it != bySource.cend(); ++it) {
        const std::shared_ptr<CompactTextSource> source = sources.find(it.key());
        QList<QByteArray> places;
        places.reserve(it->size());
        // Places keep the order of the indexes: if texts 0 and 3 share a source, its answers 0 and
        // 1 go back to texts 0 and 3.
        for (const qsizetype i : *it)
            places.append(texts.at(i).m_bytes.mid(kPlaceAt));
        // A missing source gives an empty list, which the size test below treats like rows that
        // are gone.
        const QList<QString> read = source ? source->read(places) : QList<QString>();
        // A text that could not be read stays kept elsewhere: it reads as null, and a write of it refuses.
        for (qsizetype n = 0; n < it->size(); ++n) {
            if (n < read.size() && !read.at(n).isNull())
                texts[it->at(n)] = CompactText(read.at(n));
        }
    }
}

CompactText CompactText::held() const
{
    if (!isKeptElsewhere())
        return *this;
    Sources &sources = Sources::instance();
    {
        QMutexLocker lock(&sources.mutex);
        for (const auto &[reference, text] : sources.recent) {
            if (reference == m_bytes)
                return text;
        }
    }
    QList<CompactText> one{*this};
    readEach(one);
    // The result is thus never kept elsewhere. toString(), toLower() and contains() call
    // themselves on it and would not come to an end otherwise. The null text is remembered in the
    // ring like any other.
    if (one.constFirst().isKeptElsewhere())
        one.first() = CompactText();
    QMutexLocker lock(&sources.mutex);
    sources.recent[size_t(sources.nextRecent)] = {m_bytes, one.constFirst()};
    sources.nextRecent = (sources.nextRecent + 1) % Sources::kRecentTexts;
    return one.constFirst();
}

qsizetype CompactText::size() const
{
    // Answered from the reference, without reading the source.
    if (isKeptElsewhere())
        return readAt<quint32>(m_bytes, kSizeAt);
    return isWide() ? (m_bytes.size() - kWideMark) / 2 : m_bytes.size();
}

CompactText::Key CompactText::key() const
{
    if (isKeptElsewhere())
        return {readAt<quint64>(m_bytes, kHashAt), readAt<quint32>(m_bytes, kSizeAt)};
    if (isWide())
        return keyOfUtf8(wide().toUtf8());
    // An ASCII text is its own UTF-8 form.
    const bool ascii = std::all_of(m_bytes.cbegin(), m_bytes.cend(), [](char c) { return uchar(c) < 0x80; });
    // Latin-1 characters from 0x80 up take two bytes in UTF-8, so they are converted before
    // hashing. One text must have one key in whichever form it is kept, or equality and qHash()
    // would disagree between forms.
    return ascii ? keyOfUtf8(m_bytes) : keyOfUtf8(toString().toUtf8());
}

CompactText::CompactText(const QString &text)
{
    if (text.isNull())
        return;
    // A leading U+0000 forces the wide form: kept as Latin-1, a text beginning with U+0000 U+0001
    // would pass for one kept elsewhere.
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
    if (isKeptElsewhere())
        return held().toString();
    if (isWide())
        return QString(reinterpret_cast<const QChar *>(m_bytes.constData() + kWideMark), size());
    if (m_bytes.isEmpty())
        return QStringLiteral("");
    return QString::fromLatin1(m_bytes);
}

QString CompactText::toWrittenString() const
{
    QString text = toString();
    if (text.isNull() && isKeptElsewhere())
        throw AppException(QStringLiteral("A text kept in the database can no longer be read: its row is gone"),
                           QStringLiteral("StateError"));
    return text;
}

bool CompactText::equals(const QString &text) const
{
    // Compares hash and length without reading the source. Null is ruled out first because its key
    // is the same as that of an empty text.
    if (isKeptElsewhere())
        return !text.isNull() && key() == keyOfUtf8(text.toUtf8());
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
    if (isKeptElsewhere())
        return held().toLower();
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
    // held() gives back a text that is already here as it is, so both sides can go through it.
    if (isKeptElsewhere() || needle.isKeptElsewhere())
        return held().contains(needle.held());
    // One byte is one character on both sides, so a search of the bytes is a search of the
    // characters.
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
