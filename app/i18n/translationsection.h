#pragma once
// One section of a locale's translation tree. A section answers its texts from its locale's table, falling back
// to English text by text, and builds each of its subsections on first read and keeps it. The generated classes
// of texts.h derive from it and add one typed accessor per text and per subsection.

#include "i18n/textschema.h"

#include <QString>
#include <QStringView>

#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

class TranslationRoot;

struct TextArg {
    QStringView name;
    QString value;
};

class TranslationSection {
public:
    TranslationSection(const TranslationRoot &root, const LocaleTextTable &table, int sectionId);
    virtual ~TranslationSection();
    TranslationSection(const TranslationSection &) = delete;
    TranslationSection &operator=(const TranslationSection &) = delete;

    int sectionId() const { return m_sectionId; }
    const TranslationRoot &root() const { return *m_root; }

    // Look-ups by catalogue name, for code that walks the tree (the sample catalogue): nullptr or a null QString
    // when there is no such subsection or plain text.
    const TranslationSection *childSection(QStringView name) const;
    QString textNamed(QStringView name) const;
    // The subsection at a child index, built on first read.
    const TranslationSection &childAt(int index) const;
    // Whether the subsection at a child index has been built.
    bool isChildBuilt(int index) const;
    // The text in a slot as the catalogue writes it, its parameters unfilled: QML fills them itself.
    QString textAt(int slot) const { return text(slot); }

protected:
    template <class T> const T &child(int index) const { return static_cast<const T &>(childAt(index)); }

    QString text(int slot) const;
    QString format(int slot, std::initializer_list<TextArg> args) const;
    QString plural(int slot, int n, std::initializer_list<TextArg> args) const;

private:
    const TranslationRoot *m_root;
    const LocaleTextTable *m_table;
    int m_sectionId;
    const QString *m_texts;   // this locale's slots, or nullptr
    const QString *m_english; // English slots
    mutable std::vector<std::unique_ptr<TranslationSection>> m_children;
};

// Replaces every {name} of text by its value in one pass; values are inserted as they are, and a {name} that has
// no value stays.
QString substituteTextArgs(const QString &text, std::span<const TextArg> args);
