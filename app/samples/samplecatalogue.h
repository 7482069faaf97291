#pragma once
// The built-in sample library: twelve categories of six prompts with stable ids ("sample:<group>" and
// "sample:<group>.<item>"), icons and colours. The catalogue keeps no texts of its own: every build reads the
// names, titles and bodies from the current locale's translations, so it always speaks the interface language.
// Nothing is cached; a caller that needs several look-ups in one pass keeps the list or index it received.

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class Translations;

struct SampleItem {
    QString id;
    QString title;
    QString prompt; // a template body
};

struct SampleCategory {
    QString id;
    QString name;
    int icon = 0;  // code point of the "Material Design Icons" font
    int color = 0; // 0xRRGGBB
    QList<SampleItem> items;
};

inline constexpr char kSampleIdPrefix[] = "sample:";

// The catalogue in the texts of the current locale (currentTranslations()).
QList<SampleCategory> buildSampleLibrary();
// The catalogue in the texts of the given tree.
QList<SampleCategory> buildSampleLibrary(const Translations &translations);

// Category id -> category, 12 entries in catalogue order.
QList<std::pair<QString, SampleCategory>> buildSampleCategoryIndex();
// Item id -> item, 72 entries.
QHash<QString, SampleItem> buildSamplePromptIndex();

// True when the id begins with "sample:" (case-sensitive); nothing else is tested.
bool isSampleId(const QString &id);
std::optional<SampleCategory> sampleCategoryById(const QString &id);
bool isSampleCategoryId(const QString &id);
bool isSamplePromptId(const QString &id);

// A category stored from the sample library keeps no name, colour or icon of its own: the catalogue supplies them.
int storedSampleNumber(const QString &originId, int value);
QString storedSampleCategoryName(const QString &originId, const QString &name);

