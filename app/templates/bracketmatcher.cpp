#include "templates/bracketmatcher.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>

namespace templates::syntax {

namespace {

using Count = qint64;
using GroupId = qsizetype;

// One pending scan. Its bracket count and its count of "[" seen are the
// stored values plus the offsets of its group and of the group's
// collection, so that a character that moves every scan of a collection
// touches only the collection.
struct ScanEntry {
    Count count;
    Count opens;
    qsizetype result;
};

struct FewestOpenFirst {
    bool operator()(const ScanEntry &a, const ScanEntry &b) const { return a.count > b.count; }
};

// Scans that share a parenthesis depth and a quote state.
struct Group {
    qsizetype key = 0; // the depth minus the collection's shift
    Count countOffset = 0;
    Count opensOffset = 0;
    std::vector<ScanEntry> heap;
    Count leastCount() const { return heap.front().count + countOffset; }
};

// Groups that react alike to every character: not quoted at depth 0, not
// quoted inside parentheses, or inside one kind of quoted run.
struct Collection {
    qsizetype shift = 0;
    Count countOffset = 0;
    Count opensOffset = 0;
    std::map<qsizetype, GroupId> byKey;
    // The least count of each group, to find the scans a "]" closes.
    std::set<std::pair<Count, GroupId>> byLeastCount;
};

class Matcher {
public:
    explicit Matcher(QStringView text) : m_text(text) {}

    std::vector<BracketMatch> run()
    {
        bool escaped = false;
        for (qsizetype i = 0; i < m_text.size(); ++i) {
            const char16_t c = m_text[i].unicode();
            if (escaped) {
                escaped = false;
                continue;
            }
            switch (c) {
            case u'\\':
                escaped = true;
                break;
            case u'[':
                openBracket(i);
                break;
            case u']':
                closeBracket(i);
                break;
            case u'(':
                openParenthesis();
                break;
            case u')':
                closeParenthesis();
                break;
            case u'\'':
            case u'"':
                quote(i, c);
                break;
            default:
                break;
            }
        }
        return std::move(m_result);
    }

private:
    GroupId newGroup()
    {
        if (m_free.empty()) {
            m_groups.emplace_back();
            return GroupId(m_groups.size() - 1);
        }
        const GroupId id = m_free.back();
        m_free.pop_back();
        return id;
    }
    void release(GroupId id)
    {
        Group &g = m_groups[std::size_t(id)];
        g.heap.clear();
        g.countOffset = g.opensOffset = 0;
        m_free.push_back(id);
    }
    Group &group(GroupId id) { return m_groups[std::size_t(id)]; }

    void index(Collection &c, GroupId id) { c.byLeastCount.emplace(group(id).leastCount(), id); }
    void unindex(Collection &c, GroupId id) { c.byLeastCount.erase({ group(id).leastCount(), id }); }

    void detach(Collection &c, GroupId id)
    {
        unindex(c, id);
        c.byKey.erase(group(id).key);
    }

    // Re-expresses a group's offsets and depth against another collection.
    void rebase(const Collection &from, const Collection &to, GroupId id, qsizetype depth)
    {
        Group &g = group(id);
        g.countOffset += from.countOffset - to.countOffset;
        g.opensOffset += from.opensOffset - to.opensOffset;
        g.key = depth - to.shift;
    }

    // The group is expressed against c already; one of the same depth absorbs it.
    void insert(Collection &c, GroupId id)
    {
        const auto it = c.byKey.find(group(id).key);
        if (it == c.byKey.end()) {
            c.byKey.emplace(group(id).key, id);
            index(c, id);
            return;
        }
        const GroupId existing = it->second;
        unindex(c, existing);
        absorb(existing, id);
        index(c, existing);
    }

    // The smaller heap moves into the larger, so no scan moves more than
    // log n times.
    void absorb(GroupId intoId, GroupId fromId)
    {
        Group &into = group(intoId);
        Group &from = group(fromId);
        if (into.heap.size() < from.heap.size()) {
            std::swap(into.heap, from.heap);
            std::swap(into.countOffset, from.countOffset);
            std::swap(into.opensOffset, from.opensOffset);
        }
        for (ScanEntry e : from.heap) {
            e.count += from.countOffset - into.countOffset;
            e.opens += from.opensOffset - into.opensOffset;
            into.heap.push_back(e);
            std::push_heap(into.heap.begin(), into.heap.end(), FewestOpenFirst());
        }
        release(fromId);
    }

    void mergeInto(Collection &from, Collection &to)
    {
        if (from.byKey.size() > to.byKey.size())
            std::swap(from, to);
        for (const auto &[key, id] : from.byKey) {
            rebase(from, to, id, key + from.shift);
            insert(to, id);
        }
        from = Collection();
    }

    void openBracket(qsizetype pos)
    {
        for (Collection *c : { &m_top, &m_inParentheses }) {
            ++c->countOffset;
            ++c->opensOffset;
        }
        const qsizetype result = qsizetype(m_result.size());
        m_result.push_back({ pos, {} });
        if (m_top.byKey.empty()) {
            const GroupId id = newGroup();
            Group &g = group(id);
            g.key = 0;
            g.heap.push_back({ 1 - m_top.countOffset, -m_top.opensOffset, result });
            insert(m_top, id);
            return;
        }
        const GroupId id = m_top.byKey.begin()->second;
        unindex(m_top, id);
        Group &g = group(id);
        g.heap.push_back({ 1 - g.countOffset - m_top.countOffset, -g.opensOffset - m_top.opensOffset, result });
        std::push_heap(g.heap.begin(), g.heap.end(), FewestOpenFirst());
        index(m_top, id);
    }

    void closeBracket(qsizetype pos)
    {
        for (Collection *c : { &m_top, &m_inParentheses }) {
            --c->countOffset;
            while (!c->byLeastCount.empty() && c->byLeastCount.begin()->first + c->countOffset == 0) {
                const GroupId id = c->byLeastCount.begin()->second;
                c->byLeastCount.erase(c->byLeastCount.begin());
                Group &g = group(id);
                while (!g.heap.empty() && g.heap.front().count + g.countOffset + c->countOffset == 0) {
                    const ScanEntry e = g.heap.front();
                    std::pop_heap(g.heap.begin(), g.heap.end(), FewestOpenFirst());
                    g.heap.pop_back();
                    m_result[std::size_t(e.result)].close = { pos, e.opens + g.opensOffset + c->opensOffset > 0 };
                }
                if (g.heap.empty()) {
                    c->byKey.erase(g.key);
                    release(id);
                } else {
                    index(*c, id);
                }
            }
        }
    }

    void openParenthesis()
    {
        ++m_inParentheses.shift;
        if (m_top.byKey.empty())
            return;
        const GroupId id = m_top.byKey.begin()->second;
        detach(m_top, id);
        rebase(m_top, m_inParentheses, id, 1);
        insert(m_inParentheses, id);
    }

    // ")" never takes a depth below 0: the scans at depth 1 join those at 0.
    void closeParenthesis()
    {
        const auto it = m_inParentheses.byKey.find(1 - m_inParentheses.shift);
        if (it != m_inParentheses.byKey.end()) {
            const GroupId id = it->second;
            detach(m_inParentheses, id);
            rebase(m_inParentheses, m_top, id, 0);
            insert(m_top, id);
        }
        --m_inParentheses.shift;
    }

    // The scans inside this kind of quoted run leave it; where the character
    // opens a run, the scans inside parentheses enter it at the same time.
    void quote(qsizetype pos, char16_t c)
    {
        Collection &quoted = c == u'"' ? m_doubleQuoted : m_apostrophed;
        if (isQuoteAt(m_text, pos))
            std::swap(quoted, m_inParentheses);
        else
            mergeInto(quoted, m_inParentheses);
    }

    QStringView m_text;
    std::deque<Group> m_groups;
    std::vector<GroupId> m_free;
    Collection m_top;
    Collection m_inParentheses;
    Collection m_apostrophed;
    Collection m_doubleQuoted;
    std::vector<BracketMatch> m_result;
};

} // namespace

std::vector<BracketMatch> matchAllBrackets(QStringView text) { return Matcher(text).run(); }

} // namespace templates::syntax
