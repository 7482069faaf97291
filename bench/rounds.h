#pragma once
// Rounds of a benchmark: a reference and a subject measured in turn, round
// after round, so that a slow spell of the machine falls on both, and each
// printed as its median with the range of its rounds beside it. One sample
// against one sample is noise on shared machines.
//
//   Rounds r = alternateRounds(5, [&] { return bareSeconds(); }, [&] { return storeSeconds(); });
//   printFigure("store_seconds", r.subject, "s");
//   printFigure("bare_seconds", r.reference, "s");
//   printRatio("store_to_bare", r.subject, r.reference);
//
// Each line is "name: median unit [min–max]", which bench/run-all reads.

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

inline constexpr int kMinRounds = 5;

struct Samples {
    std::vector<double> values;

    void add(double v) { values.push_back(v); }
    double median() const
    {
        if (values.empty())
            return 0;
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    double min() const { return values.empty() ? 0 : *std::min_element(values.begin(), values.end()); }
    double max() const { return values.empty() ? 0 : *std::max_element(values.begin(), values.end()); }
};

struct Rounds {
    Samples reference;
    Samples subject;
    // Per round subject / reference, so the ratio's own spread shows.
    Samples ratio;
};

// Runs `rounds` (at least kMinRounds) rounds; each runs the reference, then
// the subject, and odd rounds the other way round, so neither always runs
// on a warm cache left by the other.
inline Rounds alternateRounds(int rounds, const std::function<double()> &reference,
                              const std::function<double()> &subject)
{
    Rounds r;
    rounds = std::max(rounds, kMinRounds);
    for (int i = 0; i < rounds; ++i) {
        double ref = 0;
        double sub = 0;
        if (i % 2 == 0) {
            ref = reference();
            sub = subject();
        } else {
            sub = subject();
            ref = reference();
        }
        r.reference.add(ref);
        r.subject.add(sub);
        r.ratio.add(ref > 0 ? sub / ref : 0);
    }
    return r;
}

inline void printFigure(const char *name, const Samples &s, const char *unit, double scale = 1)
{
    std::printf("%s: %.3f %s [%.3f–%.3f]\n", name, s.median() * scale, unit, s.min() * scale, s.max() * scale);
}

// The ratio of the rounds' medians, with the range of the per-round ratios.
inline void printRatio(const char *name, const Rounds &r)
{
    const double ref = r.reference.median();
    std::printf("%s: %.2f x [%.2f–%.2f]\n", name, ref > 0 ? r.subject.median() / ref : 0, r.ratio.min(),
                r.ratio.max());
}
