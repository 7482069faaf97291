#pragma once
// What the selection bar does with the chosen items (`SelectionActions`):
// share the chosen prompts' bodies, move them to the trash, restore them or
// delete them for good from the trash view ("Empty Now" included), and
// delete the chosen categories. Each action that changes the store asks
// first where it cannot be undone, waits for the write, shows a counted
// notice and ends the selection; a refused confirmation keeps it. It reads
// the lists, the listing, the filter and the view, works on the selection
// and writes through the stores; the notice's way to the trash it asks for
// by a signal. While a write of the chosen items runs (seconds for a hundred
// thousand of them) `writing` is true and no other write of them begins.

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
class HomeSearchFilter;
class HomeSelection;

// Hands a text to the platform's share sheet; throws on failure. The default
// (no share sheet here) puts the text on the clipboard and says so.
using ShareTextHook = std::function<QCoro::Task<void>(QString text)>;

class SelectionActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A part of HomeScreenState")
    Q_PROPERTY(bool sharing READ sharing NOTIFY sharingChanged)
    Q_PROPERTY(bool writing READ writing NOTIFY writingChanged)

public:
    // How long a share counts as running after the sheet answered.
    static constexpr int kShareSettleMs = 600;

    SelectionActions(const HomeLists &lists, const HomeListing &listing, const HomeSearchFilter &filter,
                     const HomeView &view, const HomeStores &stores, HomeSelection &selection, QObject *parent);

    static void setShareHook(ShareTextHook hook);

    bool sharing() const { return m_runningShares > 0; }
    bool writing() const { return m_runningWrites > 0; }

    // The confirmation message of deleting categories with that many live
    // prompts in all, when any of them holds none (it goes for good then).
    static QString deleteCategoriesMessage(int livePrompts, int categories, bool anyWithoutLivePrompts);
    // The confirmation title of deleting these categories with that many live prompts.
    static QString deleteCategoriesTitle(const QStringList &names, int livePrompts);

    Q_INVOKABLE void shareSelected();
    Q_INVOKABLE void moveSelectedToTrash();
    Q_INVOKABLE void restoreSelected();
    Q_INVOKABLE void deleteSelectedPermanently();
    Q_INVOKABLE void emptyTrash();
    Q_INVOKABLE void deleteSelectedCategories();

    // The awaitable forms, for tests.
    QCoro::Task<void> shareSelectedTask();
    QCoro::Task<void> moveSelectedToTrashTask();
    QCoro::Task<void> restoreSelectedTask();
    QCoro::Task<void> deleteSelectedPermanentlyTask();
    QCoro::Task<void> emptyTrashTask();
    QCoro::Task<void> deleteSelectedCategoriesTask();

signals:
    void sharingChanged();
    void writingChanged();
    // The notice's way to the trash was taken.
    void trashViewRequested();

private:
    // A write of the chosen items, counted as running while it lives.
    class RunningWrite {
    public:
        explicit RunningWrite(SelectionActions *actions);
        ~RunningWrite();
        RunningWrite(const RunningWrite &) = delete;
        RunningWrite &operator=(const RunningWrite &) = delete;

    private:
        QPointer<SelectionActions> m_actions;
    };

    static bool stillShown(const QPointer<SelectionActions> &self);
    void showMovedToTrash(const QString &notice);

    const HomeLists &m_lists;
    const HomeListing &m_listing;
    const HomeSearchFilter &m_filter;
    const HomeView &m_view;
    const HomeStores &m_stores;
    HomeSelection &m_selection;
    int m_runningShares = 0;
    int m_runningWrites = 0;
};
