// Prints the cost of the interface texts, in rounds on fresh registries and trees: building English (what
// start-up pays) beside switching to each of the 21 other locales for the first time (its tree is built
// then); and reading the twelve sample category names through a fresh tree beside the same reads through a
// tree already built (the floor of a read). Each line is the median of the rounds with their range.

#include "../rounds.h"
#include "i18n/translationregistry.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kRounds = 5;
const char *const kCategories[] = {"writing", "translation", "social",   "learning", "email",        "ideas",
                                   "coding",  "imageGen",    "videoGen", "fitness",  "productivity", "research"};

double microseconds(const QElapsedTimer &timer) { return double(timer.nsecsElapsed()) / 1000.0; }

int g_sink = 0;

int sampleNames(const Translations &translations)
{
    int length = 0;
    for (const char *key : kCategories) {
        const TranslationSection *category = translations.samples().childSection(QString::fromLatin1(key));
        length += int(category->textNamed(u"name").size());
    }
    return length;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    Samples firstRead;
    std::map<AppLocale, Samples> switches;
    const auto buildEnglish = [&] {
        QElapsedTimer timer;
        timer.start();
        auto registry = std::make_unique<TranslationRegistry>();
        const double built = microseconds(timer);
        timer.start();
        g_sink += int(registry->english().settings().theme().size());
        firstRead.add(microseconds(timer));
        return built;
    };
    const auto switchAll = [&] {
        auto registry = std::make_unique<TranslationRegistry>();
        double total = 0;
        for (AppLocale locale : allAppLocales()) {
            if (locale == AppLocale::en)
                continue;
            QElapsedTimer timer;
            timer.start();
            QCoro::waitFor(registry->setAppLocale(locale));
            g_sink += int(registry->current().settings().theme().size());
            const double spent = microseconds(timer);
            switches[locale].add(spent);
            total += spent;
        }
        return total;
    };
    const Rounds startup = alternateRounds(kRounds, buildEnglish, switchAll);
    printFigure("i18n_build_english", startup.reference, "us");
    printFigure("i18n_first_english_read", firstRead, "us");
    for (const auto &[locale, samples] : switches)
        printFigure(("i18n_switch_" + appLocaleTag(locale).toStdString()).c_str(), samples, "us");
    printFigure("i18n_switch_all_21", startup.subject, "us");
    printRatio("i18n_switch_all_21_to_build_english", startup);

    const Translations built(AppLocale::de);
    g_sink += sampleNames(built);
    const auto warm = [&] {
        QElapsedTimer timer;
        timer.start();
        g_sink += sampleNames(built);
        return microseconds(timer);
    };
    const auto fresh = [&] {
        QElapsedTimer timer;
        timer.start();
        const Translations german(AppLocale::de);
        g_sink += sampleNames(german);
        return microseconds(timer);
    };
    const Rounds reads = alternateRounds(kRounds, warm, fresh);
    printFigure("i18n_sample_names_built_tree", reads.reference, "us");
    printFigure("i18n_sample_names_fresh_tree", reads.subject, "us");
    printRatio("i18n_sample_names_fresh_to_built_tree", reads);
    return g_sink > 0 ? 0 : 1;
}
