/*
 * Keeps the state of a three-page welcome and runs its slow steps as coroutines against the shared
 * translation registry and the settings. A page change is bracketed by beginPageChange and
 * endPageChange, while the page index itself is set separately through setCurrentPage. finish and
 * chooseLanguage start their coroutines as detached tasks. The two hooks are static and shared by
 * all instances, and languagesChanged tells the view to read the language list and the chosen tag
 * again.
 */
#include "welcomepagemodel.h"

#include "account/useridentity.h"
#include "core/coro.h"
#include "core/preferencesservice.h"
#include "i18n/translationregistry.h"
#include "settings/settingsnotifier.h"
#include "settings/settingsstore.h"
#include "shell/appcontext.h"
#include "shell/providers.h"
#include "shell/servicecontainer.h"

#include <QPointer>

#include <cmath>

namespace {

// Built on first use, so a hook can be set at any point of start-up; it starts empty, which counts
// as no offer.
WelcomeSignInSheet &signInSheet()
{
    static WelcomeSignInSheet sheet;
    return sheet;
}

WelcomeLanguageFollowUp &languageFollowUp()
{
    static WelcomeLanguageFollowUp followUp;
    return followUp;
}

} // namespace

WelcomePageModel::WelcomePageModel(QObject *parent) : QObject(parent)
{
    // Without an app container m_settings stays null, so later uses test it: a language choice
    // then switches the texts but is not stored.
    if (AppContext::hasContainer())
        m_settings = AppContext::container().read(settingsProvider);
    connect(&TranslationRegistry::instance(), &TranslationRegistry::localeChanged, this,
            &WelcomePageModel::languagesChanged);
    detachTask(QStringLiteral("Welcome languages"), loadAllLocales());
}

WelcomePageModel::~WelcomePageModel() = default;

void WelcomePageModel::setSignInSheet(WelcomeSignInSheet sheet)
{
    signInSheet() = std::move(sheet);
}

void WelcomePageModel::setLanguageFollowUp(WelcomeLanguageFollowUp followUp)
{
    languageFollowUp() = std::move(followUp);
}

bool WelcomePageModel::signInOffered() const
{
    return bool(signInSheet());
}

void WelcomePageModel::setCurrentPage(int page)
{
    // A page out of range or already on show is dropped without a signal. A running page change
    // does not block this setter.
    if (page < 0 || page >= kPageCount || page == m_currentPage)
        return;
    m_currentPage = page;
    emit currentPageChanged();
}

bool WelcomePageModel::beginPageChange(int target)
{
    // After a true result the caller must call endPageChange, or every later request is refused.
    // The current page is not changed here.
    if (m_animating || target < 0 || target >= kPageCount || target == m_currentPage)
        return false;
    m_animating = true;
    emit animatingChanged();
    return true;
}

void WelcomePageModel::endPageChange()
{
    if (!m_animating)
        return;
    m_animating = false;
    emit animatingChanged();
}

int WelcomePageModel::wheelTarget(qreal dx, qreal dy) const
{
    // The larger axis decides; vertical wins a tie.
    const qreal delta = std::abs(dy) >= std::abs(dx) ? dy : dx;
    if (delta == 0)
        return -1;
    // A wheel turned towards the user (negative angle) moves on, as a page scrolled down would.
    const int target = m_currentPage + (delta < 0 ? 1 : -1);
    // On page 0 a dy of -120 gives target 1; on page 2 the same step gives 3, past the last page,
    // hence -1.
    return target >= 0 && target < kPageCount ? target : -1;
}

void WelcomePageModel::setFinishing(bool finishing)
{
    if (finishing == m_finishing)
        return;
    m_finishing = finishing;
    emit finishingChanged();
}

void WelcomePageModel::finish()
{
    detachTask(QStringLiteral("Finish welcome"), finishWelcome());
}

QCoro::Task<void> WelcomePageModel::finishWelcome()
{
    // A second call while the sheet is open returns at once and does not emit finished.
    if (m_finishing)
        co_return;
    // The model may be destroyed while the sheet is open, so after the await members are reached
    // only once this pointer has been checked.
    QPointer<WelcomePageModel> self(this);
    setFinishing(true);
    try {
        // With no hook set or a user already signed in, nothing is awaited and finished is emitted
        // during the call.
        if (signInSheet() && !currentAuthUser()) {
            auto offering = signInSheet()(m_bottomClearance);
            const bool goOn = co_await std::move(offering);
            if (!self)
                co_return;
            // The sign-in state is asked again after the sheet closes: a user who signed in
            // meanwhile goes on even when the sheet answered false.
            if (!goOn && !currentAuthUser()) {
                // Closed without a choice: the user stays on the last page.
                self->setFinishing(false);
                co_return;
            }
        }
    } catch (...) {
        // Clearing the flag lets the user try again; the exception still reaches whoever runs the
        // task.
        if (self)
            self->setFinishing(false);
        throw;
    }
    // The page closes on this; the flag stays set so that no second tap runs meanwhile.
    emit self->finished();
}

void WelcomePageModel::chooseLanguage(const QString &tag)
{
    const std::optional<AppLocale> locale = appLocaleFromTag(tag);
    if (!locale)
        return;
    detachTask(QStringLiteral("Welcome language"), setWelcomeLanguage(*locale));
}

QCoro::Task<void> WelcomePageModel::setWelcomeLanguage(AppLocale locale)
{
    TranslationRegistry &registry = TranslationRegistry::instance();
    // An empty value means "follow the device". On a Czech device, picking cs removes the stored
    // key, while picking pl stores the tag of pl.
    const std::optional<AppLocale> chosen
        = locale == registry.deviceAppLocale() ? std::nullopt : std::optional<AppLocale>(locale);
    // This copy keeps the notifier alive across the await. No member is used from here on, so the
    // switch completes even if the model is destroyed meanwhile.
    std::shared_ptr<SettingsNotifier> settings = m_settings;
    // The choice is stored first: when the write fails, nothing changes.
    if (settings) {
        PreferencesService &prefs = settings->preferences();
        if (chosen)
            prefs.setString(settingskeys::kLocale, appLocaleTag(*chosen));
        else
            prefs.remove(settingskeys::kLocale);
    }
    if (chosen) {
        auto switching = registry.setAppLocale(*chosen);
        co_await std::move(switching);
    } else {
        auto switching = registry.useDeviceLocale();
        co_await std::move(switching);
    }
    // Published after the switch, so that lists rebuilt on the new locale read the new texts.
    if (settings) {
        // Copied after the await, so settings that changed during the switch are kept and only the
        // locale is replaced.
        SettingsState next = settings->current();
        next.locale = chosen;
        settings->publishSettings(next);
    }
    if (languageFollowUp()) {
        try {
            languageFollowUp()();
        } catch (...) {
            // The language has changed all the same.
        }
    }
}

// Loads the missing translations one after another, because languages() takes each language's own
// name from its loaded tree. A locale that fails to load does not stop the rest, and the view is
// told once, at the end.
QCoro::Task<void> WelcomePageModel::loadAllLocales()
{
    QPointer<WelcomePageModel> self(this);
    TranslationRegistry &registry = TranslationRegistry::instance();
    for (AppLocale locale : allAppLocales()) {
        if (registry.translations(locale))
            continue;
        try {
            auto loading = registry.loadTranslations(locale);
            co_await std::move(loading);
        } catch (const TranslationLoadError &) {
            // Listed under its tag until it loads.
        }
    }
    if (self)
        emit self->languagesChanged();
}

QString WelcomePageModel::languageShortLabel(AppLocale locale)
{
    switch (locale) {
    case AppLocale::ar: return QStringLiteral("ع");
    case AppLocale::cs: return QStringLiteral("Č");
    case AppLocale::el: return QStringLiteral("ΕΛ");
    case AppLocale::ja: return QStringLiteral("日");
    case AppLocale::ko: return QStringLiteral("한");
    case AppLocale::pl: return QStringLiteral("Ł");
    case AppLocale::ro: return QStringLiteral("Ă");
    case AppLocale::ru: return QStringLiteral("РУ");
    case AppLocale::sv: return QStringLiteral("Å");
    case AppLocale::tr: return QStringLiteral("İ");
    case AppLocale::uk: return QStringLiteral("УК");
    case AppLocale::zhHans: return QStringLiteral("简");
    case AppLocale::zhHant: return QStringLiteral("繁");
    // A locale without a case of its own shows its tag in capitals, so a new one needs no entry
    // here.
    default: return appLocaleTag(locale).toUpper();
    }
}

QVariantList WelcomePageModel::languages() const
{
    const TranslationRegistry &registry = TranslationRegistry::instance();
    QVariantList list;
    for (AppLocale locale : allAppLocales()) {
        const Translations *tree = registry.translations(locale);
        const QString tag = appLocaleTag(locale);
        list << QVariantMap{{QStringLiteral("tag"), tag},
                            {QStringLiteral("label"), languageShortLabel(locale)},
                            {QStringLiteral("name"), tree ? tree->languageName() : tag}};
    }
    return list;
}

QString WelcomePageModel::languageTag() const
{
    // The stored choice wins; the registry is asked only when there are no settings or no choice.
    if (m_settings)
        if (const auto chosen = m_settings->current().locale)
            return appLocaleTag(*chosen);
    return TranslationRegistry::instance().currentLocaleTag();
}
