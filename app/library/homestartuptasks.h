#pragma once
// The first frame's tasks of the home screen (`HomeStartupTasks`), run once
// per screen after it has drawn: the purge of trash older than the
// retention time, the notice that the preferences were reset (their file
// was damaged or lost), the platform's start-up work, the onboarding on a first
// launch (the welcome page, then the sample library for an empty library),
// and the bars shown once the list has settled. It reads the lists, the
// view, the stores and the bars; showing the bars it asks for by a signal.

#include "library/homeview.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <chrono>
#include <functional>

class HomeBars;
class HomeLists;

// Start-up work of other parts of the app that the first frame waits for; absent hooks are skipped.
struct HomeStartupHooks {
    // Platform start-up: deep links, shared media, hot keys, the window.
    std::function<QCoro::Task<void>()> runStartupTasks;
    // Whether the backend holds an active prompt of the user; throws on failure.
    std::function<QCoro::Task<bool>(QString userId)> serverHasActivePrompts;
    // The signed-in user's id, empty when nobody is signed in.
    std::function<QString()> currentUserId;
};

class HomeStartupTasks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A part of HomeScreenState")
    Q_PROPERTY(bool startupScheduled READ startupScheduled NOTIFY startupChanged)
    Q_PROPERTY(bool welcomeShown READ welcomeShown NOTIFY startupChanged)

public:
    static constexpr int kTrashDays = 30;
    // How long after the first frame the bars show if the list has not moved.
    static constexpr std::chrono::milliseconds kBarsCheckDelay{500};
    // How long the first frame's tasks wait for the platform's start-up before the welcome goes on without it.
    static constexpr std::chrono::milliseconds kPlatformStartupLimit{5000};

    HomeStartupTasks(const HomeLists &lists, const HomeView &view, const HomeStores &stores, const HomeBars &bars,
                     QObject *parent);

    static void setStartupHooks(HomeStartupHooks hooks);
    // Sets the platform's start-up alone, for a host that starts it once the app is up.
    static void setPlatformStartupTasks(std::function<QCoro::Task<void>()> runStartupTasks);

    bool startupScheduled() const { return m_startupScheduled; }
    bool welcomeShown() const { return m_welcomeShown; }

    // The view calls this once it has drawn. Runs once per screen.
    Q_INVOKABLE void scheduleStartup();

    // The awaitable forms, for tests.
    QCoro::Task<void> runFirstFrameTasks();
    // Whether the user has no live prompt: asked of the backend for a synced user, else of the local list.
    QCoro::Task<bool> isLibraryEmpty();

signals:
    void startupChanged();
    void barsRequested();

private:
    QCoro::Task<void> runOnboarding();

    const HomeLists &m_lists;
    const HomeView &m_view;
    const HomeStores &m_stores;
    const HomeBars &m_bars;
    bool m_startupScheduled = false;
    bool m_welcomeShown = false;
};
