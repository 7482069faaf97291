/*
 * Builds, keeps and switches the translation trees. setAppLocale, useDeviceLocale and
 * switchLocaleByTag lead to switchLocale, which waits for loadTranslations and updates m_current
 * and the default QLocale before it signals. m_loading and loadSettled let concurrent callers
 * share one load. A switch and a rebuild by setCardinalRule both end in announceCurrent, which
 * signals only when current() returns another object than m_announced.
 */
#include "translationregistry.h"

#include "core/coro.h"
#include "i18n/localeresolution.h"

#include <qcoro/qcorosignal.h>

TranslationLoadError::TranslationLoadError(AppLocale locale)
    : std::runtime_error("The translations of " + appLocaleTag(locale).toStdString() + " could not be loaded"),
      m_locale(locale)
{
}

TranslationRegistry::TranslationRegistry(QObject *parent) : QObject(parent)
{
    m_built[size_t(AppLocale::en)] = std::make_unique<Translations>(AppLocale::en);
    m_announced = m_built[size_t(AppLocale::en)].get();
}

TranslationRegistry::~TranslationRegistry() = default;

TranslationRegistry &TranslationRegistry::instance()
{
    static TranslationRegistry registry;
    return registry;
}

const Translations &TranslationRegistry::current() const
{
    const Translations *built = translations(currentLocale());
    return built ? *built : english();
}

QCoro::Task<void> TranslationRegistry::loadTranslations(AppLocale locale)
{
    if (translations(locale))
        co_return;
    if (m_loading.contains(locale)) {
        // Share the load in flight instead of returning before the tree exists.
        while (m_loading.contains(locale))
            co_await qCoro(this, &TranslationRegistry::loadSettled);
        // loadSettled fires for any locale, hence the loop above; once it ends, a missing tree
        // means that the shared load failed.
        if (!translations(locale))
            throw TranslationLoadError(locale);
        co_return;
    }
    m_loading.insert(locale);
    bool loaded = false;
    try {
        if (m_unitLoader)
            co_await m_unitLoader(locale);
        loaded = true;
    } catch (...) {
        loaded = false;
    }
    if (loaded)
        m_built[size_t(locale)] = std::make_unique<Translations>(locale);
    // The tree is stored and the mark removed before the signal, so a woken waiter finds the final
    // state. A failed load signals too, or its waiters would hang; with the mark gone, a later
    // call can try again.
    m_loading.remove(locale);
    emit loadSettled(locale);
    if (!loaded)
        throw TranslationLoadError(locale);
}

QCoro::Task<void> TranslationRegistry::switchLocale(AppLocale locale, bool followsDevice)
{
    // A failed load throws here, before anything has changed, so the previous locale stays
    // current.
    co_await loadTranslations(locale);
    // An unset m_current differs from every locale, so the first switch emits localeChanged even
    // for English, while announceCurrent stays silent because the English tree is already
    // m_announced.
    const bool changed = m_current != locale;
    m_current = locale;
    // Formatting (numbers in pickers, dates) follows the interface language.
    QLocale::setDefault(QLocale(appLocaleTag(locale)));
    if (changed)
        emit localeChanged(locale);
    announceCurrent();
    m_followsDevice = followsDevice;
}

QCoro::Task<void> TranslationRegistry::setAppLocale(AppLocale locale) { co_await switchLocale(locale, false); }

QCoro::Task<void> TranslationRegistry::useDeviceLocale() { co_await switchLocale(deviceAppLocale(), true); }

QCoro::Task<void> TranslationRegistry::switchLocaleByTag(QString tag, bool followsDevice)
{
    co_await switchLocale(resolveAppLocaleTag(tag), followsDevice);
}

QCoro::Task<void> TranslationRegistry::setCardinalRule(QList<AppLocale> locales, CardinalRule rule)
{
    for (AppLocale locale : locales) {
        co_await loadTranslations(locale);
        std::unique_ptr<Translations> &slot = m_built[size_t(locale)];
        auto rebuilt = std::make_unique<Translations>(locale, rule, slot->metadata().overrides);
        // Keeping the old tree alive also guarantees the new one a different address, which
        // announceCurrent needs to notice the change.
        m_replaced.push_back(std::move(slot));
        slot = std::move(rebuilt);
    }
    announceCurrent();
}

void TranslationRegistry::onSystemLocalesChanged(const QStringList &preferredTags)
{
    if (!m_followsDevice)
        return;
    // The switch runs detached, as this function does not wait. Only the first tag counts:
    // zh_Hant_TW becomes zh-Hant-TW before it is resolved.
    if (preferredTags.isEmpty())
        detachTask(QStringLiteral("Translations.followDevice"), switchLocale(AppLocale::en, true));
    else
        detachTask(QStringLiteral("Translations.followDevice"),
                   switchLocaleByTag(QString(preferredTags.first()).replace(u'_', u'-'), true));
}

AppLocale TranslationRegistry::deviceAppLocale() const
{
    // The leading :: is needed because the member of the same name hides the free functions.
    return ::deviceAppLocale(m_deviceLocale ? m_deviceLocale() : QLocale::system());
}

void TranslationRegistry::announceCurrent()
{
    const Translations *now = &current();
    if (now == m_announced)
        return;
    m_announced = now;
    emit translationsChanged();
}

const Translations &currentTranslations() { return TranslationRegistry::instance().current(); }

AppLocale currentAppLocale() { return TranslationRegistry::instance().currentLocale(); }
