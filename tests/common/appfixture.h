#pragma once
// The app's services and window for the screen tests. A test class derives
// from AppFixture beside QObject and gets a service container over a fresh
// database file in a temporary folder (or over preferences kept in memory),
// the app root shown in a QQuickView, and the home screen's state once its
// first lists have arrived. Look-ups of items by objectName come with it.

#include "account/powersyncservice.h"
#include "core/log.h"
#include "core/preferencesservice.h"
#include "library/homescreenstate.h"
#include "library/homestartuptasks.h"
#include "root/appmain.h"
#include "shell/providers.h"
#include "shell/servicecontainer.h"
#include "sync/syncdatabase.h"
#include "testsupport.h"

#include <QColor>
#include <QQuickItem>
#include <QQuickView>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace testsupport {

// The first item below root (root included) with the objectName; with
// visibleOnly a hidden one does not count (closed dialogs and pages leave
// items of the same name behind), though its children still do.
inline QQuickItem *findItem(QQuickItem *root, const QString &name, bool visibleOnly = false)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name && (!visibleOnly || root->isVisible()))
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, name, visibleOnly))
            return found;
    }
    return nullptr;
}

inline QQuickItem *findVisibleItem(QQuickItem *root, const QString &name)
{
    return findItem(root, name, true);
}

// The first object below root with the objectName, through QObject children
// and visual children alike: models and popups are not visual children.
inline QObject *findIn(QObject *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QObject *child : root->children()) {
        if (QObject *found = findIn(child, name))
            return found;
    }
    if (auto *item = qobject_cast<QQuickItem *>(root)) {
        for (QQuickItem *child : item->childItems()) {
            if (QObject *found = findIn(child, name))
                return found;
        }
    }
    return nullptr;
}

// The first object below root with the objectName that is not a closed
// popup: closed ones wait for their deferred deletion, and a popup is not a
// visual child. With visualChildren the visual children are searched too,
// for items that are no QObject child of their parent.
inline QObject *findNamed(QObject *root, const QString &name, bool visualChildren = true)
{
    for (QObject *o : root->findChildren<QObject *>(name)) {
        const QVariant opened = o->property("opened");
        if (!opened.isValid() || opened.toBool())
            return o;
    }
    if (!visualChildren)
        return nullptr;
    if (auto *item = qobject_cast<QQuickItem *>(root)) {
        for (QQuickItem *child : item->childItems()) {
            if (child->objectName() == name)
                return child;
            if (QObject *found = findNamed(child, name))
                return found;
        }
    }
    return nullptr;
}

inline QCoro::Task<void> noPlatformTasks()
{
    co_return;
}

// Leaves out the platform's start-up (deep links, shared media, hot keys),
// which has no place in an offscreen test.
inline void skipPlatformStartupTasks()
{
    HomeStartupHooks hooks;
    hooks.runStartupTasks = noPlatformTasks;
    HomeStartupTasks::setStartupHooks(hooks);
}

// Warnings of the app's loggers reach the test's output.
inline void forwardLogWarnings()
{
    logging::onRecord([](const logging::LogRecord &r) {
        if (r.level.value >= logging::kWarning.value)
            qWarning("%s: %s %s", qPrintable(r.loggerName), qPrintable(r.message), qPrintable(r.error.value_or("")));
    });
}

} // namespace testsupport

// The app's teal accent, as most screen tests run with it.
inline const QColor kTestAccent = QColor(0x00, 0x97, 0xA7);

class AppFixture {
protected:
    QTemporaryDir m_dir;
    std::shared_ptr<PreferencesService> m_prefs;
    std::unique_ptr<SyncDatabase> m_syncDb;
    std::unique_ptr<ServiceContainer> m_container;
    std::unique_ptr<QQuickView> m_view;

    // The container over preferences in prefsFile (prefs.json in the
    // temporary folder when empty) and a fresh database file beside them.
    void openStore(const QColor &accent, const QString &prefsFile = {})
    {
        m_prefs = std::make_shared<PreferencesService>(prefsFile.isEmpty() ? m_dir.filePath("prefs.json") : prefsFile);
        m_syncDb = SyncDatabase::create(m_dir.filePath("brindle_wick.db"), logging::logger("PowerSync"));
        m_container = std::make_unique<ServiceContainer>();
        m_container->override(persistenceProvider, m_prefs);
        m_container->override(powerSyncServiceProvider, std::make_shared<PowerSyncService>(*m_syncDb, *m_prefs));
        m_container->override(accentColorProvider, std::make_shared<QColor>(accent));
    }
    // The container with preferences kept in memory and no database opened.
    void openWithoutStore(const QColor &accent)
    {
        m_container = std::make_unique<ServiceContainer>();
        m_container->override(persistenceProvider, std::make_shared<PreferencesService>(QString()));
        m_container->override(accentColorProvider, std::make_shared<QColor>(accent));
    }
    // The app root in a new view of the size, shown; false when the window
    // never became exposed.
    [[nodiscard]] bool showRoot(QSize size)
    {
        m_view = std::make_unique<QQuickView>();
        showAppRoot(*m_view, *m_container);
        m_view->resize(size);
        m_view->show();
        return QTest::qWaitForWindowExposed(m_view.get());
    }
    [[nodiscard]] bool activateView()
    {
        m_view->requestActivate();
        return QTest::qWaitForWindowActive(m_view.get());
    }
    // The home screen's state, null when the root shows no home screen.
    HomeScreenState *homeState()
    {
        QQuickItem *screen = testsupport::findItem(m_view->rootObject(), "homeScreen");
        return screen ? screen->property("homeState").value<HomeScreenState *>() : nullptr;
    }
    // Whether the home screen's prompts and categories arrived in time.
    [[nodiscard]] bool waitForHomeLists()
    {
        HomeScreenState *state = homeState();
        return state && QTest::qWaitFor([state] { return state->promptsLoaded() && state->categoriesLoaded(); });
    }
};
