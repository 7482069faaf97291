#pragma once
// The home screen's new-prompt and new-category flow (`NewItemFlow`): open
// the editor pages through the navigator, learn the new item's id (the
// page's result, else the one live item that was not there before), and
// wait for the store's list to hold it, so that the home screen can scroll
// it into view. A prompt needs a category: without a live one the category
// editor comes first with its "add a category first" hint, and when it
// gives none the prompt editor does not open.

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

class NewItemFlow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A part of HomeScreenState")

public:
    // How long a new item may take to come through the list's watch.
    static constexpr std::chrono::milliseconds kArrivalWait{2000};

    explicit NewItemFlow(QObject *parent = nullptr) : QObject(parent) {}

    // Start the flows; the signals below tell the outcome. A new prompt starts in the filter's category.
    Q_INVOKABLE void createPrompt(const QString &categoryFilterId);
    Q_INVOKABLE void createCategory();

    // The new prompt's id once the list holds it; none when nothing was made.
    QCoro::Task<std::optional<QString>> runCreatePrompt(QString categoryFilterId);
    // The new category's id (whether or not the list holds it yet when
    // reveal is false); none when nothing was made.
    QCoro::Task<std::optional<QString>> runCreateCategory(bool reveal, bool forNewPrompt);

signals:
    // The item is in its list now: the home screen brings its tile into view.
    void promptReady(const QString &id);
    void categoryReady(const QString &id);
};
