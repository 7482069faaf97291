#pragma once
// The icons of the library screens, by role, as code points of the shipped
// fonts. Roles the screens know by the UI toolkit's "Material Icons"
// numbers are mapped to the same icon of Google's Material Icons font;
// the others are Material Design Icons 7 code points (mdi in the name).

#include <QObject>
#include <QtQml/qqmlregistration.h>

class LibraryIcons : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(LibraryIcons)
    QML_SINGLETON
    // Material Icons.
    Q_PROPERTY(int run MEMBER m_run CONSTANT)           // toolkit 0xF00A0
    Q_PROPERTY(int edit MEMBER m_edit CONSTANT)         // toolkit 0xE21A
    Q_PROPERTY(int menu MEMBER m_menu CONSTANT)         // toolkit 0xE404
    Q_PROPERTY(int ticked MEMBER m_ticked CONSTANT)     // toolkit 0xE159
    Q_PROPERTY(int unticked MEMBER m_unticked CONSTANT) // toolkit 0xE163
    Q_PROPERTY(int restore MEMBER m_restore CONSTANT)   // toolkit 0xE314
    Q_PROPERTY(int chevron MEMBER m_chevron CONSTANT)   // toolkit 0xE15F
    Q_PROPERTY(int search MEMBER m_search CONSTANT)
    Q_PROPERTY(int close MEMBER m_close CONSTANT)
    Q_PROPERTY(int pin MEMBER m_pin CONSTANT)
    Q_PROPERTY(int pinOff MEMBER m_pinOff CONSTANT)
    Q_PROPERTY(int collapseAll MEMBER m_collapseAll CONSTANT)
    Q_PROPERTY(int expandAll MEMBER m_expandAll CONSTANT)
    Q_PROPERTY(int allPrompts MEMBER m_allPrompts CONSTANT)
    Q_PROPERTY(int trash MEMBER m_trash CONSTANT)
    Q_PROPERTY(int dropDown MEMBER m_dropDown CONSTANT)
    Q_PROPERTY(int backToTop MEMBER m_backToTop CONSTANT)
    Q_PROPERTY(int dragIndicator MEMBER m_dragIndicator CONSTANT)
    Q_PROPERTY(int dragHandle MEMBER m_dragHandle CONSTANT) // toolkit 0xE3DC
    Q_PROPERTY(int add MEMBER m_add CONSTANT)
    Q_PROPERTY(int promptsTab MEMBER m_promptsTab CONSTANT)
    Q_PROPERTY(int promptsTabFilled MEMBER m_promptsTabFilled CONSTANT)
    Q_PROPERTY(int categoriesTab MEMBER m_categoriesTab CONSTANT)
    Q_PROPERTY(int categoriesTabFilled MEMBER m_categoriesTabFilled CONSTANT)
    Q_PROPERTY(int settingsTab MEMBER m_settingsTab CONSTANT)
    Q_PROPERTY(int settingsTabFilled MEMBER m_settingsTabFilled CONSTANT)
    // Material Design Icons 7.
    Q_PROPERTY(int mdiDeletePermanently MEMBER m_mdiDeletePermanently CONSTANT)
    Q_PROPERTY(int mdiSelect MEMBER m_mdiSelect CONSTANT)
    Q_PROPERTY(int mdiReorder MEMBER m_mdiReorder CONSTANT)
    Q_PROPERTY(int mdiMoveToTrash MEMBER m_mdiMoveToTrash CONSTANT)

public:
    explicit LibraryIcons(QObject *parent = nullptr) : QObject(parent) {}

private:
    int m_run = 0xE1C4;          // play_circle
    int m_edit = 0xE3C9;         // edit
    int m_menu = 0xE5D4;         // more_vert
    int m_ticked = 0xE86C;       // check_circle
    int m_unticked = 0xE836;     // radio_button_unchecked
    int m_restore = 0xE938;      // restore_from_trash
    int m_chevron = 0xE5CC;      // chevron_right
    int m_search = 0xE8B6;       // search
    int m_close = 0xE5CD;        // close
    int m_pin = 0xF10D;          // push_pin
    int m_pinOff = 0xF10D;       // push_pin, drawn muted
    int m_collapseAll = 0xE5D6;  // unfold_less
    int m_expandAll = 0xE5D7;    // unfold_more
    int m_allPrompts = 0xE8EF;   // view_list
    int m_trash = 0xE872;        // delete
    int m_dropDown = 0xE5C5;     // arrow_drop_down
    int m_backToTop = 0xE5D8;    // arrow_upward
    int m_dragIndicator = 0xE945; // drag_indicator
    int m_dragHandle = 0xE25D;   // drag_handle
    int m_add = 0xE145;          // add
    int m_promptsTab = 0xE8EF;   // view_list
    int m_promptsTabFilled = 0xE8EF;
    int m_categoriesTab = 0xE2C8; // folder_open
    int m_categoriesTabFilled = 0xE2C7; // folder
    int m_settingsTab = 0xE8B8;  // settings
    int m_settingsTabFilled = 0xE8B8;
    int m_mdiDeletePermanently = 0xF05E8;
    int m_mdiSelect = 0xF0134;
    int m_mdiReorder = 0xF0603;
    int m_mdiMoveToTrash = 0xF0A7A;
};
