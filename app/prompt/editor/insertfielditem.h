#pragma once
// The entries of the editor's insert menu: one ready-made placeholder per
// kind of template input, with the label and sample name of the current
// language. The placeholder's tail (kind, arguments, default) is the same in
// every language; only the name and the option words are translated.

#include <QList>
#include <QString>

struct InsertFieldItem {
    QString label;
    QString snippet;
    int iconCode = 0;
    // The icon is a glyph of "Material Design Icons", else of "Material Icons".
    bool mdiIcon = false;
    // The part of the snippet selected after insertion: the field's name.
    QString selectionText;
    friend bool operator==(const InsertFieldItem &, const InsertFieldItem &) = default;
};

// The seventeen entries in menu order, built afresh with the texts of the
// current language.
QList<InsertFieldItem> insertMenuSnippets();
