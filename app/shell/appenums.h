#pragma once
// The small enumerations of the shell and its screens. Each prints as its
// type name, a dot and the member name ("HomeTab.prompts"); members keep
// their declaration order where the screens depend on positions.

#include <QString>

#include <optional>

enum class HomeTab { prompts, categories, settings };
enum class HomeTabMode { view, select, reorder, reorderDrag };
enum class SelMenu { all, invert };
enum class TrayEntry { open, close };
enum class AuthSheetResult { guest, signedIn };
enum class DeleteDataAction { account, dataOnly };
enum class ImportLocalDataChoice { importData, discard };
enum class PromptMenu { run, edit, select, reorder, moveToTrash, deletePermanently, restore };
enum class SlideDirection { bottomToTop };

QString enumText(HomeTab value);
QString enumText(HomeTabMode value);
QString enumText(SelMenu value);
QString enumText(TrayEntry value);
QString enumText(AuthSheetResult value);
QString enumText(DeleteDataAction value);
QString enumText(ImportLocalDataChoice value);
QString enumText(PromptMenu value);
QString enumText(SlideDirection value);

// The member name alone ("open"), as the tray menu's item keys use it.
QString memberName(TrayEntry value);

// The tab at a position of the tab bar; none outside 0..2.
std::optional<HomeTab> homeTabAt(int position);
// The first tray entry whose name equals the key, in the order open, close.
std::optional<TrayEntry> trayMenuItemFor(const QString &key);
