#pragma once
// The registry of translation trees: one per locale, built once on first use and kept for the life of the
// process, and the current locale. English is built when the registry is created, so English texts never wait.
// Loading a locale goes through the unit loader (immediate by default: every locale's table is linked in); at
// most one load per locale is in flight, and every caller that asks meanwhile waits for that load.
//
// Switching makes a locale current once its tree exists, then announces it (localeChanged, and translationsChanged
// when current() returns another object). followsDevice tells whether system locale changes reach the app:
// useDeviceLocale sets it, setAppLocale clears it.

#include "core/applocale.h"
#include "i18n/cardinalrule.h"
#include "i18n/texts.h"

#include <QLocale>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class TranslationLoadError : public std::runtime_error {
public:
    explicit TranslationLoadError(AppLocale locale);
    AppLocale locale() const { return m_locale; }

private:
    AppLocale m_locale;
};

class TranslationRegistry : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString localeTag READ currentLocaleTag NOTIFY localeChanged)

public:
    // Makes a locale's table available; throws to report a failed load.
    using UnitLoader = std::function<QCoro::Task<void>(AppLocale)>;
    using DeviceLocaleSource = std::function<QLocale()>;

    explicit TranslationRegistry(QObject *parent = nullptr);
    ~TranslationRegistry() override;

    // The process-wide registry, created on first use.
    static TranslationRegistry &instance();

    const Translations &english() const { return *m_built[size_t(AppLocale::en)]; }
    // The tree of a locale, or nullptr while it is not built.
    const Translations *translations(AppLocale locale) const { return m_built[size_t(locale)].get(); }
    // The tree of the current locale, English while that one is not built.
    const Translations &current() const;
    // English until the first switch.
    AppLocale currentLocale() const { return m_current.value_or(AppLocale::en); }
    QString currentLocaleTag() const { return appLocaleTag(currentLocale()); }
    bool followsDevice() const { return m_followsDevice; }
    bool isLoading(AppLocale locale) const { return m_loading.contains(locale); }

    QCoro::Task<void> loadTranslations(AppLocale locale);
    QCoro::Task<void> switchLocale(AppLocale locale, bool followsDevice);
    QCoro::Task<void> setAppLocale(AppLocale locale);
    QCoro::Task<void> useDeviceLocale();
    // The tag is resolved with resolveAppLocaleTag (English for a malformed tag).
    QCoro::Task<void> switchLocaleByTag(QString tag, bool followsDevice);
    // Rebuilds the listed locales' trees with a cardinal rule that overrides their languages' rules.
    QCoro::Task<void> setCardinalRule(QList<AppLocale> locales, CardinalRule rule);

    // The device's preferred locales changed; acts only while following the device. An empty list means English.
    void onSystemLocalesChanged(const QStringList &preferredTags);
    // The device locale (QLocale::system() unless a source was set), resolved.
    AppLocale deviceAppLocale() const;

    void setUnitLoader(UnitLoader loader) { m_unitLoader = std::move(loader); }
    void setDeviceLocaleSource(DeviceLocaleSource source) { m_deviceLocale = std::move(source); }

signals:
    void localeChanged(AppLocale locale);
    void translationsChanged();
    void loadSettled(AppLocale locale);

private:
    void announceCurrent();

    std::array<std::unique_ptr<Translations>, kAppLocaleCount> m_built;
    // Trees replaced by setCardinalRule stay alive for code that still holds them.
    std::vector<std::unique_ptr<Translations>> m_replaced;
    QSet<AppLocale> m_loading;
    std::optional<AppLocale> m_current;
    const Translations *m_announced = nullptr;
    bool m_followsDevice = false;
    UnitLoader m_unitLoader;
    DeviceLocaleSource m_deviceLocale;
};

// The tree of the process-wide registry's current locale; for code that is not tied to a view.
const Translations &currentTranslations();
AppLocale currentAppLocale();
