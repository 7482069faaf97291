// Parse and fill time of prompt bodies of 1 KB and 64 KB built from a corpus
// that uses every field kind, as median microseconds per body. Beside them,
// a plain scan for "[" over the same body: the floor any parser pays, and
// the parse's ratio to it.

#include "templates/templatefill.h"
#include "templates/templateparser.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace templates;

namespace {

constexpr int kSmallBody = 1024;
constexpr int kLargeBody = 64 * 1024;
constexpr int kSmallRuns = 2001;
constexpr int kLargeRuns = 101;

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

// Returns the median parse time.
double report(const char *label, int size, int runs)
{
    const QString body = bodyOfSize(size);
    qsizetype sink = 0;
    const double scan = medianMicros(runs, [&] { sink += body.count(u'['); });
    const double parse = medianMicros(runs, [&] { sink += parser::parseTemplateSegments(body).size(); });
    const TemplateSegments segments = parser::parseTemplateSegments(body);
    // Every required field gets a value, so the fill renders the whole body.
    for (const TemplateFieldPtr &f : parser::collectTemplateFields(segments))
        if (f->controller().text().isEmpty())
            f->controller().setText(QStringLiteral("value"));
    const double fill = medianMicros(runs, [&] {
        FormattedValueCache cache;
        const auto filled = fill::fillTemplate(segments, cache);
        if (!filled.text)
            std::abort();
        sink += filled.text->size();
    });
    std::printf("templates.scan_reference.%s: %.2f us\n", label, scan);
    std::printf("templates.parse.%s: %.2f us\n", label, parse);
    std::printf("templates.parse_ratio_to_scan.%s: %.1f x\n", label, parse / scan);
    std::printf("templates.fill.%s: %.2f us\n", label, fill);
    std::printf("templates.fields.%s: %lld count\n", label,
        static_cast<long long>(parser::collectTemplateFields(segments).size()));
    if (sink == -1)
        std::printf("unreachable\n");
    return parse;
}

} // namespace

int main()
{
    const double small = report("1kb", kSmallBody, kSmallRuns);
    const double large = report("64kb", kLargeBody, kLargeRuns);
    // Linear parsing gives about 64 here (the bodies' size ratio).
    std::printf("templates.parse_64kb_over_1kb: %.1f x\n", large / small);
    return 0;
}
