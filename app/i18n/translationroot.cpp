/*
 * Starts a locale's tree: the base receives *this before m_metadata exists, so its constructor may
 * store that reference but not read metadata through it.
 */
#include "translationroot.h"

namespace {
constexpr int kRootSectionId = 0;
} // namespace

TranslationRoot::TranslationRoot(AppLocale locale, std::optional<CardinalRule> cardinalRule,
                                 QHash<QString, QString> overrides)
    : TranslationSection(*this, localeTextTable(locale), kRootSectionId),
      m_metadata{locale, std::move(overrides), cardinalRule}
{
}

void TranslationRoot::noteSectionBuilt() const { ++m_builtSections; }
