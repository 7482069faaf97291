// Prints the cost of the interface texts: building English (what start-up pays), switching to each of the 21
// other locales for the first time (its tree is built then), and reading the twelve sample category names
// through a fresh tree beside the same reads through a tree already built (the floor of a read). These are
// first-time costs, which a process pays once, so each round is a fresh process (this program started again
// with --round); within a round the fresh tree is read first, since reading the built tree first would warm
// the fresh one. Each line is the median of the rounds with their range.

#include "../rounds.h"
#include "i18n/translationregistry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kRounds = 5;
constexpr int kRoundTimeoutMs = 60000;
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

// One round: prints "name value" lines, every value in microseconds.
int runRound()
{
    QElapsedTimer timer;
    timer.start();
    auto registry = std::make_unique<TranslationRegistry>();
    std::printf("build_english %.3f\n", microseconds(timer));
    timer.start();
    g_sink += int(registry->english().settings().theme().size());
    std::printf("first_english_read %.3f\n", microseconds(timer));
    double total = 0;
    for (AppLocale locale : allAppLocales()) {
        if (locale == AppLocale::en)
            continue;
        timer.start();
        QCoro::waitFor(registry->setAppLocale(locale));
        g_sink += int(registry->current().settings().theme().size());
        const double spent = microseconds(timer);
        total += spent;
        std::printf("switch_%s %.3f\n", qPrintable(appLocaleTag(locale)), spent);
    }
    std::printf("switch_all_21 %.3f\n", total);

    const auto fresh = [] {
        QElapsedTimer t;
        t.start();
        const Translations german(AppLocale::de);
        g_sink += sampleNames(german);
        std::printf("sample_names_fresh_tree %.3f\n", microseconds(t));
    };
    const auto built = [] {
        static const Translations german(AppLocale::de);
        g_sink += sampleNames(german);
        QElapsedTimer t;
        t.start();
        g_sink += sampleNames(german);
        std::printf("sample_names_built_tree %.3f\n", microseconds(t));
    };
    fresh();
    built();
    return g_sink > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--round")
        return runRound();

    std::map<std::string, Samples> figures;
    for (int round = 0; round < std::max(kRounds, kMinRounds); ++round) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--round")});
        if (!child.waitForFinished(kRoundTimeoutMs) || child.exitCode() != 0) {
            std::fprintf(stderr, "bench_i18n: round %d failed\n", round);
            return 2;
        }
        for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() == 2)
                figures[parts.at(0).toStdString()].add(parts.at(1).toDouble());
        }
    }
    const auto print = [&](const std::string &name) { printFigure(("i18n_" + name).c_str(), figures[name], "us"); };
    print("build_english");
    print("first_english_read");
    for (AppLocale locale : allAppLocales())
        if (locale != AppLocale::en)
            print("switch_" + appLocaleTag(locale).toStdString());
    print("switch_all_21");
    print("sample_names_built_tree");
    print("sample_names_fresh_tree");
    Rounds reads;
    reads.reference = figures["sample_names_built_tree"];
    reads.subject = figures["sample_names_fresh_tree"];
    for (std::size_t i = 0; i < reads.reference.values.size() && i < reads.subject.values.size(); ++i)
        reads.ratio.add(reads.reference.values[i] > 0 ? reads.subject.values[i] / reads.reference.values[i] : 0);
    printRatio("i18n_sample_names_fresh_to_built_tree", reads);
    return 0;
}
