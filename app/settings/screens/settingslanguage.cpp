/*
 * Lists the interface languages, stores the user's choice and saves the packaged text file of the
 * chosen language. Names come from TranslationRegistry, so languagesChanged is sent both when the
 * settings change and when the registry reports new texts. Saving goes through the library data
 * part: saveLanguageFile waits on its askWith, the language dialog shows the file dialog, and the
 * answer leads to savePackagedLocaleFile.
 */
#include "settings/screens/settingslanguage.h"

#include "core/coro.h"
#include "core/log.h"
#include "i18n/translationregistry.h"
#include "settings/localefile.h"
#include "settings/screens/settingsscreenstate.h"
#include "settings/settingscontroller.h"
#include "shell/dialogs.h"
#include "shell/messagebars.h"

#include <QPointer>

namespace {

const logging::Logger &log() { return logging::logger(QStringLiteral("SettingsSliverList")); }

std::optional<AppLocale> localeOfTag(const QString &tag)
{
    // An empty tag stands for "follow the device" and must become an empty optional, not a lookup
    // of a language.
    if (tag.isEmpty())
        return std::nullopt;
    return appLocaleFromTag(tag);
}

} // namespace

SettingsLanguage::SettingsLanguage(SettingsScreenState &owner) : QObject(&owner), m_owner(owner)
{
    connect(&owner, &SettingsScreenState::settingsChanged, this, &SettingsLanguage::languagesChanged);
    connect(&TranslationRegistry::instance(), &TranslationRegistry::translationsChanged, this,
            &SettingsLanguage::languagesChanged);
}

QString SettingsLanguage::localeTag() const
{
    const std::optional<AppLocale> &locale = m_owner.state().locale;
    return locale ? appLocaleTag(*locale) : QString();
}

QString SettingsLanguage::languageName() const
{
    const std::optional<AppLocale> &locale = m_owner.state().locale;
    if (!locale)
        return currentTranslations().settings().systemDefault();
    // Each language is named by its own texts, not by those of the current language; the pointer
    // is null while they are not loaded.
    const Translations *own = TranslationRegistry::instance().translations(*locale);
    return own ? own->languageName() : QString();
}

QVariantList SettingsLanguage::languages() const
{
    QVariantList out;
    for (AppLocale locale : allAppLocales()) {
        const Translations *own = TranslationRegistry::instance().translations(locale);
        // A language without loaded texts keeps its row with an empty name, so the list's length
        // and order do not depend on loading.
        out << QVariantMap{{QStringLiteral("tag"), appLocaleTag(locale)},
                           {QStringLiteral("name"), own ? own->languageName() : QString()}};
    }
    return out;
}

void SettingsLanguage::chooseLanguage(const QString &tag)
{
    const std::optional<AppLocale> locale = localeOfTag(tag);
    m_owner.run(QStringLiteral("locale"), [locale](SettingsController &c) { return c.chooseLanguage(locale); });
}

void SettingsLanguage::loadAllLocaleTexts()
{
    const QPointer<SettingsLanguage> self(this);
    // The pointer is a parameter, not a capture: parameters are copied into the coroutine's frame,
    // while captures would die with this temporary lambda at the first wait.
    detachTask(QStringLiteral("Settings.loadAllLocaleTexts"), [](QPointer<SettingsLanguage> self) -> QCoro::Task<void> {
        for (AppLocale locale : allAppLocales()) {
            auto load = TranslationRegistry::instance().loadTranslations(locale);
            co_await std::move(load);
        }
        if (self)
            emit self->languagesChanged();
    }(self));
}

QString SettingsLanguage::languageFileName() const
{
    // The leading `::` selects the free function; without it the name would find this method.
    return ::languageFileName(currentTranslations().data().exportFileTitle(), m_owner.state().locale);
}

bool SettingsLanguage::savePackagedLocaleFile(const QUrl &target)
{
    const QString path = target.isLocalFile() ? target.toLocalFile() : target.toString();
    if (path.isEmpty())
        return false;
    try {
        ::savePackagedLocaleFile(m_owner.state().locale, path);
        return true;
    } catch (const AppException &e) {
        // The log gets the full error and the user its message; the caller sees only false.
        log().warning(QStringLiteral("Saving the interface-text file failed"), e.toString());
        MessageBars::instance()->showAppMessage(e.message());
    }
    return false;
}

void SettingsLanguage::saveLanguageFile()
{
    const QPointer<SettingsLanguage> self(this);
    detachTask(QStringLiteral("Settings.saveLanguageFile"), [](QPointer<SettingsLanguage> self) -> QCoro::Task<void> {
        const QString name = self->languageFileName();
        const QPointer<SettingsLanguage> asker = self;
        auto asking = self->m_owner.libraryData()->askWith([asker, name] {
            if (asker)
                emit asker->languageFileRequested(name);
        });
        const QUrl target = co_await std::move(asking);
        // The screen may have closed during the wait, so `self` is tested before any member is
        // used.
        if (!self)
            co_return;
        if (!target.isEmpty())
            self->savePackagedLocaleFile(target);
        // Sent after a cancelled or failed save too, so a listener learns that the action is over,
        // not that a file exists.
        emit self->languageFileFinished();
    }(self));
}

void SettingsLanguage::openLanguageDialog()
{
    Dialogs::instance()->open(QStringLiteral("LanguageDialog.qml"),
                              {{QStringLiteral("screenState"), QVariant::fromValue<QObject *>(&m_owner)}});
}
