// Prints the cost of the interface texts: building English (what start-up pays), switching to each other locale
// for the first time (its tree is built then), and reading texts through a fresh tree.

#include "i18n/translationregistry.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <memory>

namespace {

double microseconds(const QElapsedTimer &timer) { return double(timer.nsecsElapsed()) / 1000.0; }

void print(const char *name, const QString &suffix, double value)
{
    std::printf("%s%s: %.1f us\n", name, qPrintable(suffix), value);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QElapsedTimer timer;

    timer.start();
    auto registry = std::make_unique<TranslationRegistry>();
    print("i18n_build_english", QString(), microseconds(timer));

    timer.start();
    const QString first = registry->english().settings().theme();
    print("i18n_first_english_read", QString(), microseconds(timer));

    double total = 0;
    for (AppLocale locale : allAppLocales()) {
        if (locale == AppLocale::en)
            continue;
        timer.start();
        QCoro::waitFor(registry->setAppLocale(locale));
        const QString text = registry->current().settings().theme();
        const double spent = microseconds(timer);
        total += spent;
        print("i18n_switch_", appLocaleTag(locale), spent);
    }
    print("i18n_switch_all_21", QString(), total);

    timer.start();
    const Translations german(AppLocale::de);
    int length = 0;
    for (const char *key : {"writing", "translation", "social", "learning", "email", "ideas", "coding", "imageGen",
                            "videoGen", "fitness", "productivity", "research"}) {
        const TranslationSection *category = german.samples().childSection(QString::fromLatin1(key));
        length += int(category->textNamed(u"name").size());
    }
    print("i18n_sample_names_fresh_tree", QString(), microseconds(timer));
    return length > 0 && !first.isEmpty() ? 0 : 1;
}
