#pragma once
// The home screen's selection (`HomeSelection`): the prompt ids (prompts
// tab) or category ids (categories tab) the user picked, in the order they
// were picked, and how the picking starts, changes and ends. A long press
// starts it from view mode; a press in select mode toggles an item; removing
// the last id, a tab switch or the end of an action ends it. The actions on
// the chosen items are `SelectionActions`'. It reads the lists, the shown
// prompt rows and the view; the mode changes, the redrawn marks and the
// scroll it asks for by its signals.

#include "data/orderedidset.h"
#include "library/homeview.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class HomeLists;
class PromptListModel;

class HomeSelection : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A part of HomeScreenState")
    Q_PROPERTY(int count READ count NOTIFY selectionChanged)
    Q_PROPERTY(QStringList ids READ ids NOTIFY selectionChanged)

public:
    HomeSelection(const HomeLists &lists, const PromptListModel &prompts, const HomeView &view,
                  PromptsLoadedSteps &afterPromptsLoaded, QObject *parent);

    int count() const { return int(m_ids.size()); }
    QStringList ids() const { return m_ids.toList(); }
    bool contains(const QString &id) const { return m_ids.contains(id); }
    bool isEmpty() const { return m_ids.isEmpty(); }

    // Empties the set without leaving the mode (the home screen's mode changes
    // clear it this way).
    void clear();
    // Puts exactly these ids in, in this order, without changing the mode.
    void replace(const QStringList &ids);

    // Closes search, enters select mode with only the id (none when empty) and
    // brings the list back to its start.
    Q_INVOKABLE void startSelection(const QString &id = QString());
    Q_INVOKABLE void addToSelection(const QString &id);
    // Removing the last id ends selection.
    Q_INVOKABLE void removeFromSelection(const QString &id);
    Q_INVOKABLE void endSelection();
    // A long press on a card or tile: starts selection in view mode, adds an
    // unselected item in select mode, nothing while reordering.
    Q_INVOKABLE void longPress(const QString &id);
    // A press in select mode: removes a selected item, adds an unselected one.
    Q_INVOKABLE void toggle(const QString &id);
    // The ids of every item on show: the active categories, or the prompts of
    // the shown list (after filter and search).
    Q_INVOKABLE void selectAll();
    // Every shown item that was not selected; selected items not shown drop out.
    Q_INVOKABLE void invertSelection();

signals:
    void selectionChanged();
    // The cards' and tiles' selected state is to be drawn again.
    void marksChanged();
    void modeRequested(int mode);
    void searchExitRequested();
    void scrollToStartRequested();

private:
    QStringList shownIds() const;
    void changed();
    // True when the shown list is whole; else retry runs once it is, while the mode is still the same.
    bool wholeListShown(const std::function<void()> &retry);

    const HomeLists &m_lists;
    const PromptListModel &m_prompts;
    const HomeView &m_view;
    PromptsLoadedSteps &m_afterPromptsLoaded;
    OrderedIdSet m_ids;
};
