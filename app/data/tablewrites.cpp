/*
 * Holds the parts of the table writes that need no template: cleaning a list of ids, choosing
 * which copies of an item may be restored, and copying companions into those of the local twins.
 * The choice has two phases over one shared map: look() feeds it the candidates of each slice, and
 * keeps() then answers from a set built out of the winners.
 */
#include "tablewrites.h"

#include "data/columns.h"
#include "data/storedtime.h"

namespace db {

QStringList distinctIds(const QStringList &ids)
{
    QStringList out;
    QSet<QString> seen;
    for (const QString &id : ids) {
        if (id.isEmpty() || seen.contains(id))
            continue;
        seen.insert(id);
        out << id;
    }
    return out;
}

void RestorableIds::look(SqliteConnection &conn, const QStringList &slice)
{
    // A further look can replace a winner, so a set built by an earlier keeps() is dropped, even
    // when the slice is empty.
    m_kept.reset();
    if (slice.isEmpty())
        return;
    const Where in = whereIdIn(slice);
    QString sql = QStringLiteral("SELECT target.id AS id, target.user_id AS user_id, target.origin_id AS origin_id, "
                                 "target.updated_at AS updated_at FROM \"%1\" AS target WHERE target.id IN (")
                      .arg(m_table);
    sql += QStringList(QList<QString>(slice.size(), QStringLiteral("?"))).join(QLatin1Char(','));
    sql += QStringLiteral(") %1AND NOT EXISTS (SELECT 1 FROM \"%2\" AS active WHERE active.user_id = target.user_id "
                          "AND active.origin_id = target.origin_id AND active.deleted_at IS NULL AND active.id <> "
                          "target.id)")
               .arg(m_onlyDeleted ? QStringLiteral("AND target.deleted_at IS NOT NULL ") : QString(), m_table);
    for (const SqlRow &row : conn.query(sql, in.params)) {
        // An updated_at that does not read as a time ranks below every real one.
        const auto updated = dateTimeFromText(row.value(u"updated_at").toText());
        const Candidate c{readIdColumn(row), updated ? updated->microsSinceEpoch() : INT64_MIN};
        const QPair<QString, QString> key{row.value(u"user_id").toText(), row.value(u"origin_id").toText()};
        // Of two copies with times 5 and 9 the one with 9 stays; at 9 and 9, ids "a" and "b" leave
        // "a". The order in which rows and slices arrive therefore does not change the result.
        auto it = m_best.find(key);
        if (it == m_best.end())
            m_best.insert(key, c);
        else if (c.updatedMicros > it->updatedMicros || (c.updatedMicros == it->updatedMicros && c.id < it->id))
            *it = c;
    }
}

bool RestorableIds::keeps(const QString &id)
{
    // Built once from the winners, so each further id costs one hash lookup.
    if (!m_kept) {
        m_kept.emplace();
        m_kept->reserve(m_best.size());
        for (const Candidate &c : std::as_const(m_best))
            m_kept->insert(c.id);
    }
    return m_kept->contains(id);
}

PromptCategoriesLocalCompanion toLocalCompanion(const PromptCategoriesCompanion &c)
{
    return copyColumns<PromptCategoriesLocalCompanion>(c);
}

PromptEntriesLocalCompanion toLocalCompanion(const PromptEntriesCompanion &c)
{
    return copyColumns<PromptEntriesLocalCompanion>(c);
}

} // namespace db
