#pragma once
// The welcome page's view model (`WelcomePageModel`): the page on show, the
// guards that keep page changes and the finish from overlapping, the
// language list with each language under its own name, and the two actions
// behind the page's controls: finishing (after the sign-in offer where one
// exists) and choosing the interface language.
//
// The sign-in offer is a hook: until the app has a sign-in sheet, nothing is
// offered and "Get started" finishes at once.

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <functional>
#include <memory>
#include <optional>

#include "core/applocale.h"

class SettingsNotifier;

// Opens the sign-in sheet for a signed-out user at the end of the welcome
// pages, `height` above the bottom edge; true when the welcome may finish
// (the user signed in or chose to go on without an account).
using WelcomeSignInSheet = std::function<QCoro::Task<bool>(double height)>;
// Run after the interface language changed (the desktop rebuilds its tray
// menu in the new language); a throw is ignored.
using WelcomeLanguageFollowUp = std::function<void()>;

class WelcomePageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int pageCount READ pageCount CONSTANT)
    Q_PROPERTY(int pageChangeMs READ pageChangeMs CONSTANT)
    Q_PROPERTY(int currentPage READ currentPage WRITE setCurrentPage NOTIFY currentPageChanged)
    Q_PROPERTY(bool lastPage READ lastPage NOTIFY currentPageChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
    Q_PROPERTY(bool finishing READ finishing NOTIFY finishingChanged)
    // The room the bottom bar takes; the sign-in sheet opens above it.
    Q_PROPERTY(qreal bottomClearance MEMBER m_bottomClearance NOTIFY bottomClearanceChanged)
    // Entries {tag, label, name} in the locale list's order.
    Q_PROPERTY(QVariantList languages READ languages NOTIFY languagesChanged)
    // The chosen language's tag; the app's current one when none is chosen.
    Q_PROPERTY(QString languageTag READ languageTag NOTIFY languagesChanged)
    Q_PROPERTY(bool signInOffered READ signInOffered CONSTANT)

public:
    static constexpr int kPageCount = 3;
    static constexpr int kPageChangeMs = 700;

    explicit WelcomePageModel(QObject *parent = nullptr);
    ~WelcomePageModel() override;

    // Set by the app when it has a sign-in sheet; none hides the offer.
    static void setSignInSheet(WelcomeSignInSheet sheet);
    static void setLanguageFollowUp(WelcomeLanguageFollowUp followUp);

    int pageCount() const { return kPageCount; }
    int pageChangeMs() const { return kPageChangeMs; }
    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page);
    bool lastPage() const { return m_currentPage == kPageCount - 1; }
    bool animating() const { return m_animating; }
    bool finishing() const { return m_finishing; }
    QVariantList languages() const;
    QString languageTag() const;
    bool signInOffered() const;

    // Whether a page change to target may start now; when it may, the
    // change counts as running until endPageChange.
    Q_INVOKABLE bool beginPageChange(int target);
    Q_INVOKABLE void endPageChange();
    // The page a wheel step leads to, or -1 when the step leads nowhere.
    Q_INVOKABLE int wheelTarget(qreal dx, qreal dy) const;

    // "Get started". Emits finished when the welcome is done.
    Q_INVOKABLE void finish();
    Q_INVOKABLE void chooseLanguage(const QString &tag);

    QCoro::Task<void> finishWelcome();
    // Picking the device's own language stores none: the app then follows the device.
    QCoro::Task<void> setWelcomeLanguage(AppLocale locale);

    // The badge label of a locale ("EN", "ع", ...).
    static QString languageShortLabel(AppLocale locale);

signals:
    void currentPageChanged();
    void animatingChanged();
    void finishingChanged();
    void bottomClearanceChanged();
    void languagesChanged();
    void finished();

private:
    QCoro::Task<void> loadAllLocales();
    void setFinishing(bool finishing);

    std::shared_ptr<SettingsNotifier> m_settings;
    int m_currentPage = 0;
    bool m_animating = false;
    bool m_finishing = false;
    qreal m_bottomClearance = 100;
};
