/*
 * Holds the sample catalogue and the set of ticked category ids for a page, and copies the ticked
 * categories into the library on request. The ticks are kept as ids apart from the catalogue, so
 * the catalogue can be rebuilt in another language without touching them. addSelectedSamples does
 * the copying as a coroutine: it sets busy, may ask a question, runs insertSampleCategories and
 * reports the counts. The page may close during each wait, so the model is looked at again through
 * a guarded pointer after every one.
 */
#include "samplelibrarymodel.h"

#include "core/coro.h"
#include "data/categoriesprovider.h"
#include "data/promptsprovider.h"
#include "i18n/translationregistry.h"
#include "library/sampleinsertion.h"
#include "settings/settingsnotifier.h"
#include "shell/appcontext.h"
#include "shell/dialogs.h"
#include "shell/messagebars.h"
#include "shell/providers.h"
#include "shell/servicecontainer.h"

#include <QPointer>

SampleLibraryModel::SampleLibraryModel(QObject *parent) : QObject(parent), m_catalogue(buildSampleLibrary())
{
    ServiceContainer &container = AppContext::container();
    m_categories = container.read(categoriesProvider);
    m_prompts = container.read(promptsProvider);
    m_settings = container.read(settingsProvider);
    // The second bound covers a catalogue with fewer categories than are to be preselected.
    for (int i = 0; i < kPreselectedCount && i < m_catalogue.size(); ++i)
        m_selected.insert(m_catalogue.at(i).id);
    // Names and titles follow the interface language while the page is open.
    connect(&TranslationRegistry::instance(), &TranslationRegistry::translationsChanged, this, [this] {
        m_catalogue = buildSampleLibrary();
        emit entriesChanged();
    });
}

SampleLibraryModel::~SampleLibraryModel() = default;

QVariantList SampleLibraryModel::entries() const
{
    QVariantList list;
    for (const SampleCategory &c : m_catalogue) {
        QStringList titles;
        for (const SampleItem &item : c.items)
            titles << item.title;
        list << QVariantMap{{QStringLiteral("id"), c.id},
                            {QStringLiteral("name"), c.name},
                            {QStringLiteral("icon"), c.icon},
                            {QStringLiteral("color"), c.color},
                            {QStringLiteral("count"), int(c.items.size())},
                            {QStringLiteral("titles"), titles.join(QStringLiteral(" • "))}};
    }
    return list;
}

int SampleLibraryModel::selectedPromptCount() const
{
    int n = 0;
    for (const SampleCategory &c : m_catalogue)
        if (m_selected.contains(c.id))
            n += int(c.items.size());
    return n;
}

QStringList SampleLibraryModel::selectedIdList() const
{
    // The set has no order of its own, so the ids are gathered by walking the catalogue.
    QStringList ids;
    for (const SampleCategory &c : m_catalogue)
        if (m_selected.contains(c.id))
            ids << c.id;
    return ids;
}

void SampleLibraryModel::announceSelection()
{
    emit selectionChanged();
    // canAdd depends on whether anything is ticked but has its own signal, so each change of the
    // selection must send both.
    emit canAddChanged();
}

void SampleLibraryModel::toggle(const QString &id)
{
    if (m_busy)
        return;
    // remove() returns false when the id was not ticked, and only then may it be added. Unknown
    // ids are turned away because allSelected compares counts alone and a stray id would upset it.
    if (!m_selected.remove(id)) {
        if (!isSampleCategoryId(id))
            return;
        m_selected.insert(id);
    }
    announceSelection();
}

void SampleLibraryModel::toggleAll()
{
    if (allSelected()) {
        m_selected.clear();
    } else {
        for (const SampleCategory &c : m_catalogue)
            m_selected.insert(c.id);
    }
    announceSelection();
}

void SampleLibraryModel::checkPresent()
{
    // When nothing is present the first ticks stay as they are.
    if (!anyIdsAlreadyPresent(m_categories->state().categories, m_prompts->state().prompts, m_catalogue))
        return;
    for (const SampleCategory &c : m_catalogue)
        m_selected.insert(c.id);
    announceSelection();
}

QList<SampleCategory> SampleLibraryModel::chosen() const
{
    QList<SampleCategory> list;
    // Built anew, so the names and texts that get written are those of the language in use when
    // adding starts.
    for (const SampleCategory &c : buildSampleLibrary())
        if (m_selected.contains(c.id))
            list << c;
    return list;
}

void SampleLibraryModel::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
    emit canAddChanged();
}

void SampleLibraryModel::add()
{
    detachTask(QStringLiteral("Add sample prompts"), addSelectedSamples());
}

QCoro::Task<void> SampleLibraryModel::addSelectedSamples()
{
    // Busy is set before the first wait, so a second call during a running one ends here.
    if (m_busy || m_selected.isEmpty())
        co_return;
    QPointer<SampleLibraryModel> self(this);
    // The lists outlive the page: an insertion begun goes on when it closes.
    std::shared_ptr<CategoriesProvider> categories = m_categories;
    std::shared_ptr<PromptsProvider> prompts = m_prompts;
    const qreal offset = m_noticeBottomOffset;
    setBusy(true);
    // Fixed before the question is asked, so the question and the insertion concern the same
    // categories.
    const QList<SampleCategory> picked = chosen();
    try {
        bool replace = false;
        // Only the ticked categories are checked, so a sample item present elsewhere in the
        // library raises no question.
        if (anyIdsAlreadyPresent(categories->state().categories, prompts->state().prompts, picked)) {
            const SampleLibraryTexts &texts = currentTranslations().sampleLibrary();
            auto asking = Dialogs::instance()->showConfirmationDialog(texts.overwriteSamplePrompts(),
                                                                      texts.clickCancelToAddOnlyNew(), false);
            // A refusal does not stop the adding: replace stays false, present items are left
            // alone and only missing ones are written.
            replace = co_await std::move(asking);
        }
        // When the page closed while the question was open, nothing has been written yet and
        // nothing will be.
        if (!self)
            co_return;
        // Read after the question, so a setting changed in the meantime counts.
        const SettingsState settings = m_settings->current();
        auto inserting
            = insertSampleCategories(*categories, *prompts, picked, replace, settings.newOnTop, settings.expandDef);
        const SampleInsertionCounts written = co_await std::move(inserting);
        // Here the rows are already written; a closed page only misses the notice and the signal.
        if (!self)
            co_return;
        const Translations &t = currentTranslations();
        MessageBars::instance()->showAppNotice(
            t.sampleLibrary().added(t.counts().promptCount(written.prompts), t.counts().categoryCount(written.categories)),
            std::nullopt, offset);
        emit self->added();
        self->setBusy(false);
    } catch (...) {
        // Busy must be cleared on failure too, or toggle() and canAdd() would stay blocked.
        if (self) {
            self->setBusy(false);
            MessageBars::instance()->showAppMessage(currentTranslations().sampleLibrary().addFailed(), std::nullopt,
                                                    offset);
        }
        // Passed on so that the task itself ends as failed for whoever awaits it.
        throw;
    }
}
