/*
 * Gives the shell's enumerations their printed names and finds tabs and tray entries from a
 * position or a key. Each name table is indexed by the enumerator's numeric value, so its order
 * must match the declaration in the header.
 */
#include "appenums.h"

#include <array>

namespace {

// The index is not range-checked, so the value must be a declared enumerator. HomeTab::settings is
// 2, which picks the third name and gives "HomeTab.settings".
template <class E, size_t N>
QString printed(const char *prefix, const std::array<const char *, N> &names, E value)
{
    return QLatin1String(prefix) + QLatin1String(names[size_t(value)]);
}

constexpr std::array<const char *, 3> kHomeTab{"prompts", "categories", "settings"};
constexpr std::array<const char *, 4> kHomeTabMode{"view", "select", "reorder", "reorderDrag"};
constexpr std::array<const char *, 2> kSelMenu{"all", "invert"};
constexpr std::array<const char *, 2> kTrayEntry{"open", "close"};
constexpr std::array<const char *, 2> kAuthSheetResult{"guest", "signedIn"};
constexpr std::array<const char *, 2> kDeleteDataAction{"account", "dataOnly"};
// "import" is a word C++ reserves in modules; the printed member keeps it.
constexpr std::array<const char *, 2> kImportLocalDataChoice{"import", "discard"};
constexpr std::array<const char *, 7> kPromptMenu{"run",         "edit",          "select", "reorder",
                                                  "moveToTrash", "deletePermanently", "restore"};
constexpr std::array<const char *, 1> kSlideDirection{"bottomToTop"};

} // namespace

QString enumText(HomeTab v) { return printed("HomeTab.", kHomeTab, v); }
QString enumText(HomeTabMode v) { return printed("HomeTabMode.", kHomeTabMode, v); }
// The printed prefix has a leading underscore that the C++ type name lacks, as it does for
// PromptMenu.
QString enumText(SelMenu v) { return printed("_SelMenu.", kSelMenu, v); }
QString enumText(TrayEntry v) { return printed("TrayEntry.", kTrayEntry, v); }
QString enumText(AuthSheetResult v) { return printed("AuthSheetResult.", kAuthSheetResult, v); }
QString enumText(DeleteDataAction v) { return printed("DeleteDataAction.", kDeleteDataAction, v); }
QString enumText(ImportLocalDataChoice v) { return printed("ImportLocalDataChoice.", kImportLocalDataChoice, v); }
QString enumText(PromptMenu v) { return printed("_PromptMenu.", kPromptMenu, v); }
QString enumText(SlideDirection v) { return printed("SlideDirection.", kSlideDirection, v); }

QString memberName(TrayEntry value) { return QLatin1String(kTrayEntry[size_t(value)]); }

std::optional<HomeTab> homeTabAt(int position)
{
    // Checked before the cast, since casting an integer to the enumeration would accept one that
    // names no tab.
    if (position < 0 || position >= int(kHomeTab.size()))
        return std::nullopt;
    return HomeTab(position);
}

std::optional<TrayEntry> trayMenuItemFor(const QString &key)
{
    // The index found is also the enumerator's value: "close" matches at 1, which is
    // TrayEntry::close.
    for (size_t i = 0; i < kTrayEntry.size(); ++i) {
        if (key == QLatin1String(kTrayEntry[i]))
            return TrayEntry(i);
    }
    return std::nullopt;
}
