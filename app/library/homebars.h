#pragma once
// The home screen's bars and scrolling (`HomeBars`): whether the top and
// bottom bars show as the list scrolls (by the hide-on-scroll settings),
// the list's scroll position and requests (`scroller`), and the reveal of a
// new item: once the list holds it, the list scrolls it under the top bar
// while its id is pending, so that its card can mark its arrival. It reads
// the lists, the list models, the filter and the view; the home screen
// tells it when the lists changed.

#include "library/homeview.h"
#include "library/listscroller.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <chrono>
#include <functional>

class CategoryListModel;
class HomeLists;
class HomeSearchFilter;

class HomeBars : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A part of HomeScreenState")
    Q_PROPERTY(bool barsVisible READ barsVisible NOTIFY barsChanged)
    Q_PROPERTY(bool topBarHidden READ topBarHidden NOTIFY barsChanged)
    Q_PROPERTY(bool bottomBarShown READ bottomBarShown NOTIFY barsChanged)
    Q_PROPERTY(bool backToTopShown READ backToTopShown NOTIFY barsChanged)
    Q_PROPERTY(bool topBarFloats READ topBarFloats NOTIFY barsChanged)
    Q_PROPERTY(QString pendingPromptId READ pendingPromptId NOTIFY pendingChanged)
    Q_PROPERTY(QString pendingCategoryId READ pendingCategoryId NOTIFY pendingChanged)
    Q_PROPERTY(ListScroller *scroller READ scroller CONSTANT)

public:
    // How long a new item may take to reach the lists before the reveal gives up.
    static constexpr std::chrono::milliseconds kRevealWait{2000};

    HomeBars(const HomeLists &lists, const PromptListModel &prompts, const CategoryListModel &categories,
             const HomeSearchFilter &filter, const HomeView &view, QObject *parent);

    bool barsVisible() const { return m_barsVisible; }
    bool topBarHidden() const { return m_topBarHidden; }
    bool bottomBarShown() const;
    bool backToTopShown() const;
    bool topBarFloats() const;
    QString pendingPromptId() const { return m_pendingPromptId; }
    QString pendingCategoryId() const { return m_pendingCategoryId; }
    ListScroller *scroller() { return &m_scroller; }
    // Whether the list has not moved since the screen opened.
    bool atFirstOffset() const { return m_lastScrollOffset == 0; }

    // After the settings, the mode, the search or the lists changed.
    void refresh();

    // userDirection: one of HomeView::ScrollDirection, by the user's drag
    // or wheel.
    Q_INVOKABLE void onListScrolled(qreal offset, int userDirection);
    Q_INVOKABLE void showBars();
    // Where a revealed item's top lands below the list's top.
    Q_INVOKABLE qreal revealTopOffset() const;

    // Scrolls a new item into view once the prompts tab (unfiltered or in its
    // category) or the categories tab lists it; false when it did not arrive in
    // time, is not shown, or could not be aligned.
    QCoro::Task<bool> revealNewPrompt(QString id);
    QCoro::Task<bool> revealNewCategory(QString id);

signals:
    void barsChanged();
    void pendingChanged();
    // The home screen's lists changed (a reveal waits for them to hold its item).
    void listsChanged();

private:
    // Waits, up to the reveal wait, until the lists hold what is asked; false
    // when they did not in time or the screen went from view.
    QCoro::Task<bool> waitForLists(std::function<bool()> holds);
    QCoro::Task<bool> scrollPendingIntoView(QString *pending, QString id, int index, int count);
    void setPending(QString &field, const QString &id);

    const HomeLists &m_lists;
    const PromptListModel &m_prompts;
    const CategoryListModel &m_categories;
    const HomeSearchFilter &m_filter;
    const HomeView &m_view;
    qreal m_lastScrollOffset = 0;
    bool m_barsVisible = false;
    bool m_topBarHidden = false;
    QString m_pendingPromptId;
    QString m_pendingCategoryId;
    ListScroller m_scroller;
};
