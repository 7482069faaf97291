#pragma once
// The icons of the sign-in and account screens, by role, as code points of
// the shipped fonts. Roles known by the UI toolkit's "Material Icons"
// numbers (in the comments) are mapped to the same icon of Google's
// Material Icons font; the brand logos are Material Design Icons 7 glyphs
// (mdi in the name).

#include "account/accountpresentation.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class AccountIcons : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AccountIcons)
    QML_SINGLETON
    Q_PROPERTY(int email MEMBER m_email CONSTANT)                 // toolkit 0xE22A
    Q_PROPERTY(int showPassword MEMBER m_showPassword CONSTANT)   // toolkit 0xE6BD
    Q_PROPERTY(int hidePassword MEMBER m_hidePassword CONSTANT)   // toolkit 0xE6BE
    Q_PROPERTY(int signedOutPerson MEMBER m_signedOutPerson CONSTANT)
    Q_PROPERTY(int signedInPerson MEMBER m_signedInPerson CONSTANT)
    Q_PROPERTY(int syncNow MEMBER m_syncNow CONSTANT)
    Q_PROPERTY(int mdiGoogle MEMBER m_mdiGoogle CONSTANT)
    Q_PROPERTY(int mdiApple MEMBER m_mdiApple CONSTANT)
    Q_PROPERTY(int mdiEmail MEMBER m_mdiEmail CONSTANT)

public:
    explicit AccountIcons(QObject *parent = nullptr) : QObject(parent) {}

    // The sync status's cloud.
    static constexpr int syncGlyph(SyncIconRole role)
    {
        switch (role) {
        case SyncIconRole::off:
            return 0xE2C1; // cloud_off, toolkit 0xE173
        case SyncIconRole::upload:
            return 0xE2C3; // cloud_upload, toolkit 0xE175
        case SyncIconRole::done:
            return 0xE2BF; // cloud_done, toolkit 0xE171
        case SyncIconRole::connecting:
            return 0xE2BD; // cloud, toolkit 0xE16F
        case SyncIconRole::download:
            return 0xE2C0; // cloud_download, toolkit 0xE172
        }
        return 0xE2BD;
    }

private:
    int m_email = 0xE0BE;           // email
    int m_showPassword = 0xE8F4;    // visibility
    int m_hidePassword = 0xE8F5;    // visibility_off
    int m_signedOutPerson = 0xE7FF; // person_outline
    int m_signedInPerson = 0xE853;  // account_circle
    int m_syncNow = 0xE627;         // sync
    int m_mdiGoogle = 0xF02AD;      // google
    int m_mdiApple = 0xF0035;       // apple
    int m_mdiEmail = 0xF01EE;       // email
};
