#pragma once
// What the home screen does with a key that no focused control took:
// Escape closes search or hides the window, Backspace in an empty search
// closes it, and a printable key on the prompts list opens search with that
// character.

#include <QString>

enum class HomeKeyAction { notHandled, handled, exitSearch, hideWindow, openSearch };
enum class KeyPhase { down, repeat, up };

struct HomeKeyEvent {
    int key = 0;         // Qt::Key
    QString text;        // the character the key types, if any
    bool commandModifier = false; // Control, Alt or Meta held
    KeyPhase phase = KeyPhase::down;
};

struct HomeKeyContext {
    bool promptsTab = true;
    bool viewMode = true;
    bool searchOpen = false;
    bool searchTextEmpty = true;
};

HomeKeyAction decideHomeKey(const HomeKeyEvent &event, const HomeKeyContext &context);
