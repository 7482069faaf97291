#pragma once
// A parsed prompt body: its segments, literal text and fields, in body
// order. The parse keeps one flat array of segment records, each a kind and
// offsets into the body (the text, and for a field its name, arguments,
// options and default), and no string or object per field: a field's
// typed settings and its controller are made the first time somebody asks
// for that field, so a body that is parsed and never shown as a form (a
// prefetched neighbour, a listing of field names) pays only for the scan.
//
// Copies share the parse and its fields, as the list of shared fields they
// replace did. One thread at a time: the fields are made on demand.

#include "templates/templatefield.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

namespace templates {

// One element of a parsed body, handed out by value: literal text with its
// escaped brackets resolved, or the field.
struct TemplateSegment {
    static TemplateSegment literal(QString text) { return { std::move(text), nullptr }; }
    static TemplateSegment field(TemplateFieldPtr f) { return { QString(), std::move(f) }; }

    bool isField() const { return fieldPtr != nullptr; }

    QString text;              // literal segments
    TemplateFieldPtr fieldPtr; // field segments
};

// Offsets into the body.
struct TextSpan {
    qsizetype start = 0;
    qsizetype size = 0;

    QStringView in(const QString &body) const { return QStringView(body).mid(start, size); }
};

struct SegmentRecord {
    enum Mark : std::uint8_t { kBlock = 1, kInline = 2, kOptional = 4 };

    // A literal: its raw text. A field: the whole placeholder, brackets included.
    TextSpan text;
    bool isField = false;
    // Literal: holds a backslash, so escaped brackets are resolved when read.
    bool hasBackslash = false;
    // Field: the placeholder stands alone on its line.
    bool ownLine = false;
    // Field: the "!" mark (no name).
    bool nameless = false;
    // Field: the type word was textarea (a text field on rows of its own).
    bool textarea = false;
    std::uint8_t marks = 0;
    TemplateFieldType kind = TemplateFieldType::Text;
    // Field: the raw name (before its escapes are resolved), the argument
    // text inside the type word's parentheses, the raw options text after
    // the type's ":" (choice and multiselect fields), and the default after
    // "::".
    TextSpan name;
    TextSpan arguments;
    TextSpan options;
    TextSpan defaultText;
};

// What a list of a body's fields shows without building them.
struct FieldSummary {
    QString name;
    TemplateFieldType kind = TemplateFieldType::Text;
    bool optional = false;
};

class TemplateSegments;
namespace parser {
TemplateSegments parseTemplateSegments(const QString &body);
}

class TemplateSegments {
public:
    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = TemplateSegment;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = TemplateSegment;

        const_iterator() = default;
        const_iterator(const TemplateSegments *segments, qsizetype index) : m_segments(segments), m_index(index) {}
        TemplateSegment operator*() const { return m_segments->at(m_index); }
        const_iterator &operator++()
        {
            ++m_index;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_index;
            return before;
        }
        friend bool operator==(const const_iterator &a, const const_iterator &b) { return a.m_index == b.m_index; }

    private:
        const TemplateSegments *m_segments = nullptr;
        qsizetype m_index = 0;
    };
    using iterator = const_iterator;

    TemplateSegments() = default;

    qsizetype size() const { return d ? qsizetype(d->records.size()) : 0; }
    bool isEmpty() const { return size() == 0; }
    TemplateSegment at(qsizetype i) const;
    TemplateSegment operator[](qsizetype i) const { return at(i); }
    TemplateSegment first() const { return at(0); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    // The same for every copy of one parse, different for another parse.
    const void *constData() const { return d.get(); }

    // The records themselves, for readers that walk the body without
    // making fields (the fill-in's literal text, listings).
    const QString &body() const;
    const SegmentRecord &record(qsizetype i) const { return d->records[std::size_t(i)]; }
    bool isField(qsizetype i) const { return record(i).isField; }
    // A literal's raw text, escapes unresolved.
    QStringView rawText(qsizetype i) const { return record(i).text.in(d->body); }
    // A literal's text with its escaped brackets resolved.
    QString literalText(qsizetype i) const;
    // Appends a literal's text, escaped brackets resolved, from the given
    // offset into its raw text on.
    void appendLiteralText(QString &out, qsizetype i, qsizetype from = 0) const;
    // A field segment's field, made on first ask; the same object after that.
    const TemplateFieldPtr &field(qsizetype i) const;

    qsizetype fieldCount() const;
    // Each field's name (its label) and kind, in body order, without making
    // any field.
    QList<FieldSummary> fieldSummaries() const;

private:
    friend TemplateSegments parser::parseTemplateSegments(const QString &body);
    TemplateSegments(QString body, std::vector<SegmentRecord> records);

    struct Data {
        QString body;
        std::vector<SegmentRecord> records;
        mutable std::vector<TemplateFieldPtr> fields; // by record, made on demand
    };
    std::shared_ptr<Data> d;
};

using TemplateFields = QList<TemplateFieldPtr>;

} // namespace templates
