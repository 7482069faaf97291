// Parse and fill time of prompt bodies of 1 KB and 64 KB built from a corpus
// that uses every field kind, as microseconds per body. Beside them, in
// alternating rounds, a plain scan for "[" over the same body: the floor
// any parser pays, and each figure's ratio to it. The parse alone is what a
// prefetched body costs; parse and fields is what a shown form costs (every
// field made, defaults read); the fill renders a filled-in form. Each round
// is the median of many runs; the lines give the median of the rounds and
// their range.

#include "../rounds.h"
#include "templates/templatefill.h"
#include "templates/templateparser.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace templates;

namespace {

constexpr int kSmallBody = 1024;
constexpr int kLargeBody = 64 * 1024;
constexpr int kSmallRuns = 2001;
constexpr int kLargeRuns = 101;
constexpr int kRounds = 7;

// One of each field kind, with options, arguments, defaults and marks.
const char *const kCorpus[] = {
    "Write about [Topic] for [>Audience|dropdown:experts|beginners|children::#2].\n",
    "Tone: [>Tone|cycler:calm|neutral|urgent] and [Style|radio:formal|casual] in [Lang|select:en|de|fr].\n",
    "Cover: [Areas|multiselect(sep=\", \", last=\" and \"):speed|cost|risk|scope::#1,#3]\n",
    "[Include examples.|checkbox::true] [Cite sources.|switch] [Be brief.|toggle::yes]\n",
    "About [Words|stepper(200,800,50)::400] words, [Depth|slider(0, 10, 1)::5] deep, [n|number(precision=2)::3].\n",
    "Brand colour [c|color(format=rgba)::#80ff0000], due [d|date(dd.MM.yyyy)::2024-05-01] at [t|time::9:30].\n",
    "Meeting [dt|datetime::2024-05-01T10:20]; notes:\n[?Notes|textarea(3, 8)]\n",
    "Plain text with \\[escaped\\] brackets and an apostrophe (don't) between fields.\n",
};

QString bodyOfSize(int size)
{
    QString body;
    for (int i = 0; body.size() < size; ++i)
        body += QString::fromUtf8(kCorpus[i % std::size(kCorpus)]);
    body.truncate(body.lastIndexOf(u'\n', size - 1) + 1);
    return body;
}

qsizetype g_sink = 0;

template <class Fn> double medianMicros(int runs, Fn &&fn)
{
    std::vector<double> times;
    times.reserve(std::size_t(runs));
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i) {
        timer.start();
        fn();
        times.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
    return times[std::size_t(runs / 2)];
}

struct Body {
    QString label;
    QString text;
    int runs;

    double scan() const
    {
        return medianMicros(runs, [&] { g_sink += text.count(u'['); });
    }
    double parse() const
    {
        return medianMicros(runs, [&] { g_sink += parser::parseTemplateSegments(text).size(); });
    }
    double parseAndFields() const
    {
        return medianMicros(runs, [&] {
            const TemplateSegments segments = parser::parseTemplateSegments(text);
            for (const TemplateFieldPtr &f : parser::collectTemplateFields(segments))
                g_sink += f->defaultValue().size();
        });
    }
};

std::string name(const char *figure, const Body &body)
{
    return std::string("templates.") + figure + '.' + body.label.toStdString();
}

void report(const Body &body)
{
    const Rounds parse = alternateRounds(
        kRounds, [&] { return body.scan(); }, [&] { return body.parse(); });
    printFigure(name("scan_reference", body).c_str(), parse.reference, "us");
    printFigure(name("parse", body).c_str(), parse.subject, "us");
    printRatio(name("parse_ratio_to_scan", body).c_str(), parse);

    const Rounds fields = alternateRounds(
        kRounds, [&] { return body.scan(); }, [&] { return body.parseAndFields(); });
    printFigure(name("parse_and_fields", body).c_str(), fields.subject, "us");
    printRatio(name("parse_and_fields_ratio_to_scan", body).c_str(), fields);

    const TemplateSegments segments = parser::parseTemplateSegments(body.text);
    // Every required field gets a value, so the fill renders the whole body.
    for (const TemplateFieldPtr &f : parser::collectTemplateFields(segments))
        if (f->controller().text().isEmpty())
            f->controller().setText(QStringLiteral("value"));
    const auto fillOnce = [&] {
        FormattedValueCache cache;
        const auto filled = fill::fillTemplate(segments, cache);
        if (!filled.text)
            std::abort();
        g_sink += filled.text->size();
    };
    const Rounds fill = alternateRounds(
        kRounds, [&] { return body.scan(); }, [&] { return medianMicros(body.runs, fillOnce); });
    printFigure(name("fill", body).c_str(), fill.subject, "us");
    printRatio(name("fill_ratio_to_scan", body).c_str(), fill);
    std::printf("%s: %lld count\n", name("fields", body).c_str(),
                static_cast<long long>(parser::collectTemplateFields(segments).size()));
}

} // namespace

int main()
{
    const Body small{QStringLiteral("1kb"), bodyOfSize(kSmallBody), kSmallRuns};
    const Body large{QStringLiteral("64kb"), bodyOfSize(kLargeBody), kLargeRuns};
    report(small);
    report(large);
    // Linear parsing gives about 64 here (the bodies' size ratio).
    const Rounds growth = alternateRounds(
        kRounds, [&] { return small.parse(); }, [&] { return large.parse(); });
    printRatio("templates.parse_64kb_over_1kb", growth);
    if (g_sink == -1)
        std::printf("unreachable\n");
    return 0;
}
