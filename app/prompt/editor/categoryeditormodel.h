#pragma once
// The category editor's view model: the name, colour and icon being edited,
// the pickers' choices, and the save through the category list. One save
// runs at a time, and none after a save went through; a failed save shows
// the error bar and keeps the page as it is. The page finishes its request
// on `saved` with the category's id.

#include "data/records.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

class CategoriesProvider;
class SettingsNotifier;

class CategoryEditorModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // Inputs, read once when the model is complete.
    Q_PROPERTY(QString categoryId MEMBER m_categoryId)
    // Opened on the way to a new prompt while the library has no category.
    Q_PROPERTY(bool showAddCategoryHint MEMBER m_showAddCategoryHint)
    // How far the page's notices sit above the bottom edge.
    Q_PROPERTY(qreal noticeBottomOffset MEMBER m_noticeBottomOffset)

    Q_PROPERTY(bool isNew READ isNew NOTIFY startedChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(bool nameBlank READ nameBlank NOTIFY nameBlankChanged)
    Q_PROPERTY(qint64 color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qint64 icon READ icon WRITE setIcon NOTIFY iconChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QVariantList paletteColors READ paletteColors CONSTANT)
    Q_PROPERTY(QVariantList iconCodes READ iconCodes CONSTANT)

public:
    explicit CategoryEditorModel(QObject *parent = nullptr);
    ~CategoryEditorModel() override;

    void classBegin() override {}
    void componentComplete() override;

    bool isNew() const { return !m_original.has_value(); }
    QString name() const { return m_name; }
    void setName(const QString &name);
    bool nameBlank() const { return m_name.trimmed().isEmpty(); }
    qint64 color() const { return m_color; }
    void setColor(qint64 color);
    qint64 icon() const { return m_icon; }
    void setIcon(qint64 icon);
    bool canSave() const { return !nameBlank() && !m_saved; }
    bool saving() const { return m_saving; }
    static QVariantList paletteColors();
    static QVariantList iconCodes();

    Q_INVOKABLE void save();
    // True when it went through; a refused or repeated call gives false at once.
    QCoro::Task<bool> saveCategoryFromEditor();

signals:
    void startedChanged();
    void nameChanged();
    void nameBlankChanged();
    void colorChanged();
    void iconChanged();
    void canSaveChanged();
    void savingChanged();
    void saved(const QString &id);

private:
    void setSaving(bool saving);

    QString m_categoryId;
    bool m_showAddCategoryHint = false;
    qreal m_noticeBottomOffset = 100;

    std::shared_ptr<CategoriesProvider> m_categories;
    std::shared_ptr<SettingsNotifier> m_settings;
    std::optional<model::PromptCategory> m_original;
    QString m_name;
    qint64 m_color = 0;
    qint64 m_icon = 0;
    bool m_saving = false;
    bool m_saved = false;
};
