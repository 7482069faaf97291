#pragma once
// The sample library page's view model (`SampleLibraryModel`): the catalogue
// in the interface language with the ticked categories, the counts the
// chips show, and the add action: ask whether items already in the library
// are to be replaced, copy the ticked categories with their prompts, report
// what was written, and let the page close with true.
//
// The first six categories start ticked; a library that already holds any
// sample item (in the trash too) starts with all of them ticked, once the
// page has drawn and calls checkPresent().

#include "samples/samplecatalogue.h"

#include <QObject>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <memory>

class CategoriesProvider;
class PromptsProvider;
class SettingsNotifier;

class SampleLibraryModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // How far the page's notices sit above the bottom edge.
    Q_PROPERTY(qreal noticeBottomOffset MEMBER m_noticeBottomOffset)
    // Entries {id, name, icon, color, count, titles} in catalogue order.
    Q_PROPERTY(QVariantList entries READ entries NOTIFY entriesChanged)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY entriesChanged)
    Q_PROPERTY(QStringList selectedIdList READ selectedIdList NOTIFY selectionChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    Q_PROPERTY(int selectedPromptCount READ selectedPromptCount NOTIFY selectionChanged)
    Q_PROPERTY(bool allSelected READ allSelected NOTIFY selectionChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY canAddChanged)

public:
    static constexpr int kPreselectedCount = 6;

    explicit SampleLibraryModel(QObject *parent = nullptr);
    ~SampleLibraryModel() override;

    QVariantList entries() const;
    int totalCount() const { return int(m_catalogue.size()); }
    int selectedCount() const { return int(m_selected.size()); }
    int selectedPromptCount() const;
    bool allSelected() const { return !m_catalogue.isEmpty() && selectedCount() == totalCount(); }
    bool busy() const { return m_busy; }
    bool canAdd() const { return !m_busy && !m_selected.isEmpty(); }
    QSet<QString> selectedIds() const { return m_selected; }
    QStringList selectedIdList() const;

    // Ignored while adding.
    Q_INVOKABLE void toggle(const QString &id);
    // Clears the selection when all are ticked, else ticks all.
    Q_INVOKABLE void toggleAll();
    // After the first frame: everything ticked when the library holds any sample item.
    Q_INVOKABLE void checkPresent();
    Q_INVOKABLE void add();

    QCoro::Task<void> addSelectedSamples();

signals:
    void entriesChanged();
    void selectionChanged();
    void busyChanged();
    void canAddChanged();
    // The samples were added: the page closes with true.
    void added();

private:
    void setBusy(bool busy);
    void announceSelection();
    QList<SampleCategory> chosen() const;

    std::shared_ptr<CategoriesProvider> m_categories;
    std::shared_ptr<PromptsProvider> m_prompts;
    std::shared_ptr<SettingsNotifier> m_settings;
    QList<SampleCategory> m_catalogue;
    QSet<QString> m_selected;
    bool m_busy = false;
    qreal m_noticeBottomOffset = 8;
};
