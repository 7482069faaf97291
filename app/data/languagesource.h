#pragma once
// What the lists need of the settings: word that the interface language
// changed. Items taken from the sample library show the catalogue's texts in
// that language, so the lists rebuild their records on it. The settings
// holder implements it; the lists never see the settings record itself.

#include <QObject>

class LanguageSource : public QObject {
    Q_OBJECT
public:
    explicit LanguageSource(QObject *parent = nullptr);
    ~LanguageSource() override;

signals:
    void languageChanged();
};
