/*
 * Carries a category edit from loading to saving. componentComplete copies the category into
 * editable fields, the setters change only those fields, and the save coroutine passes them to
 * planCategorySave, which refuses a blank name or returns the record to write. m_saving and
 * m_saved together allow one successful save per model.
 */
#include "categoryeditormodel.h"

#include "core/coro.h"
#include "core/log.h"
#include "data/categoriesprovider.h"
#include "i18n/translationregistry.h"
#include "prompt/editor/appnoticewithdetail.h"
#include "shell/categorystyle.h"
#include "prompt/editor/categorysaveplan.h"
#include "settings/settingsnotifier.h"
#include "shell/appcontext.h"
#include "shell/providers.h"
#include "shell/servicecontainer.h"

#include <QPointer>
#include <QTimer>

namespace {

const logging::Logger &log() { return logging::logger(QStringLiteral("CategoryEditor")); }

QVariantList toVariantList(const QList<qint64> &values)
{
    QVariantList list;
    for (qint64 v : values)
        list << v;
    return list;
}

} // namespace

CategoryEditorModel::CategoryEditorModel(QObject *parent) : QObject(parent)
{
    ServiceContainer &container = AppContext::container();
    m_categories = container.read(categoriesProvider);
    m_settings = container.read(settingsProvider);
}

CategoryEditorModel::~CategoryEditorModel() = default;

// QML calls this after the declared properties are set; in the constructor the category id would
// still be empty.
void CategoryEditorModel::componentComplete()
{
    if (!m_categoryId.isEmpty()) {
        for (const model::PromptCategory &c : m_categories->state().categories) {
            if (c.id == m_categoryId) {
                // A copy, so later changes to the list do not reach the open editor.
                m_original = c;
                break;
            }
        }
        if (!m_original)
            log().warning(QStringLiteral("Category to edit not found: %1").arg(m_categoryId));
    }
    m_name = m_original ? m_original->name : QString();
    // A stored value no colour or icon can be opens as the default one.
    m_color = m_original ? qint64(categoryRgb(m_original->color)) : kDefaultCategoryColor;
    m_icon = m_original ? categoryIconInRange(m_original->icon) : kDefaultCategoryIcon;
    // The fields were assigned directly, past the setters, so the bindings are notified here.
    emit startedChanged();
    emit nameChanged();
    emit nameBlankChanged();
    emit colorChanged();
    emit iconChanged();
    emit canSaveChanged();
    if (m_showAddCategoryHint) {
        // The zero timer shows the hint from the event loop, after completion has ended; with
        // `this` as context it is dropped if the model is destroyed first.
        QTimer::singleShot(0, this, [this] {
            showAppNoticeWithDetail(currentTranslations().library().addCategoryFirst(), m_noticeBottomOffset);
        });
    }
}

void CategoryEditorModel::setName(const QString &name)
{
    if (name == m_name)
        return;
    const bool wasBlank = nameBlank();
    m_name = name;
    emit nameChanged();
    // canSave depends on the name only through its blankness: going from "" to "A" emits both
    // signals, from "A" to "Ab" neither.
    if (wasBlank != nameBlank()) {
        emit nameBlankChanged();
        emit canSaveChanged();
    }
}

void CategoryEditorModel::setColor(qint64 color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
}

void CategoryEditorModel::setIcon(qint64 icon)
{
    if (icon == m_icon)
        return;
    m_icon = icon;
    emit iconChanged();
}

QVariantList CategoryEditorModel::paletteColors() { return toVariantList(categoryPalette()); }

QVariantList CategoryEditorModel::iconCodes() { return toVariantList(categoryIconCodes()); }

void CategoryEditorModel::setSaving(bool saving)
{
    if (saving == m_saving)
        return;
    m_saving = saving;
    emit savingChanged();
}

void CategoryEditorModel::save()
{
    detachTask(QStringLiteral("Save category"), saveCategoryFromEditor());
}

QCoro::Task<bool> CategoryEditorModel::saveCategoryFromEditor()
{
    if (m_saving || m_saved)
        co_return false;
    const std::optional<CategorySavePlan> plan = planCategorySave(m_original, m_name, m_color, m_icon);
    if (!plan)
        co_return false;
    // The page may close while the write runs, so all that is needed afterwards is held in locals,
    // and the shared pointer keeps the provider alive.
    QPointer<CategoryEditorModel> self(this);
    const qreal offset = m_noticeBottomOffset;
    const bool atTop = m_settings->current().newOnTop;
    std::shared_ptr<CategoriesProvider> categories = m_categories;
    setSaving(true);
    try {
        auto task = categories->upsertCategory(plan->category, atTop);
        co_await std::move(task);
    } catch (...) {
        // The list has logged the failure; the page stays as it is.
        showSaveFailedMessage(offset);
        if (self)
            self->setSaving(false);
        co_return false;
    }
    // Shown before the check of self, so the user gets this notice even when the page has already
    // closed.
    if (plan->unlinksSample)
        showAppNoticeWithDetail(currentTranslations().messages().editedCategoryUnlinked(), offset);
    if (!self)
        co_return true;
    // Set before saving is cleared, so a save started from a savingChanged handler is still
    // refused.
    m_saved = true;
    setSaving(false);
    emit canSaveChanged();
    emit saved(plan->category.id);
    co_return true;
}
