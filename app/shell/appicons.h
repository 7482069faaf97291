#pragma once
// The app's one icon table (`Icons`): every icon the screens draw, by role,
// as a code point of the shipped fonts. Roles that the screens know by the UI
// toolkit's "Material Icons" numbers are mapped here, by role, to the same
// icon of Google's Material Icons font; roles with mdi in their name, and the
// category icons (shell/categorystyle.h), are code points of Material Design
// Icons 7 and need no mapping. Both fonts ship under family names of the
// app's own ("Brindlewick Material Icons", "Brindlewick Material Design
// Icons"), so that a copy installed on the system is never drawn instead.

#include <QObject>
#include <QtQml/qqmlregistration.h>

class AppIcons : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Icons)
    QML_SINGLETON
    Q_PROPERTY(QString materialFamily READ materialFamily CONSTANT)
    Q_PROPERTY(QString mdiFamily READ mdiFamily CONSTANT)
    // The AI services' own font: one glyph per service from U+E900.
    Q_PROPERTY(QString servicesFamily READ servicesFamily CONSTANT)

    // Material Icons: the shell's frames and dialogs.
    Q_PROPERTY(int close MEMBER m_close CONSTANT)                 // toolkit 0xE16A
    Q_PROPERTY(int deleteAccount MEMBER m_deleteAccount CONSTANT) // toolkit 0xE49A

    // Material Icons: the library screens.
    Q_PROPERTY(int run MEMBER m_run CONSTANT)           // toolkit 0xF00A0
    Q_PROPERTY(int edit MEMBER m_edit CONSTANT)         // toolkit 0xE21A
    Q_PROPERTY(int menu MEMBER m_menu CONSTANT)         // toolkit 0xE404
    Q_PROPERTY(int ticked MEMBER m_ticked CONSTANT)     // toolkit 0xE159
    Q_PROPERTY(int unticked MEMBER m_unticked CONSTANT) // toolkit 0xE163
    Q_PROPERTY(int restore MEMBER m_restore CONSTANT)   // toolkit 0xE314
    Q_PROPERTY(int chevron MEMBER m_chevron CONSTANT)   // toolkit 0xE15F
    Q_PROPERTY(int search MEMBER m_search CONSTANT)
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

    // Material Icons: the editors and the send page.
    Q_PROPERTY(int check MEMBER m_check CONSTANT)
    Q_PROPERTY(int chevronLeft MEMBER m_chevronLeft CONSTANT)
    Q_PROPERTY(int chevronRight MEMBER m_chevronRight CONSTANT)
    Q_PROPERTY(int navigateBefore MEMBER m_navigateBefore CONSTANT)
    Q_PROPERTY(int navigateNext MEMBER m_navigateNext CONSTANT)
    Q_PROPERTY(int copy MEMBER m_copy CONSTANT)
    Q_PROPERTY(int share MEMBER m_share CONSTANT)
    Q_PROPERTY(int more MEMBER m_more CONSTANT)
    Q_PROPERTY(int openExternal MEMBER m_openExternal CONSTANT)
    Q_PROPERTY(int palette MEMBER m_palette CONSTANT)
    Q_PROPERTY(int date MEMBER m_date CONSTANT)
    Q_PROPERTY(int time MEMBER m_time CONSTANT)
    Q_PROPERTY(int dateTime MEMBER m_dateTime CONSTANT)
    Q_PROPERTY(int clear MEMBER m_clear CONSTANT)
    Q_PROPERTY(int paste MEMBER m_paste CONSTANT)
    Q_PROPERTY(int remove MEMBER m_remove CONSTANT)

    // Material Icons: the welcome pages.
    Q_PROPERTY(int welcomeIntro MEMBER m_welcomeIntro CONSTANT)     // toolkit 0xEEA9
    Q_PROPERTY(int welcomeLibrary MEMBER m_welcomeLibrary CONSTANT) // toolkit 0xF414

    // Material Design Icons 7.
    Q_PROPERTY(int deleteData MEMBER m_deleteData CONSTANT)
    Q_PROPERTY(int mdiDeletePermanently MEMBER m_mdiDeletePermanently CONSTANT)
    Q_PROPERTY(int mdiSelect MEMBER m_mdiSelect CONSTANT)
    Q_PROPERTY(int mdiReorder MEMBER m_mdiReorder CONSTANT)
    Q_PROPERTY(int mdiMoveToTrash MEMBER m_mdiMoveToTrash CONSTANT)
    Q_PROPERTY(int mdiInsertField MEMBER m_mdiInsertField CONSTANT)
    Q_PROPERTY(int mdiWelcomeTemplates MEMBER m_mdiWelcomeTemplates CONSTANT)
    Q_PROPERTY(int mdiAllSelected MEMBER m_mdiAllSelected CONSTANT)
    Q_PROPERTY(int mdiSomeSelected MEMBER m_mdiSomeSelected CONSTANT)
    Q_PROPERTY(int mdiNoneSelected MEMBER m_mdiNoneSelected CONSTANT)
    Q_PROPERTY(int defaultCategory READ defaultCategory CONSTANT)

    // The settings screen and its dialogs (Material Icons, by the toolkit's role).
    Q_PROPERTY(int rememberInputs MEMBER m_rememberInputs CONSTANT) // toolkit 0xE314
    Q_PROPERTY(int expandByDefault MEMBER m_expandByDefault CONSTANT) // toolkit 0xE244
    Q_PROPERTY(int samplePrompts MEMBER m_samplePrompts CONSTANT)   // toolkit 0xF2B6
    Q_PROPERTY(int deleteAllData MEMBER m_deleteAllData CONSTANT)   // toolkit 0xE1BA
    Q_PROPERTY(int importData MEMBER m_importData CONSTANT)
    Q_PROPERTY(int exportData MEMBER m_exportData CONSTANT)
    Q_PROPERTY(int language MEMBER m_language CONSTANT)             // toolkit 0xE67B
    Q_PROPERTY(int theme MEMBER m_theme CONSTANT)                   // toolkit 0xE108
    Q_PROPERTY(int themeLight MEMBER m_themeLight CONSTANT)         // toolkit 0xE37A
    Q_PROPERTY(int themeDark MEMBER m_themeDark CONSTANT)           // toolkit 0xE1B0
    Q_PROPERTY(int accentColor MEMBER m_accentColor CONSTANT)       // toolkit 0xE46B
    Q_PROPERTY(int hideTopBar MEMBER m_hideTopBar CONSTANT)         // toolkit 0xE69D
    Q_PROPERTY(int hideBottomBar MEMBER m_hideBottomBar CONSTANT)   // toolkit 0xE69B
    Q_PROPERTY(int hotkey MEMBER m_hotkey CONSTANT)                 // toolkit 0xE45C
    Q_PROPERTY(int startAtLogin MEMBER m_startAtLogin CONSTANT)     // toolkit 0xF0787
    Q_PROPERTY(int about MEMBER m_about CONSTANT)                   // toolkit 0xE33D
    Q_PROPERTY(int exportTranslation MEMBER m_exportTranslation CONSTANT)
    Q_PROPERTY(int dynamicColor MEMBER m_dynamicColor CONSTANT)
    // Material Design Icons 7: the settings screen.
    Q_PROPERTY(int mdiNewOnTop MEMBER m_mdiNewOnTop CONSTANT)
    Q_PROPERTY(int mdiThemeSystem MEMBER m_mdiThemeSystem CONSTANT)
    Q_PROPERTY(int mdiDockRight MEMBER m_mdiDockRight CONSTANT)
    Q_PROPERTY(int mdiDockLeft MEMBER m_mdiDockLeft CONSTANT)
    Q_PROPERTY(int mdiEdgeLeft MEMBER m_mdiEdgeLeft CONSTANT)
    Q_PROPERTY(int mdiEdgeRight MEMBER m_mdiEdgeRight CONSTANT)
    Q_PROPERTY(int mdiSlide MEMBER m_mdiSlide CONSTANT)
    Q_PROPERTY(int mdiEdgeTrigger MEMBER m_mdiEdgeTrigger CONSTANT)
    Q_PROPERTY(int mdiFeedback MEMBER m_mdiFeedback CONSTANT)
    Q_PROPERTY(int mdiHomepage MEMBER m_mdiHomepage CONSTANT)

    // Material Icons: the sign-in and account screens.
    Q_PROPERTY(int email MEMBER m_email CONSTANT)               // toolkit 0xE22A
    Q_PROPERTY(int showPassword MEMBER m_showPassword CONSTANT) // toolkit 0xE6BD
    Q_PROPERTY(int hidePassword MEMBER m_hidePassword CONSTANT) // toolkit 0xE6BE
    Q_PROPERTY(int signedOutPerson MEMBER m_signedOutPerson CONSTANT)
    Q_PROPERTY(int signedInPerson MEMBER m_signedInPerson CONSTANT)
    Q_PROPERTY(int syncNow MEMBER m_syncNow CONSTANT)
    // Material Design Icons 7: the sign-in buttons' brand logos.
    Q_PROPERTY(int mdiGoogle MEMBER m_mdiGoogle CONSTANT)
    Q_PROPERTY(int mdiApple MEMBER m_mdiApple CONSTANT)
    Q_PROPERTY(int mdiEmail MEMBER m_mdiEmail CONSTANT)

public:
    // The message bars' icons (Material Icons): info (toolkit 0xF02A0) for
    // refusals and errors, check_circle for notices.
    static constexpr int kInfo = 0xE88E;
    static constexpr int kNotice = 0xE86C;
    // A notice with a detail to open: info_outline.
    static constexpr int kInfoOutline = 0xE88F;

    // The sync status's cloud (Material Icons; the toolkit's numbers in the
    // comments).
    static constexpr int kCloud = 0xE2BD;         // cloud, toolkit 0xE16F
    static constexpr int kCloudOff = 0xE2C1;      // cloud_off, toolkit 0xE173
    static constexpr int kCloudUpload = 0xE2C3;   // cloud_upload, toolkit 0xE175
    static constexpr int kCloudDownload = 0xE2C0; // cloud_download, toolkit 0xE172
    static constexpr int kCloudDone = 0xE2BF;     // cloud_done, toolkit 0xE171

    // The editor's insert-field menu, one icon per field kind: Material
    // Icons mapped from the toolkit's numbers, and (kMdi…) Material Design
    // Icons 7.
    static constexpr int kFieldDropdown = 0xE5C6; // arrow_drop_down_circle
    static constexpr int kFieldRadio = 0xE837;    // radio_button_checked
    static constexpr int kFieldSelect = 0xE896;   // list
    static constexpr int kFieldCycler = 0xE040;   // repeat
    static constexpr int kFieldCheckbox = 0xE834; // check_box
    static constexpr int kFieldSwitch = 0xE9F6;   // toggle_on
    static constexpr int kFieldToggle = 0xE9F5;   // toggle_off
    static constexpr int kFieldNumber = 0xF045;   // pin
    static constexpr int kFieldStepper = 0xE3CD;  // exposure_plus_1
    static constexpr int kFieldColor = 0xE40A;    // palette
    static constexpr int kFieldDate = 0xE8DF;     // today
    static constexpr int kFieldTime = 0xE192;     // access_time
    static constexpr int kFieldDateTime = 0xE878; // event
    static constexpr int kMdiFieldText = 0xF060E;
    static constexpr int kMdiFieldTextarea = 0xF1095;
    static constexpr int kMdiFieldMultiselect = 0xF012D;
    static constexpr int kMdiFieldSlider = 0xF1542;

    explicit AppIcons(QObject *parent = nullptr) : QObject(parent) {}
    QString materialFamily() const { return QStringLiteral("Brindlewick Material Icons"); }
    QString mdiFamily() const { return QStringLiteral("Brindlewick Material Design Icons"); }
    QString servicesFamily() const { return QStringLiteral("Brindlewick Services"); }
    int defaultCategory() const;

    // The category icon of a stored code point: the code point when it is in
    // the built-in list, else the default icon.
    Q_INVOKABLE static int categoryIconFromCode(qint64 code);

private:
    int m_close = 0xE5CD;         // close
    int m_deleteAccount = 0xEF66; // person_remove

    int m_run = 0xE1C4;                 // play_circle
    int m_edit = 0xE3C9;                // edit
    int m_menu = 0xE5D4;                // more_vert
    int m_ticked = 0xE86C;              // check_circle
    int m_unticked = 0xE836;            // radio_button_unchecked
    int m_restore = 0xE938;             // restore_from_trash
    int m_chevron = 0xE5CC;             // chevron_right
    int m_search = 0xE8B6;              // search
    int m_pin = 0xF10D;                 // push_pin
    int m_pinOff = 0xF10D;              // push_pin, drawn muted
    int m_collapseAll = 0xE5D6;         // unfold_less
    int m_expandAll = 0xE5D7;           // unfold_more
    int m_allPrompts = 0xE8EF;          // view_list
    int m_trash = 0xE872;               // delete
    int m_dropDown = 0xE5C5;            // arrow_drop_down
    int m_backToTop = 0xE5D8;           // arrow_upward
    int m_dragIndicator = 0xE945;       // drag_indicator
    int m_dragHandle = 0xE25D;          // drag_handle
    int m_add = 0xE145;                 // add
    int m_promptsTab = 0xE8EF;          // view_list
    int m_promptsTabFilled = 0xE8EF;    // view_list
    int m_categoriesTab = 0xE2C8;       // folder_open
    int m_categoriesTabFilled = 0xE2C7; // folder
    int m_settingsTab = 0xE8B8;         // settings
    int m_settingsTabFilled = 0xE8B8;   // settings

    int m_check = 0xE5CA;          // check
    int m_chevronLeft = 0xE5CB;    // chevron_left
    int m_chevronRight = 0xE5CC;   // chevron_right
    int m_navigateBefore = 0xE408; // navigate_before
    int m_navigateNext = 0xE409;   // navigate_next
    int m_copy = 0xE14D;           // content_copy
    int m_share = 0xE80D;          // share
    int m_more = 0xE5D3;           // more_horiz
    int m_openExternal = 0xE89E;   // open_in_new
    int m_palette = 0xE40A;        // palette
    int m_date = 0xE935;           // calendar_today
    int m_time = 0xE8B5;           // schedule
    int m_dateTime = 0xE878;       // event
    int m_clear = 0xE14C;          // clear
    int m_paste = 0xE14F;          // content_paste
    int m_remove = 0xE15B;         // remove

    int m_welcomeIntro = 0xE65F;   // auto_awesome
    int m_welcomeLibrary = 0xE431; // collections_bookmark

    int m_deleteData = 0xF01BB;           // database-minus
    int m_mdiDeletePermanently = 0xF05E8; // delete-forever
    int m_mdiSelect = 0xF0134;            // checkbox-marked-circle-outline
    int m_mdiReorder = 0xF0603;           // priority-high
    int m_mdiMoveToTrash = 0xF0A7A;       // trash-can-outline
    int m_mdiInsertField = 0xF0412;       // playlist-plus
    int m_mdiWelcomeTemplates = 0xF060E;  // form-textbox
    int m_mdiAllSelected = 0xF05E0;       // check-circle
    int m_mdiSomeSelected = 0xF05E1;      // check-circle-outline
    int m_mdiNoneSelected = 0xF0766;      // circle-outline

    int m_rememberInputs = 0xE889;    // history
    int m_expandByDefault = 0xE5D7;   // unfold_more
    int m_samplePrompts = 0xE02E;     // library_add
    int m_deleteAllData = 0xE92B;     // delete_forever
    int m_importData = 0xE2C4;        // file_download
    int m_exportData = 0xE2C6;        // file_upload
    int m_language = 0xE894;          // language
    int m_theme = 0xE3AB;             // brightness_6
    int m_themeLight = 0xE518;        // light_mode
    int m_themeDark = 0xE51C;         // dark_mode
    int m_accentColor = 0xE40A;       // palette
    int m_hideTopBar = 0xE25A;        // vertical_align_top
    int m_hideBottomBar = 0xE258;     // vertical_align_bottom
    int m_hotkey = 0xE312;            // keyboard
    int m_startAtLogin = 0xE8AC;      // power_settings_new
    int m_about = 0xE88E;             // info
    int m_exportTranslation = 0xE8E2; // translate
    int m_dynamicColor = 0xE65F;      // auto_awesome
    int m_mdiNewOnTop = 0xF0603;      // priority-high
    int m_mdiThemeSystem = 0xF050E;   // theme-light-dark
    int m_mdiDockRight = 0xF10AB;     // dock-right
    int m_mdiDockLeft = 0xF10AA;      // dock-left
    int m_mdiEdgeLeft = 0xF0733;      // border-left-variant
    int m_mdiEdgeRight = 0xF0736;     // border-right-variant
    int m_mdiSlide = 0xF04E1;         // swap-horizontal-bold
    int m_mdiEdgeTrigger = 0xF01C0;   // cursor-default-click
    int m_mdiFeedback = 0xF0369;      // message-draw
    int m_mdiHomepage = 0xF059F;      // web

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
