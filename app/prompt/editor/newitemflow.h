#pragma once
// The home screen's new-prompt and new-category commands: open the editor
// pages, learn the new item's id (the page's result, else the one live item
// that was not there before), and wait until the list holds it, so that the
// home screen can scroll it into view. A prompt needs a category: without a
// live one the category editor comes first, and when it gives none the
// prompt editor does not open.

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

public:
    // How long a new item may take to come through the list's watch.
    static constexpr std::chrono::milliseconds kArrivalWait{2000};

    explicit NewItemFlow(QObject *parent = nullptr) : QObject(parent) {}

    // Start the flows; the signals below tell the outcome.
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
