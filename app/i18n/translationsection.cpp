/*
 * Reads one locale's texts from slot arrays and grows the tree below it on demand. text() picks
 * the locale's own text or the English one, format() then fills in arguments, and plural() first
 * chooses among six forms by a cardinal rule. childAt() builds a subsection through
 * makeTextSection and keeps it in m_children; childSection() goes through childAt(), so finding a
 * subsection by name builds it too.
 */
#include "translationsection.h"

#include "i18n/cardinalrule.h"
#include "i18n/translationroot.h"

#include <algorithm>

namespace {
const LocaleTextTable &englishTable() { return localeTextTable(AppLocale::en); }
} // namespace

TranslationSection::TranslationSection(const TranslationRoot &root, const LocaleTextTable &table, int sectionId)
    : m_root(&root), m_table(&table), m_sectionId(sectionId), m_texts(table.section(sectionId)),
      m_english(englishTable().section(sectionId))
{
    // Sized once here and not resized later; a null pointer marks a child that is not built yet.
    m_children.resize(size_t(textSectionSchema(sectionId).childCount));
    // The root passes itself while it is still being constructed; only sections below it are counted.
    if (static_cast<const void *>(&root) != static_cast<const void *>(this))
        root.noteSectionBuilt();
}

TranslationSection::~TranslationSection() = default;

const TranslationSection &TranslationSection::childAt(int index) const
{
    std::unique_ptr<TranslationSection> &slot = m_children[size_t(index)];
    if (!slot) {
        const int childId = textSectionSchema(m_sectionId).childSectionIds[index];
        // The child gets the same root and table, so the whole tree reads one locale and one set
        // of metadata.
        slot = makeTextSection(childId, *m_root, *m_table);
    }
    return *slot;
}

bool TranslationSection::isChildBuilt(int index) const { return m_children[size_t(index)] != nullptr; }

const TranslationSection *TranslationSection::childSection(QStringView name) const
{
    const TextSectionSchema &schema = textSectionSchema(m_sectionId);
    for (int i = 0; i < schema.childCount; ++i) {
        if (name == QLatin1String(schema.childNames[i]))
            return &childAt(i);
    }
    return nullptr;
}

QString TranslationSection::textNamed(QStringView name) const
{
    const TextSectionSchema &schema = textSectionSchema(m_sectionId);
    for (int i = 0; i < schema.keyCount; ++i) {
        // Plural keys are passed over: their slot is only the first of six forms, and choosing one
        // needs a count.
        if (!schema.keys[i].plural && name == QLatin1String(schema.keys[i].name))
            return text(schema.keys[i].slot);
    }
    return QString();
}

QString TranslationSection::text(int slot) const
{
    // Null, not empty, means untranslated: an empty string in the table is returned as it is.
    if (m_texts && !m_texts[slot].isNull())
        return m_texts[slot];
    return m_english[slot];
}

QString TranslationSection::format(int slot, std::initializer_list<TextArg> args) const
{
    return substituteTextArgs(text(slot), std::span<const TextArg>(args.begin(), args.size()));
}

QString TranslationSection::plural(int slot, int n, std::initializer_list<TextArg> args) const
{
    // The six forms are taken as a block. One non-null form is enough to use the locale's own set;
    // English forms are not mixed in, since they are written for another language's rule.
    bool translated = false;
    for (int form = 0; m_texts && form < kPluralFormCount; ++form)
        translated = translated || !m_texts[slot + form].isNull();
    const QString *forms = translated ? m_texts + slot : m_english + slot;
    // A rule given to the root wins; otherwise a translated text follows its language and an English text
    // inherited by another locale keeps the English rule.
    const std::optional<CardinalRule> &given = m_root->metadata().cardinalRule;
    const CardinalRule rule = given ? *given
                              : translated ? builtInCardinalRule(pluralLanguageCode(m_root->locale()))
                                           : builtInCardinalRule(u"en");
    const QString chosen = selectPluralForm(rule, n, forms);
    // The count goes last so that it never shadows a caller's argument.
    std::vector<TextArg> all(args);
    all.push_back({u"n", QString::number(n)});
    return substituteTextArgs(chosen, all);
}

QString substituteTextArgs(const QString &text, std::span<const TextArg> args)
{
    if (args.empty() || !text.contains(u'{'))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'{') {
            const qsizetype close = text.indexOf(u'}', i + 1);
            // Without a closing brace indexOf gives -1, and the opening brace is copied as
            // ordinary text.
            if (close > i) {
                const QStringView name = QStringView(text).mid(i + 1, close - i - 1);
                const auto arg =
                    std::find_if(args.begin(), args.end(), [&](const TextArg &a) { return a.name == name; });
                if (arg != args.end()) {
                    out += arg->value;
                    i = close;
                    continue;
                }
            }
        }
        // An unknown name copies only its opening brace, and the scan goes on right behind it: "{x
        // {n}" with n = 3 gives "{x 3".
        out += text[i];
    }
    return out;
}
