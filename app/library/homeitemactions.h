#pragma once
// What the home screen's cards and tiles do (`HomeItemActions`): collapse a
// prompt or all of them, open its send page or editor, move it to the trash,
// restore it or delete it for good, and edit or delete a category. Each
// store change that the user may want to follow or undo ends with a notice.
// It reads the lists, the listing and the view and writes through the
// stores; the scroll, the trash view and reorder's loss of a prompt it asks
// for by its signals.

#include "library/homeview.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <functional>

class HomeLists;
class PromptsProvider;

class HomeItemActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A part of HomeScreenState")

public:
    HomeItemActions(const HomeLists &lists, const HomeListing &listing, const HomeView &view, const HomeStores &stores,
                    PromptsLoadedSteps &afterPromptsLoaded, QObject *parent);

    // The confirmation text of deleting a category with that many live prompts.
    static QString deleteCategoryMessage(int activePrompts);
    // The notice after prompts went to the trash, with the way to them (openTrash).
    static void showMovedToTrash(const QString &notice, std::function<void()> openTrash);
    // Purges the trashed categories that no prompt row refers to any more.
    static QCoro::Task<void> purgeUnusedTrashedCategories(PromptsProvider &prompts);

    Q_INVOKABLE void toggleCollapsed(const QString &promptId);
    // Collapses every prompt of the tab's base list, or expands them when all are
    // collapsed.
    Q_INVOKABLE void setAllPromptsCollapsed();
    Q_INVOKABLE void openSendPage(const QString &promptId);
    Q_INVOKABLE void openEditor(const QString &promptId);
    Q_INVOKABLE void openCategoryEditor(const QString &categoryId);
    Q_INVOKABLE void openSampleLibrary();
    Q_INVOKABLE void movePromptToTrash(const QString &promptId);
    Q_INVOKABLE void deletePromptPermanently(const QString &promptId);
    Q_INVOKABLE void restorePrompt(const QString &promptId);
    Q_INVOKABLE void confirmDeleteCategory(const QString &categoryId);

    // The awaitable forms, for tests.
    QCoro::Task<void> movePromptToTrashTask(QString promptId);
    QCoro::Task<void> deletePromptPermanentlyTask(QString promptId);
    QCoro::Task<void> restorePromptTask(QString promptId);
    QCoro::Task<void> confirmDeleteCategoryTask(QString categoryId);

signals:
    void scrollToStartRequested();
    // A prompt went to the trash from its card.
    void promptTrashed(const QString &promptId);
    // The notice's way to the trash was taken.
    void trashViewRequested();

private:
    QCoro::Task<void> setAllCollapsedTask(QStringList ids, bool collapse);
    void showMovedToTrash(const QString &notice);

    const HomeLists &m_lists;
    const HomeListing &m_listing;
    const HomeView &m_view;
    const HomeStores &m_stores;
    PromptsLoadedSteps &m_afterPromptsLoaded;
};
