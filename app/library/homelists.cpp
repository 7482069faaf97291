#include "library/homelists.h"

#include "core/heaptrim.h"

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <limits>
#include <thread>
#include <vector>
#include <utility>

QString searchQueryOf(const QString &searchText)
{
    return searchText.trimmed().toLower();
}

QList<int> orderByCategory(const QList<model::PromptCategory> &activeCategories,
                           const QList<model::PromptEntry> &prompts, const QList<int> &indexes)
{
    QHash<QString, QList<int>> groups;
    QStringList firstSeen;
    for (int i : indexes) {
        const QString &categoryId = prompts.at(i).categoryId;
        auto it = groups.find(categoryId);
        if (it == groups.end()) {
            it = groups.insert(categoryId, {});
            firstSeen.append(categoryId);
        }
        it->append(i);
    }
    QList<int> ordered;
    ordered.reserve(indexes.size());
    for (const model::PromptCategory &category : activeCategories) {
        if (auto it = groups.find(category.id); it != groups.end()) {
            ordered += *it;
            groups.erase(it);
        }
    }
    for (const QString &categoryId : firstSeen) {
        if (auto it = groups.find(categoryId); it != groups.end())
            ordered += *it;
    }
    return ordered;
}

void HomeLists::setCategories(const QList<model::PromptCategory> &categories)
{
    m_searches.clear();
    m_categories = categories;
    m_activeCategories.clear();
    m_categoryIndex.clear();
    m_activeCategoryIds.clear();
    m_lowerCategoryNames.clear();
    m_lowerCategoryNames.reserve(m_categories.size());
    for (int i = 0; i < m_categories.size(); ++i) {
        const model::PromptCategory &category = m_categories.at(i);
        m_categoryIndex.insert(category.id, i);
        m_lowerCategoryNames.append(category.name.toLower());
        if (!category.whenDeleted) {
            m_activeCategories.append(category);
            m_activeCategoryIds.insert(category.id);
        }
    }
    recountPrompts();
}

void HomeLists::setPrompts(const QList<model::PromptEntry> &prompts)
{
    m_ownPrompts = prompts;
    m_prompts = &m_ownPrompts;
    takePrompts();
}

void HomeLists::followPrompts(const QList<model::PromptEntry> &held)
{
    m_prompts = &held;
    m_ownPrompts.clear();
    takePrompts();
}

namespace {

// The lower-cased form of text: the one made before when it was made from the same text.
CompactText loweredAgain(const CompactText &text, const CompactText &from, const CompactText &lowered)
{
    return text == from ? lowered : text.toLower();
}

// The bodies lower-cased, those kept in the database read in one go first.
QList<CompactText> loweredBodies(QList<CompactText> bodies)
{
    CompactText::readEach(bodies);
    for (CompactText &body : bodies)
        body = body.toLower();
    return bodies;
}

// Prompts whose lower-cased texts are made in one step of preparing a search.
constexpr qsizetype kLoweredInOneStep = 256;
// The same on a thread of its own, between its looks at whether it should stop.
constexpr qsizetype kLoweredAwayInOneStep = 1024;
// The threads that make the bodies' lower-cased texts side by side, at most.
constexpr qsizetype kLoweringThreads = 4;
// Bodies changed since such a thread started that are lowered on the lists' thread as its texts are taken in,
// at most: with more (a list replaced whole) it starts again over the prompts as they are.
constexpr qsizetype kLoweredHereAtMost = 2000;

} // namespace

struct HomeLists::LoweredAway {
    // The prompts as they were at the start, shared with the lists: a change there copies them first.
    QList<model::PromptEntry> prompts;
    // Made by the thread, in the order of prompts, as the lists keep them.
    QString titleText;
    QList<LoweredTitle> titles;
    QList<Lowered> bodies;
    std::atomic<bool> stop{false};
    std::atomic<bool> ended{false};
    std::thread thread;

    ~LoweredAway()
    {
        stop.store(true, std::memory_order_relaxed);
        if (thread.joinable())
            thread.join();
    }

    void make()
    {
        const qsizetype count = prompts.size();
        // The bodies (most of the work: those kept in the database are read) in a few parts side by side,
        // the titles here meanwhile.
        std::atomic<bool> failed{false};
        bodies.resize(count);
        Lowered *made = bodies.data();
        const auto lowerPart = [this, made, &failed](qsizetype begin, qsizetype end) {
            try {
                for (qsizetype from = begin; from < end && !stop.load(std::memory_order_relaxed);
                     from += kLoweredAwayInOneStep) {
                    const qsizetype step = std::min(kLoweredAwayInOneStep, end - from);
                    QList<CompactText> some;
                    some.reserve(step);
                    for (qsizetype i = from; i < from + step; ++i)
                        some.append(prompts.at(i).prompt);
                    const QList<CompactText> lowered = loweredBodies(some);
                    for (qsizetype k = 0; k < step; ++k)
                        made[from + k] = {some.at(k), lowered.at(k)};
                }
            } catch (...) {
                failed.store(true, std::memory_order_relaxed);
            }
        };
        const qsizetype parts = std::clamp<qsizetype>(
            std::min<qsizetype>(count / kLoweredAwayInOneStep, std::thread::hardware_concurrency()), 1,
            kLoweringThreads);
        std::vector<std::thread> helpers;
        for (qsizetype part = 0; part < parts; ++part)
            helpers.emplace_back(lowerPart, count * part / parts, count * (part + 1) / parts);
        try {
            titles.reserve(count);
            for (qsizetype i = 0; i < count && !stop.load(std::memory_order_relaxed); ++i) {
                const model::PromptEntry &p = prompts.at(i);
                const qsizetype start = titleText.size();
                titleText += p.title.toLower();
                titles.append({p.id, p.title, int(start), int(titleText.size() - start)});
            }
        } catch (...) {
            failed.store(true, std::memory_order_relaxed);
        }
        for (std::thread &helper : helpers)
            helper.join();
        // Whatever is missing is made on the lists' thread when it is taken in.
        if (failed.load(std::memory_order_relaxed) || stop.load(std::memory_order_relaxed)) {
            titles.clear();
            bodies.clear();
        }
        ended.store(true, std::memory_order_release);
    }
};

HomeLists::HomeLists() = default;
HomeLists::~HomeLists() = default;

void HomeLists::takePrompts()
{
    m_searches.clear();
    const QList<model::PromptEntry> &prompts = *m_prompts;
    // Texts that did not change keep their lower-cased forms.
    const QList<LoweredTitle> previousTitles = std::exchange(m_lowerTitles, {});
    const QString previousTitleText = std::exchange(m_titleText, {});
    m_unusedTitleText = 0;
    const QList<Lowered> previousBodies = std::exchange(m_lowerBodies, {});
    m_promptIndex.build(prompts.size(), [&prompts](int i) -> const QString & { return prompts.at(i).id; });
    if (m_lowered)
        carryLowered(previousTitles, previousTitleText, previousBodies, std::numeric_limits<qsizetype>::max());
    recountPrompts();
}

bool HomeLists::carryLowered(const QList<LoweredTitle> &titles, const QString &titleText,
                             const QList<Lowered> &bodies, qsizetype mostMadeHere) const
{
    const QList<model::PromptEntry> &prompts = *m_prompts;
    // Where a prompt stood among the earlier texts: at its place now while the list kept its order, else
    // found by its id.
    IdPositions earlierIndex;
    bool indexed = false;
    const auto earlierIdAt = [&titles](int k) -> const QString & { return titles.at(k).id; };
    const auto placeEarlier = [&](qsizetype i) -> qsizetype {
        const QString &id = prompts.at(i).id;
        if (i < titles.size() && titles.at(i).id == id)
            return i;
        if (!indexed) {
            earlierIndex.build(titles.size(), earlierIdAt);
            indexed = true;
        }
        return earlierIndex.find(id, earlierIdAt);
    };
    m_titleText.clear();
    m_titleText.reserve(titleText.size());
    m_unusedTitleText = 0;
    m_lowerTitles.clear();
    m_lowerTitles.reserve(prompts.size());
    m_lowerBodies.clear();
    m_lowerBodies.reserve(prompts.size());
    // The bodies to lower anew, read in one go where they are kept in the database.
    QList<qsizetype> anew;
    QList<CompactText> anewBodies;
    for (qsizetype i = 0; i < prompts.size(); ++i) {
        const model::PromptEntry &p = prompts.at(i);
        const qsizetype k = placeEarlier(i);
        const bool sameBody = k >= 0 && p.prompt == bodies.at(k).from;
        if (!sameBody) {
            if (anew.size() == mostMadeHere) {
                m_lowerTitles.clear();
                m_lowerBodies.clear();
                m_titleText.clear();
                return false;
            }
            anew.append(m_lowerBodies.size());
            anewBodies.append(p.prompt);
        }
        m_lowerBodies.append({p.prompt, sameBody ? bodies.at(k).lowered : CompactText()});
        std::optional<QStringView> title;
        if (k >= 0 && p.title == titles.at(k).from)
            title = QStringView(titleText).sliced(titles.at(k).start, titles.at(k).length);
        m_lowerTitles.append(appendTitle(p.id, p.title, title));
    }
    const QList<CompactText> lowered = loweredBodies(std::move(anewBodies));
    for (qsizetype n = 0; n < anew.size(); ++n)
        m_lowerBodies[anew.at(n)].lowered = lowered.at(n);
    return true;
}

bool HomeLists::updatePromptsInPlace(const QList<model::PromptEntry> &prompts, const QList<qsizetype> &positions)
{
    // The records before the change may be gone (the list followed was written in place): what the lists
    // know of each is its id, its category and whether it was in the trash. An edit in the trash may change
    // the trash's order by its time of deletion, so it takes the whole list again.
    const bool sameShape =
        prompts.size() == m_prompts->size() && std::all_of(positions.cbegin(), positions.cend(), [&](qsizetype i) {
            if (i < 0 || i >= prompts.size())
                return false;
            const model::PromptEntry &now = prompts.at(i);
            const int category = m_promptCategory.at(i);
            return promptIndexOf(now.id) == i && category >= 0
                   && m_categories.at(category).id == now.categoryId && !now.whenDeleted && !m_promptTrashed[i];
        });
    if (!sameShape) {
        if (&prompts == m_prompts)
            followPrompts(prompts);
        else
            setPrompts(prompts);
        return false;
    }
    // An edited text may match the last query otherwise.
    m_searches.clear();
    if (&prompts != m_prompts) {
        m_ownPrompts = prompts;
        m_prompts = &m_ownPrompts;
    }
    if (!m_lowered) {
        // The texts made so far may be of the records before the change.
        m_lowerTitles.clear();
        m_lowerBodies.clear();
        m_titleText.clear();
    } else {
        for (const qsizetype i : positions) {
            const model::PromptEntry &now = prompts.at(i);
            LoweredTitle &title = m_lowerTitles[i];
            Lowered &body = m_lowerBodies[i];
            if (now.title != title.from) {
                m_unusedTitleText += title.length;
                title = appendTitle(now.id, now.title, std::nullopt);
            }
            body = {now.prompt, loweredAgain(now.prompt, body.from, body.lowered)};
        }
        if (m_unusedTitleText > m_titleText.size() / 2)
            compactTitles();
    }
    return true;
}

void HomeLists::ensureLowered() const { prepareSearch(std::numeric_limits<qint64>::max()); }

bool HomeLists::prepareSearch(qint64 budgetMs) const
{
    if (m_lowered)
        return true;
    QElapsedTimer clock;
    clock.start();
    const qsizetype count = m_prompts->size();
    if (m_lowerTitles.isEmpty()) {
        m_titleText.clear();
        m_unusedTitleText = 0;
        m_lowerBodies.clear();
        m_lowerTitles.reserve(count);
        m_lowerBodies.reserve(count);
    }
    while (m_lowerTitles.size() < count) {
        const qsizetype from = m_lowerTitles.size();
        const qsizetype step = std::min(kLoweredInOneStep, count - from);
        QList<CompactText> bodies;
        bodies.reserve(step);
        for (qsizetype i = from; i < from + step; ++i)
            bodies.append(m_prompts->at(i).prompt);
        const QList<CompactText> lowered = loweredBodies(std::move(bodies));
        for (qsizetype k = 0; k < step; ++k) {
            const model::PromptEntry &p = m_prompts->at(from + k);
            m_lowerTitles.append(appendTitle(p.id, p.title, std::nullopt));
            m_lowerBodies.append({p.prompt, lowered.at(k)});
        }
        if (clock.elapsed() >= budgetMs)
            break;
    }
    m_lowered = m_lowerTitles.size() == count;
    return m_lowered;
}

bool HomeLists::prepareSearchAway() const
{
    if (m_lowered) {
        m_away.reset();
        return true;
    }
    if (!m_away) {
        m_away = std::make_unique<LoweredAway>();
        m_away->prompts = *m_prompts;
        LoweredAway *away = m_away.get();
        away->thread = std::thread([away] { away->make(); });
        return false;
    }
    if (!m_away->ended.load(std::memory_order_acquire))
        return false;
    m_away->thread.join();
    const TakenIn taken = takeLoweredAway();
    m_away.reset();
    if (taken == TakenIn::Outdated)
        return prepareSearchAway();
    if (taken == TakenIn::Unfinished)
        ensureLowered();
    // The threads' reading freed about as much as it keeps, in heaps of their own.
    trimHeapSoon();
    return true;
}

HomeLists::TakenIn HomeLists::takeLoweredAway() const
{
    LoweredAway &away = *m_away;
    const QList<model::PromptEntry> &then = away.prompts;
    if (away.bodies.size() != then.size() || away.titles.size() != then.size())
        return TakenIn::Unfinished;
    // The prompts' records are still the ones the thread read (any change would have copied them).
    if (m_prompts->constData() == then.constData() && m_prompts->size() == then.size()) {
        m_titleText = away.titleText;
        m_unusedTitleText = 0;
        m_lowerTitles = std::move(away.titles);
        m_lowerBodies = std::move(away.bodies);
    } else if (!carryLowered(away.titles, away.titleText, away.bodies, kLoweredHereAtMost)) {
        return TakenIn::Outdated;
    }
    m_lowered = true;
    return TakenIn::Taken;
}

HomeLists::LoweredTitle HomeLists::appendTitle(const QString &id, const QString &from,
                                               std::optional<QStringView> lowered) const
{
    const qsizetype start = m_titleText.size();
    if (lowered)
        m_titleText += *lowered;
    else
        m_titleText += from.toLower();
    return {id, from, int(start), int(m_titleText.size() - start)};
}

void HomeLists::compactTitles() const
{
    const QString text = std::exchange(m_titleText, {});
    m_titleText.reserve(text.size() - m_unusedTitleText);
    for (LoweredTitle &title : m_lowerTitles)
        title = appendTitle(title.id, title.from, QStringView(text).sliced(title.start, title.length));
    m_unusedTitleText = 0;
}

const model::PromptCategory *HomeLists::categoryById(const QString &id) const
{
    const int i = m_categoryIndex.value(id, -1);
    return i < 0 ? nullptr : &m_categories.at(i);
}

bool HomeLists::isActiveCategory(const QString &id) const
{
    return m_activeCategoryIds.contains(id);
}

void HomeLists::recountPrompts()
{
    m_activeCounts.clear();
    m_trashCounts.clear();
    m_activeTotal = 0;
    m_trashTotal = 0;
    const QList<model::PromptEntry> &prompts = *m_prompts;
    m_promptCategory.clear();
    m_promptCategory.reserve(prompts.size());
    m_promptTrashed.assign(prompts.size(), false);
    QList<int> active;
    for (int i = 0; i < prompts.size(); ++i) {
        const model::PromptEntry &prompt = prompts.at(i);
        m_promptCategory.append(m_categoryIndex.value(prompt.categoryId, -1));
        m_promptTrashed[i] = prompt.whenDeleted.has_value();
        if (prompt.whenDeleted) {
            ++m_trashCounts[prompt.categoryId];
            ++m_trashTotal;
        } else {
            ++m_activeCounts[prompt.categoryId];
            ++m_activeTotal;
            active.append(i);
        }
    }
    m_activeInCategoryOrder = active.size() >= 2 ? orderByCategory(m_activeCategories, prompts, active) : active;
}

QList<int> HomeLists::trashList() const
{
    // Newest first by the prompt's time of deletion, then by its category's (a category outside the trash
    // or missing sorts last), then by the category's place (a missing one last), then by the prompt's own
    // place. The keys are taken once per prompt: a whole library in the trash is sorted without a look-up
    // of its categories in each comparison.
    struct Key {
        std::int64_t deleted;
        std::optional<std::int64_t> categoryDeleted;
        int category;
        int index;
    };
    std::vector<Key> keys;
    for (int i = 0; i < m_prompts->size(); ++i) {
        const model::PromptEntry &p = m_prompts->at(i);
        if (!p.whenDeleted)
            continue;
        const int category = m_categoryIndex.value(p.categoryId, -1);
        std::optional<std::int64_t> categoryDeleted;
        if (category >= 0 && m_categories.at(category).whenDeleted)
            categoryDeleted = m_categories.at(category).whenDeleted->microsSinceEpoch();
        keys.push_back({p.whenDeleted->microsSinceEpoch(), categoryDeleted,
                        category < 0 ? std::numeric_limits<int>::max() : category, i});
    }
    std::sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
        if (a.deleted != b.deleted)
            return a.deleted > b.deleted;
        if (a.categoryDeleted.has_value() != b.categoryDeleted.has_value())
            return a.categoryDeleted.has_value();
        if (a.categoryDeleted != b.categoryDeleted)
            return *a.categoryDeleted > *b.categoryDeleted;
        if (a.category != b.category)
            return a.category < b.category;
        return a.index < b.index;
    });
    QList<int> trash;
    trash.reserve(qsizetype(keys.size()));
    for (const Key &key : keys)
        trash.append(key.index);
    return trash;
}

QList<int> HomeLists::baseList(const HomeFilter &filter) const
{
    if (filter.trashView)
        return trashList();
    if (filter.categoryId.isEmpty())
        return m_activeInCategoryOrder;
    QList<int> inCategory;
    for (int i = 0; i < m_prompts->size(); ++i) {
        const model::PromptEntry &prompt = m_prompts->at(i);
        if (!prompt.whenDeleted && prompt.categoryId == filter.categoryId)
            inCategory.append(i);
    }
    return inCategory;
}

bool HomeLists::matches(int i, const QString &query) const { return matches(i, query, CompactText(query)); }

bool HomeLists::matches(int i, const QString &query, const CompactText &compactQuery) const
{
    ensureLowered();
    if (lowerTitle(i).contains(query) || m_lowerBodies.at(i).lowered.contains(compactQuery))
        return true;
    const int category = m_promptCategory.at(i);
    return category >= 0 && m_lowerCategoryNames.at(category).contains(query);
}

bool HomeLists::narrowsLastSearch(const QList<int> &base, const QString &query) const
{
    // Every text holding the query holds any part of it: the last query's matches hold this one's.
    return !m_searches.isEmpty() && !query.isEmpty() && query.contains(m_searches.last().query)
           && m_searches.last().base == base;
}

bool HomeLists::keepsSearch(const QList<int> &base, const QString &query) const
{
    return std::any_of(m_searches.cbegin(), m_searches.cend(),
                       [&](const LastSearch &s) { return s.query == query && s.base == base; });
}

QList<int> HomeLists::applySearch(const QList<int> &base, const QString &query) const
{
    if (query.isEmpty())
        return base;
    // Only the searches this query holds stay (the ones it narrows); erased back to one of them, its result.
    while (!m_searches.isEmpty() && (!query.contains(m_searches.last().query) || m_searches.last().base != base))
        m_searches.removeLast();
    if (!m_searches.isEmpty() && m_searches.last().query == query)
        return m_searches.last().shown;
    const QList<int> &candidates = m_searches.isEmpty() ? base : m_searches.last().shown;
    QList<int> shown;
    const CompactText compactQuery(query);
    for (int i : candidates) {
        if (matches(i, query, compactQuery))
            shown.append(i);
    }
    if (m_searches.size() == kKeptSearches)
        m_searches.removeFirst();
    m_searches.append(LastSearch{base, query, shown});
    return shown;
}

QList<int> HomeLists::shownList(const HomeFilter &filter) const
{
    return applySearch(baseList(filter), searchQueryOf(filter.searchText));
}

int HomeLists::filterIndex(const HomeFilter &filter) const
{
    if (filter.trashView)
        return -1;
    if (filter.categoryId.isEmpty())
        return 0;
    for (int i = 0; i < m_activeCategories.size(); ++i) {
        if (m_activeCategories.at(i).id == filter.categoryId)
            return i + 1;
    }
    return 0;
}

