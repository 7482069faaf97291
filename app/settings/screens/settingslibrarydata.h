#pragma once
// The settings screen's library data (`SettingsLibraryData`, a part of
// `SettingsScreenState`): Backup & Restore (the export and the import, each
// through the screen's file dialog), "Delete all data" with its sheet,
// confirmations and messages (the work is in datadeletion.h), and the file
// dialog itself: one question at a time, answered once, with the busy counter
// up until the answer. The rows stay disabled while an action is busy.

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <functional>

class SettingsScreenState;

class SettingsLibraryData : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A part of SettingsScreenState")
    // Where the save dialog starts: the documents folder, else home.
    Q_PROPERTY(QUrl saveFolder READ saveFolder CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit SettingsLibraryData(SettingsScreenState &owner);

    QUrl saveFolder() const;
    bool busy() const { return m_busy; }

    Q_INVOKABLE void deleteData();
    // Backup & Restore: each opens its file dialog through fileDialogRequested
    // and goes on when answerFileDialog gives the choice.
    Q_INVOKABLE void exportData();
    Q_INVOKABLE void importData();
    // The chosen file, or an empty address when the dialog was cancelled.
    Q_INVOKABLE void answerFileDialog(const QUrl &file);

    // Any file dialog of the screen: ask shows it; the answer is the chosen
    // file, empty when cancelled. The busy counter is up until the answer.
    QCoro::Task<QUrl> askWith(std::function<void()> ask);

signals:
    void busyChanged();
    // A delete-data step finished (tests wait for it).
    void deleteDataFinished();
    // The screen shows the save (or open) dialog for a JSON file.
    void fileDialogRequested(bool save, const QString &suggestedName);
    void fileDialogAnswered(const QUrl &file);
    // An export or import action ended, whatever its outcome (tests wait for it).
    void exportFinished();
    void importFinished();

private:
    QCoro::Task<void> runDeleteData();
    QCoro::Task<void> runExportData();
    QCoro::Task<bool> runImportData();
    QCoro::Task<QUrl> askForFile(bool save, QString suggestedName);
    QCoro::Task<void> deleteLocalBranch();
    QCoro::Task<void> deleteOnlineBranch(bool deleteAccount);
    QCoro::Task<bool> showAuthPage(bool explainWhenMissing);
    QString identityText() const;
    void setBusy(bool busy);

    SettingsScreenState &m_owner;
    bool m_busy = false;
    bool m_fileDialogPending = false;
};
