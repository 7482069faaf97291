#pragma once
// The settings screen's interface language (`SettingsLanguage`, a part of
// `SettingsScreenState`): the chosen language and its name, the list of the
// 22 languages each by its own name, the choice, and the language dialog with
// the save of the packaged interface-text file (its save dialog is answered
// through the library data part's file dialog, as Backup & Restore's are).

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class SettingsScreenState;

class SettingsLanguage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A part of SettingsScreenState")
    // The chosen language's tag; empty while the device's language is followed.
    Q_PROPERTY(QString localeTag READ localeTag NOTIFY languagesChanged)
    Q_PROPERTY(QString languageName READ languageName NOTIFY languagesChanged)
    // [{tag, name}] for the 22 languages; a name is empty while not loaded.
    Q_PROPERTY(QVariantList languages READ languages NOTIFY languagesChanged)

public:
    explicit SettingsLanguage(SettingsScreenState &owner);

    QString localeTag() const;
    QString languageName() const;
    QVariantList languages() const;

    // An empty tag follows the device's language.
    Q_INVOKABLE void chooseLanguage(const QString &tag);
    // Loads every language's texts so that each shows its own name.
    Q_INVOKABLE void loadAllLocaleTexts();
    // The suggested name of the saved interface-text file.
    Q_INVOKABLE QString languageFileName() const;
    // Copies the chosen language's packaged file; a failure shows its reason.
    Q_INVOKABLE bool savePackagedLocaleFile(const QUrl &target);
    // Asks where to save it (languageFileRequested, answered by the library
    // data part's answerFileDialog), then saves.
    Q_INVOKABLE void saveLanguageFile();
    Q_INVOKABLE void openLanguageDialog();

signals:
    void languagesChanged();
    // The language dialog shows its save dialog for the interface-text file.
    void languageFileRequested(const QString &suggestedName);
    void languageFileFinished();

private:
    SettingsScreenState &m_owner;
};
