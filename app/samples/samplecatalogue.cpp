/*
 * Joins a fixed table of category and item keys with the texts of a translation tree.
 * buildSampleLibrary does the joining, and both indexes and sampleCategoryById start from a fresh
 * library. The id tests and the storedSample functions read the key table alone, so they need no
 * translations and give the same answer in every language.
 */
#include "samplecatalogue.h"

#include "i18n/translationregistry.h"

#include <array>

namespace {

constexpr int kItemsPerCategory = 6;

// One row of the table. The array's fixed size makes a seventh item a compile error, but a row
// with fewer than six would still compile and end in null pointers, which camelCase would then
// read through.
struct CategorySource {
    const char *group;
    int icon;
    int color;
    std::array<const char *, kItemsPerCategory> items;
};

// Each key serves twice: as written it becomes part of the id, and in camelCase it names the
// translation section. Renaming one therefore changes the id and the text look-up together. The
// rows' order is the order of the library and of the category index.
constexpr std::array<CategorySource, 12> kCategories = {{
    {"writing", 0xF03EA, 0x2196F3,
     {"quick_proofread", "tone_adjustment", "structured_expansion", "persuasive_rewrite", "executive_summary",
      "advanced_style_transfer"}},
    {"translation", 0xF059F, 0x00BCD4,
     {"quick_translate", "contextual_translation", "localized_content", "bilingual_comparison",
      "multi_language_campaign", "technical_doc_translation"}},
    {"social", 0xF0497, 0x9C27B0,
     {"quick_caption", "hashtag_strategy", "thread_creator", "content_repurposing", "viral_campaign",
      "community_engagement"}},
    {"learning", 0xF0474, 0xFF5722,
     {"concept_explainer", "study_guide", "practice_questions", "learning_path", "tutor_session",
      "comprehensive_curriculum"}},
    {"email", 0xF01EE, 0xFF9800,
     {"quick_reply", "meeting_request", "follow_up_sequence", "sales_outreach", "professional_announcement",
      "negotiation_email"}},
    {"ideas", 0xF0335, 0xFFEB3B,
     {"quick_brainstorm", "problem_solver", "content_calendar", "product_ideation", "business_model",
      "innovation_workshop"}},
    {"coding", 0xF0169, 0x4CAF50,
     {"explain_code", "bug_finder", "unit_test_generator", "code_refactoring", "api_integration",
      "architecture_design"}},
    {"image_gen", 0xF024A, 0xE91E63,
     {"simple_scene", "style_transfer", "character_design", "product_visualization", "environment_concept",
      "advanced_composition"}},
    {"video_gen", 0xF0381, 0xF44336,
     {"simple_clip", "motion_description", "scene_transition", "product_demo", "narrative_sequence",
      "cinematic_production"}},
    {"fitness", 0xF0538, 0x8BC34A,
     {"quick_workout", "meal_plan", "weekly_program", "nutrition_analysis", "custom_training_plan",
      "comprehensive_lifestyle_plan"}},
    {"productivity", 0xF0128, 0x607D8B,
     {"task_breakdown", "decision_helper", "weekly_planner", "process_optimization", "goal_setting_framework",
      "life_dashboard"}},
    {"research", 0xF00D6, 0x795548,
     {"quick_research", "source_evaluation", "comparative_analysis", "literature_review", "data_interpretation",
      "comprehensive_research_plan"}},
}};

// The catalogue's keys write the ids in lowerCamelCase: "image_gen" -> "imageGen".
QString camelCase(const char *snake)
{
    // An underscore is dropped and raises the next character: "follow_up_sequence" gives
    // "followUpSequence". Digits and letters after no underscore pass unchanged.
    QString out;
    bool upper = false;
    for (const char *c = snake; *c; ++c) {
        if (*c == '_') {
            upper = true;
            continue;
        }
        out += upper ? QChar(QLatin1Char(*c)).toUpper() : QChar(QLatin1Char(*c));
        upper = false;
    }
    return out;
}

QString text(const TranslationSection *section, QStringView key)
{
    // The tests check that every catalogue entry exists; a missing one would show as an empty text.
    return section ? section->textNamed(key) : QString();
}

} // namespace

QList<SampleCategory> buildSampleLibrary() { return buildSampleLibrary(currentTranslations()); }

QList<SampleCategory> buildSampleLibrary(const Translations &translations)
{
    const TranslationSection &samples = translations.samples();
    QList<SampleCategory> library;
    library.reserve(qsizetype(kCategories.size()));
    for (const CategorySource &source : kCategories) {
        const TranslationSection *group = samples.childSection(camelCase(source.group));
        SampleCategory category;
        category.id = QLatin1String(kSampleIdPrefix) + QLatin1String(source.group);
        category.name = text(group, u"name");
        category.icon = source.icon;
        category.color = source.color;
        for (const char *itemKey : source.items) {
            // Without a group section the item is null too, and text() turns both into empty
            // strings, so the library keeps its full number of entries with their ids, icons and
            // colours.
            const TranslationSection *item = group ? group->childSection(camelCase(itemKey)) : nullptr;
            // The id keeps the snake_case key: "sample:coding" and "bug_finder" give
            // "sample:coding.bug_finder", whose texts come from the sections "coding" and
            // "bugFinder".
            category.items.append(SampleItem{category.id + u'.' + QLatin1String(itemKey), text(item, u"title"),
                                             text(item, u"body")});
        }
        library.append(category);
    }
    return library;
}

QList<std::pair<QString, SampleCategory>> buildSampleCategoryIndex()
{
    QList<std::pair<QString, SampleCategory>> index;
    // The pair fills its first member before its second, so the id is copied out before the
    // category is moved away.
    for (SampleCategory &category : buildSampleLibrary())
        index.append({category.id, std::move(category)});
    return index;
}

QHash<QString, SampleItem> buildSamplePromptIndex()
{
    // The hash has no order of its own; a caller that shows the prompts in catalogue order has to
    // walk the library instead. The group in each id keeps equal item keys of two categories
    // apart.
    QHash<QString, SampleItem> index;
    for (const SampleCategory &category : buildSampleLibrary()) {
        for (const SampleItem &item : category.items)
            index.insert(item.id, item);
    }
    return index;
}

bool isSampleId(const QString &id) { return id.startsWith(QLatin1String(kSampleIdPrefix)); }

std::optional<SampleCategory> sampleCategoryById(const QString &id)
{
    // Answers foreign ids before the whole library is built, which the search below does on each
    // call.
    if (!isSampleId(id))
        return std::nullopt;
    for (auto &[categoryId, category] : buildSampleCategoryIndex()) {
        if (categoryId == id)
            return category;
    }
    return std::nullopt;
}

bool isSampleCategoryId(const QString &id)
{
    // Ids are fixed: no need to build the texts to answer.
    if (!isSampleId(id))
        return false;
    for (const CategorySource &source : kCategories) {
        // sizeof counts the closing zero byte, so 8 - 1 skips the 7 characters of "sample:". The
        // rest must equal a group exactly: "sample:coding" passes, "sample:coding.bug_finder" does
        // not.
        if (QStringView(id).mid(qsizetype(sizeof(kSampleIdPrefix) - 1)) == QLatin1String(source.group))
            return true;
    }
    return false;
}

bool isSamplePromptId(const QString &id)
{
    if (!isSampleId(id))
        return false;
    for (const CategorySource &source : kCategories) {
        // The dot belongs to the prefix, so a bare category id never matches, nor does a group
        // whose name merely begins like another's.
        const QString prefix = QLatin1String(kSampleIdPrefix) + QLatin1String(source.group) + u'.';
        if (!id.startsWith(prefix))
            continue;
        for (const char *item : source.items) {
            if (QStringView(id).mid(prefix.size()) == QLatin1String(item))
                return true;
        }
    }
    return false;
}

// Only an exact category id gives 0: a prompt's id, or an unknown id such as "sample:other", keeps
// the value passed in.
int storedSampleNumber(const QString &originId, int value) { return isSampleCategoryId(originId) ? 0 : value; }

QString storedSampleCategoryName(const QString &originId, const QString &name)
{
    return isSampleCategoryId(originId) ? QString(u""_qs) : name;
}

