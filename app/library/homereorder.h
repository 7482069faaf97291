#pragma once
// Reorder mode of the home screen (`HomeReorder`): the library as category
// groups that the user drags into a new order, groups as a whole and prompts
// inside their group. Dragging edits a working copy only; the finish button
// hands the new orders to the lists in one write each (categories first,
// when more than one group was shown), and prompts the copy does not show
// keep their places. Cancelling, Back and a tab switch drop the copy. It
// reads the lists, the filter and the view and writes through the stores;
// the mode, the closed search and the scroll it asks for by its signals.

#include "library/homeview.h"
#include "library/reorderrowsmodel.h"

#include <QObject>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

class HomeLists;
class HomeSearchFilter;

class HomeReorder : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A part of HomeScreenState")
    Q_PROPERTY(bool active READ active NOTIFY reorderChanged)
    Q_PROPERTY(bool settled READ settled NOTIFY reorderChanged)
    Q_PROPERTY(bool dragging READ dragging NOTIFY reorderChanged)
    Q_PROPERTY(ReorderRowsModel *rows READ rowsModel CONSTANT)

public:
    HomeReorder(const HomeLists &lists, const HomeSearchFilter &filter, const HomeView &view, const HomeStores &stores,
                PromptsLoadedSteps &afterPromptsLoaded, QObject *parent);

    bool active() const;
    bool dragging() const;
    bool settled() const { return m_settled; }
    int epoch() const { return m_epoch; }
    ReorderRowsModel *rowsModel() { return &m_model; }
    const QList<ReorderGroup> &groups() const { return m_groups; }
    const QSet<QString> &collapsedGroupIds() const { return m_collapsed; }

    // Drops the working copy; the home screen's mode changes call it.
    void reset();
    // A prompt moved to the trash from its card leaves every group.
    void removePrompt(const QString &promptId);

    // The categories tab's button and a card's menu entry.
    Q_INVOKABLE void startReorder();
    // The close button and Back: leaves without writing.
    Q_INVOKABLE void cancelReorder();
    // The finish button: writes the new orders.
    Q_INVOKABLE void finishReorder();
    Q_INVOKABLE void moveGroup(int from, int to);
    Q_INVOKABLE void movePrompt(const QString &categoryId, int from, int to);
    Q_INVOKABLE void toggleGroupCollapsed(const QString &categoryId);
    // A drag of a group or a prompt started or ended.
    Q_INVOKABLE void setDragging(bool dragging);

    QCoro::Task<void> finishReorderTask();

signals:
    void reorderChanged();
    void modeRequested(int mode);
    void searchExitRequested();
    void scrollToStartRequested(bool animated);

private:
    void leave();
    void publish();

    const HomeLists &m_lists;
    const HomeSearchFilter &m_filter;
    const HomeView &m_view;
    const HomeStores &m_stores;
    PromptsLoadedSteps &m_afterPromptsLoaded;
    QList<ReorderGroup> m_groups;
    QSet<QString> m_collapsed;
    bool m_settled = false;
    int m_epoch = 0;
    ReorderRowsModel m_model;
};
