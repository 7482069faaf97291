#pragma once
// The icons the shell draws, by role: code points of the shipped fonts.
// Icons that the screens know by the UI toolkit's "Material Icons" numbers
// are mapped here, by role, to the same icon of Google's Material Icons font
// (family "Material Icons"); category icons are code points of "Material
// Design Icons" 7 and need no mapping.

#include <QObject>
#include <QtQml/qqmlregistration.h>

class AppIcons : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Icons)
    QML_SINGLETON
    Q_PROPERTY(QString materialFamily READ materialFamily CONSTANT)
    Q_PROPERTY(QString mdiFamily READ mdiFamily CONSTANT)
    Q_PROPERTY(int close MEMBER m_close CONSTANT)
    Q_PROPERTY(int info MEMBER m_info CONSTANT)
    Q_PROPERTY(int notice MEMBER m_notice CONSTANT)
    Q_PROPERTY(int deleteAccount MEMBER m_deleteAccount CONSTANT)
    Q_PROPERTY(int deleteData MEMBER m_deleteData CONSTANT)
    Q_PROPERTY(int prompts MEMBER m_prompts CONSTANT)
    Q_PROPERTY(int categories MEMBER m_categories CONSTANT)
    Q_PROPERTY(int settings MEMBER m_settings CONSTANT)
    Q_PROPERTY(int add MEMBER m_add CONSTANT)
    Q_PROPERTY(int defaultCategory MEMBER m_defaultCategory CONSTANT)

public:
    // Material Icons: close (toolkit 0xE16A), info (toolkit 0xF02A0),
    // check_circle for notices, person_remove (toolkit 0xE49A).
    static constexpr int kClose = 0xE5CD;
    static constexpr int kInfo = 0xE88E;
    static constexpr int kNotice = 0xE86C;
    static constexpr int kDeleteAccount = 0xEF66;
    static constexpr int kPrompts = 0xE26C;
    static constexpr int kCategories = 0xE574;
    static constexpr int kSettings = 0xE8B8;
    static constexpr int kAdd = 0xE145;
    // Material Design Icons 7.
    static constexpr int kDeleteData = 0xF01BB;
    static constexpr int kDefaultCategory = 983627;

    explicit AppIcons(QObject *parent = nullptr) : QObject(parent) {}
    QString materialFamily() const { return QStringLiteral("Material Icons"); }
    QString mdiFamily() const { return QStringLiteral("Material Design Icons"); }

    // The category icon of a stored code point: the code point when it is in
    // the built-in list, else the default icon.
    Q_INVOKABLE static int categoryIconFromCode(qint64 code);

private:
    int m_close = kClose, m_info = kInfo, m_notice = kNotice, m_deleteAccount = kDeleteAccount;
    int m_deleteData = kDeleteData, m_prompts = kPrompts, m_categories = kCategories, m_settings = kSettings;
    int m_add = kAdd, m_defaultCategory = kDefaultCategory;
};
