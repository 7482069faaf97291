#pragma once
// The shape of the text catalogue and the per-locale text tables, both generated from assets/i18n/*.json by
// bw_i18n_gen. Section 0 is the root. A section's texts take consecutive slots: one for a plain or parameterised
// text, six (zero, one, two, few, many, other) for a plural text. A locale's table gives, per section, an array
// of its slots in which an untranslated slot is a null QString; a section the locale does not translate at all
// has no array. The arrays are function-local statics, so a locale's strings are set up on first use.

#include "core/applocale.h"

#include <QString>

#include <memory>

class TranslationRoot;
class TranslationSection;

struct TextKeySchema {
    const char *name;
    int slot;
    bool plural;
};

struct TextSectionSchema {
    const char *path; // "settings.themeMode"; "" for the root
    int slotCount;
    int childCount;
    const int *childSectionIds;
    const char *const *childNames;
    int keyCount;
    const TextKeySchema *keys;
};

struct LocaleTextTable {
    using SectionFn = const QString *(*)();
    const SectionFn *sections;

    // The slots of one section, or nullptr when the locale has no text in it.
    const QString *section(int sectionId) const
    {
        const SectionFn fn = sections[sectionId];
        return fn ? fn() : nullptr;
    }
};

inline constexpr int kPluralFormCount = 6;

int textSectionCount();
const TextSectionSchema &textSectionSchema(int sectionId);
std::unique_ptr<TranslationSection> makeTextSection(int sectionId, const TranslationRoot &root,
                                                    const LocaleTextTable &table);
const LocaleTextTable &localeTextTable(AppLocale locale);
