#include "apptexts.h"

#include "i18n/textschema.h"
#include "i18n/translationregistry.h"
#include "settings/settingsstore.h"

#include <QQmlEngine>

namespace {

// Reaches the plural reader of any section; the section classes keep it for
// their generated accessors.
struct PluralAccess : TranslationSection {
    using TranslationSection::plural;
};

std::vector<TextArg> toArgs(const QVariantMap &args, std::vector<QString> &names)
{
    std::vector<TextArg> out;
    names.reserve(size_t(args.size()));
    for (auto it = args.cbegin(); it != args.cend(); ++it) {
        names.push_back(it.key());
        out.push_back({QStringView(names.back()), it.value().toString()});
    }
    return out;
}

} // namespace

AppTexts::AppTexts()
{
    // The texts are read from the current tree on each read; a change only has to reach the bindings.
    auto &registry = TranslationRegistry::instance();
    connect(&registry, &TranslationRegistry::translationsChanged, this, &AppTexts::announceChange);
    connect(&registry, &TranslationRegistry::localeChanged, this, [this] {
        announceChange();
        emit localeChanged();
    });
}

AppTexts *AppTexts::instance()
{
    static AppTexts *texts = new AppTexts();
    return texts;
}

AppTexts *AppTexts::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
    return instance();
}

QString AppTexts::localeTag() const { return TranslationRegistry::instance().currentLocaleTag(); }

bool AppTexts::rightToLeft() const { return isRightToLeftLanguage(localeTag().section(u'-', 0, 0)); }

QString AppTexts::format(const QString &pattern, const QVariantMap &args) const
{
    std::vector<QString> names;
    const std::vector<TextArg> list = toArgs(args, names);
    return substituteTextArgs(pattern, list);
}

QString AppTexts::plural(const QString &token, int n, const QVariantMap &args) const
{
    const QStringList path = token.section(kPluralTokenSeparator, 1).split(u'.');
    const TranslationSection *section = &TranslationRegistry::instance().current();
    for (int i = 0; section && i + 1 < path.size(); ++i)
        section = section->childSection(path[i]);
    if (!section || path.isEmpty())
        return QString();
    const TextSectionSchema &schema = textSectionSchema(section->sectionId());
    for (int i = 0; i < schema.keyCount; ++i) {
        if (schema.keys[i].plural && path.last() == QLatin1String(schema.keys[i].name)) {
            std::vector<QString> names;
            const std::vector<TextArg> list = toArgs(args, names);
            // The generated accessors pass their parameters as a list; this one builds it at run time.
            QString text = (section->*(&PluralAccess::plural))(schema.keys[i].slot, n, {});
            return substituteTextArgs(text, list);
        }
    }
    return QString();
}
