#pragma once
// What the prompts tab shows (`HomeSearchFilter`): the category filter or
// the trash view, the search field and its text, and the filter menu's
// entries as a model. It reads the lists and the view and changes only its
// own state: what follows from a choice (the prompts tab brought into view,
// the prompt rows built again, whose marks follow the whole current query,
// the list back at its start, the focus) it asks for by its signals, which
// the home screen wires.

#include "library/filterentrylistmodel.h"
#include "library/homelists.h"
#include "library/homeview.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class HomeSearchFilter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A part of HomeScreenState")
    Q_PROPERTY(QString selectedCategoryId READ selectedCategoryId NOTIFY filterChanged)
    Q_PROPERTY(QString filterCategoryName READ filterCategoryName NOTIFY filterChanged)
    Q_PROPERTY(bool isTrashView READ isTrashView NOTIFY filterChanged)
    Q_PROPERTY(bool isSearchOpen READ isSearchOpen NOTIFY filterChanged)
    Q_PROPERTY(QString searchText READ searchText NOTIFY searchTextChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery NOTIFY searchTextChanged)
    Q_PROPERTY(int filterIndex READ filterIndex NOTIFY filterChanged)
    // The chosen entry as the menu's title shows it (value, kind, name, icon, color, count).
    Q_PROPERTY(QVariantMap currentEntry READ currentEntry NOTIFY filterChanged)
    Q_PROPERTY(FilterEntryListModel *entries READ entries CONSTANT)

public:
    HomeSearchFilter(const HomeLists &lists, const HomeView &view, QObject *parent);

    const HomeFilter &state() const { return m_filter; }
    QString selectedCategoryId() const { return m_filter.categoryId; }
    QString filterCategoryName() const;
    bool isTrashView() const { return m_filter.trashView; }
    bool isSearchOpen() const { return m_searchOpen; }
    QString searchText() const { return m_filter.searchText; }
    QString searchQuery() const { return searchQueryOf(m_filter.searchText); }
    int filterIndex() const;
    QVariantMap currentEntry() const { return m_entries.entryOf(filterIndex()); }
    FilterEntryListModel *entries() { return &m_entries; }

    // The menu's entries after the lists changed.
    void refreshEntries();
    // Clears the filter (and the trash view) without other effects.
    void reset();
    // Clears it and tells the view, leaving the rows to the caller.
    void clear();
    // Drops a category filter whose category is no longer active.
    void dropCategory();

    Q_INVOKABLE void openCategory(const QString &categoryId);
    Q_INVOKABLE void openTrashView();
    Q_INVOKABLE void exitTrashAndFilter();
    // A card's category badge: filters by it, or drops the filter when it is the
    // chosen one.
    Q_INVOKABLE void filterByPromptCategory(const QString &categoryId);
    // A filter menu entry: 0 all prompts, -1 the trash, n the n-th active category.
    Q_INVOKABLE void chooseFilter(int value);
    Q_INVOKABLE void openSearch(const QString &initialText = QString());
    Q_INVOKABLE void exitSearchMode();
    Q_INVOKABLE void setSearchText(const QString &text);

signals:
    void filterChanged();
    void searchTextChanged();
    // The filter or the search changed what the prompts tab lists: its rows are built again.
    void shownListChanged();
    // Only the search query changed: the shown list is narrowed again from the same base list.
    void queryChanged();
    // A choice brings the prompts tab into view in view mode, with Back leading to previousTab.
    void promptsTabRequested(int previousTab);
    void previousTabChosen(int tab);
    void scrollToStartRequested(bool animated);
    void barsRequested();
    // The search field takes the focus, or gives it back to the screen.
    void searchFocusRequested();
    void screenFocusRequested();

private:
    void changed();
    void showFromStart();

    const HomeLists &m_lists;
    const HomeView &m_view;
    HomeFilter m_filter;
    bool m_searchOpen = false;
    FilterEntryListModel m_entries;
};
