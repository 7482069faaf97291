#pragma once
// The root of one locale's translation tree. Creating a root costs the root and its metadata: no section exists
// until it is first read. The root answers the metadata of its own locale; plural texts anywhere below it read
// the cardinal rule from there.

#include "core/applocale.h"
#include "i18n/cardinalrule.h"
#include "i18n/translationsection.h"

#include <QHash>
#include <QString>

#include <optional>

struct TranslationMetadata {
    AppLocale locale = AppLocale::en;
    // Text key to replacement text. Nothing supplies one today; it is carried for rebuilds (setCardinalRule).
    QHash<QString, QString> overrides;
    // When set, every plural text of the tree uses it instead of its language's rule.
    std::optional<CardinalRule> cardinalRule;
};

class TranslationRoot : public TranslationSection {
public:
    explicit TranslationRoot(AppLocale locale, std::optional<CardinalRule> cardinalRule = std::nullopt,
                             QHash<QString, QString> overrides = {});

    const TranslationMetadata &metadata() const { return m_metadata; }
    AppLocale locale() const { return m_metadata.locale; }
    // Sections built below this root so far (the root itself not counted).
    int builtSectionCount() const { return m_builtSections; }

private:
    friend class TranslationSection;
    void noteSectionBuilt() const;

    TranslationMetadata m_metadata;
    mutable int m_builtSections = 0;
};
