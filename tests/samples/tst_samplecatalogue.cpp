/*
 * Checks the sample catalogue from outside: the size and order of its categories, the uniqueness
 * of its ids, the number of bracketed fields in each English prompt, and how the lookups treat ids
 * that are nearly right. Expected field counts stand in a table, and the test measures each prompt
 * in the index against its row. All tests depend on the application language held by the
 * translation registry, and the earlier ones expect English texts. The language test runs last,
 * switches to German, and goes back to English at its end.
 */
#include "i18n/translationregistry.h"
#include "samples/samplecatalogue.h"

#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

struct FieldCount {
    // Id without the "sample:" prefix, which bodiesHoldTheirFields puts in front before it looks
    // the prompt up.
    const char *item;
    int fields;
};

// The number of template fields of each English body, bare placeholders included.
constexpr FieldCount kFieldCounts[] = {
    {"writing.quick_proofread", 1}, {"writing.tone_adjustment", 2}, {"writing.structured_expansion", 3},
    {"writing.persuasive_rewrite", 3}, {"writing.executive_summary", 4}, {"writing.advanced_style_transfer", 6},
    {"translation.quick_translate", 2}, {"translation.contextual_translation", 3},
    {"translation.localized_content", 5}, {"translation.bilingual_comparison", 4},
    {"translation.multi_language_campaign", 5}, {"translation.technical_doc_translation", 7},
    {"social.quick_caption", 3}, {"social.hashtag_strategy", 2}, {"social.thread_creator", 4},
    {"social.content_repurposing", 3}, {"social.viral_campaign", 6}, {"social.community_engagement", 6},
    {"learning.concept_explainer", 1}, {"learning.study_guide", 3}, {"learning.practice_questions", 4},
    {"learning.learning_path", 5}, {"learning.tutor_session", 5}, {"learning.comprehensive_curriculum", 9},
    {"email.quick_reply", 1}, {"email.meeting_request", 3}, {"email.follow_up_sequence", 4},
    {"email.sales_outreach", 4}, {"email.professional_announcement", 5}, {"email.negotiation_email", 5},
    {"ideas.quick_brainstorm", 2}, {"ideas.problem_solver", 3}, {"ideas.content_calendar", 4},
    {"ideas.product_ideation", 4}, {"ideas.business_model", 6}, {"ideas.innovation_workshop", 7},
    {"coding.explain_code", 1}, {"coding.bug_finder", 2}, {"coding.unit_test_generator", 3},
    {"coding.code_refactoring", 3}, {"coding.api_integration", 6}, {"coding.architecture_design", 6},
    {"image_gen.simple_scene", 1}, {"image_gen.style_transfer", 2}, {"image_gen.character_design", 4},
    {"image_gen.product_visualization", 4}, {"image_gen.environment_concept", 6},
    {"image_gen.advanced_composition", 9}, {"video_gen.simple_clip", 1}, {"video_gen.motion_description", 3},
    {"video_gen.scene_transition", 4}, {"video_gen.product_demo", 6}, {"video_gen.narrative_sequence", 6},
    {"video_gen.cinematic_production", 9}, {"fitness.quick_workout", 3}, {"fitness.meal_plan", 3},
    {"fitness.weekly_program", 4}, {"fitness.nutrition_analysis", 4}, {"fitness.custom_training_plan", 6},
    {"fitness.comprehensive_lifestyle_plan", 10}, {"productivity.task_breakdown", 1},
    {"productivity.decision_helper", 2}, {"productivity.weekly_planner", 3},
    {"productivity.process_optimization", 3}, {"productivity.goal_setting_framework", 5},
    {"productivity.life_dashboard", 8}, {"research.quick_research", 1}, {"research.source_evaluation", 2},
    {"research.comparative_analysis", 2}, {"research.literature_review", 4}, {"research.data_interpretation",
    5}, {"research.comprehensive_research_plan", 9}
};

// Counts innermost bracket pairs, since the pattern allows no bracket inside a match: "[a [b] c]"
// gives 1 for "[b]", an empty "[]" gives 1, and a "[" that is never closed gives 0.
int placeholderCount(const QString &body)
{
    static const QRegularExpression placeholder(u"\\[[^\\[\\]]*\\]"_qs);
    int count = 0;
    // The step must call next(), because hasNext() does not advance the iterator and the loop
    // would not end.
    for (auto it = placeholder.globalMatch(body); it.hasNext(); it.next())
        ++count;
    return count;
}

} // namespace

class TestSampleCatalogue final : public QObject {
    Q_OBJECT

private slots:
    void shapeOfTheCatalogue()
    {
        const QList<SampleCategory> library = buildSampleLibrary();
        QCOMPARE(library.size(), 12);
        // First and last ids pin the order of the list, which a count alone would not notice.
        QCOMPARE(library.first().id, u"sample:writing"_qs);
        QCOMPARE(library.first().icon, 0xF03EA);
        QCOMPARE(library.first().color, 0x2196F3);
        QCOMPARE(library.last().id, u"sample:research"_qs);
        QSet<QString> ids;
        for (const SampleCategory &category : library) {
            QCOMPARE(category.items.size(), 6);
            QVERIFY(!category.name.isEmpty());
            // Colours are plain RGB with the top byte clear; an alpha value such as 0xFF2196F3
            // would fail here.
            QCOMPARE(category.color & 0xFF000000, 0);
            for (const SampleItem &item : category.items) {
                // The dot matters: it makes "sample:writing.quick_proofread" belong to
                // "sample:writing", and keeps a category from claiming the items of another whose
                // name merely begins the same way.
                QVERIFY(item.id.startsWith(category.id + u'.'));
                QVERIFY(!item.title.isEmpty());
                QVERIFY(!item.prompt.isEmpty());
                ids.insert(item.id);
            }
        }
        // 12 categories of 6 items make 72. The set drops duplicates, so two items with one id
        // would leave 71 here, and likewise fewer entries in the index.
        QCOMPARE(ids.size(), 72);
        QCOMPARE(buildSamplePromptIndex().size(), 72);
        QCOMPARE(buildSampleCategoryIndex().size(), 12);
    }

    void englishTexts()
    {
        const QHash<QString, SampleItem> index = buildSamplePromptIndex();
        QCOMPARE(index.value(u"sample:learning.tutor_session"_qs).title, u"Interactive Tutor"_qs);
        QCOMPARE(index.value(u"sample:image_gen.style_transfer"_qs).title, u"Style Transfer"_qs);
        QCOMPARE(sampleCategoryById(u"sample:email"_qs)->name, u"Email"_qs);
        QCOMPARE(sampleCategoryById(u"sample:image_gen"_qs)->name, u"Images"_qs);
    }

    void bodiesHoldTheirFields()
    {
        const QHash<QString, SampleItem> index = buildSamplePromptIndex();
        int total = 0;
        for (const FieldCount &expected : kFieldCounts) {
            // The table holds Latin-1 literals, so "writing.tone_adjustment" becomes the full id
            // "sample:writing.tone_adjustment".
            const QString id = u"sample:"_qs + QLatin1String(expected.item);
            // Checked first because value() on a missing key returns a default item, and the
            // failure would then look like a wrong field count instead of a missing id.
            QVERIFY2(index.contains(id), qPrintable(id));
            QCOMPARE(placeholderCount(index.value(id).prompt), expected.fields);
            total += expected.fields;
        }
        // The sum guards the table itself: a row lost from it would go unnoticed in the loop, but
        // would lower this total.
        QCOMPARE(total, 295);
    }

    void lookups()
    {
        // isSampleId accepts the bare prefix, while a category lookup needs an id that really
        // exists. Callers cannot take the first as proof of the second.
        QVERIFY(isSampleId(u"sample:"_qs));
        QVERIFY(!sampleCategoryById(u"sample:"_qs));
        // Ids are compared with case, and further down a trailing blank is enough to make one
        // unknown.
        QVERIFY(!isSampleId(u"Sample:writing"_qs));
        QVERIFY(!isSampleCategoryId(u"Sample:writing"_qs));
        QVERIFY(!sampleCategoryById(u"sample:writing.quick_proofread"_qs));
        QVERIFY(isSampleCategoryId(u"sample:research"_qs));
        QVERIFY(!isSampleCategoryId(u"sample:research "_qs));
        QVERIFY(isSamplePromptId(u"sample:writing.quick_proofread"_qs));
        QVERIFY(!isSamplePromptId(u"sample:writing"_qs));
        // Both halves exist in the catalogue, but quick_translate belongs to translation, so the
        // whole id has to match.
        QVERIFY(!isSamplePromptId(u"sample:writing.quick_translate"_qs));
        // A catalogue category gives 0 in place of the number passed in; an id from elsewhere,
        // such as the UUID below, keeps its own number.
        QCOMPARE(storedSampleNumber(u"sample:email"_qs, 0xFF9800), 0);
        QCOMPARE(storedSampleNumber(u"1b4e28ba-2fa1-11d2-883f-0016d3cca427"_qs, 7), 7);
        QCOMPARE(storedSampleCategoryName(u"sample:research"_qs, u"Mine"_qs), QString(u""_qs));
        // An item id and an unknown id with the sample prefix both keep the name passed in, so the
        // prefix alone does not decide.
        QCOMPARE(storedSampleCategoryName(u"sample:writing.quick_proofread"_qs, u"Mine"_qs), u"Mine"_qs);
        QCOMPARE(storedSampleCategoryName(u"sample:unknown"_qs, u"Mine"_qs), u"Mine"_qs);
    }

    void followsTheInterfaceLanguage()
    {
        const QList<SampleCategory> english = buildSampleLibrary();
        // The switch is asynchronous, so the test waits for it; a library built too early could
        // still hold English texts.
        QCoro::waitFor(TranslationRegistry::instance().setAppLocale(AppLocale::de));
        const QList<SampleCategory> german = buildSampleLibrary();
        QCOMPARE(german.size(), english.size());
        for (qsizetype i = 0; i < german.size(); ++i) {
            // Ids and icons must not depend on the language, and the order must stay the same, as
            // the lists are compared by position.
            QCOMPARE(german[i].id, english[i].id);
            QCOMPARE(german[i].icon, english[i].icon);
        }
        QCOMPARE(sampleCategoryById(u"sample:email"_qs)->name, u"E-Mail"_qs);
        const QHash<QString, SampleItem> index = buildSamplePromptIndex();
        QVERIFY(index.value(u"sample:translation.localized_content"_qs).prompt.startsWith(u"Lokalisiere"_qs));
        QCOMPARE(index.value(u"sample:coding.bug_finder"_qs).title, u"Fehlersuche"_qs);
        // The registry is one shared instance, so the language outlives this test unless it is set
        // back.
        QCoro::waitFor(TranslationRegistry::instance().setAppLocale(AppLocale::en));
    }
};

// Runs without a GUI application, so the test needs no display.
QTEST_GUILESS_MAIN(TestSampleCatalogue)
#include "tst_samplecatalogue.moc"
