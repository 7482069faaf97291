/*
 * Turns a parsed body into the pieces the form is drawn from. Without a labelled field, all runs
 * go into one paragraph. Otherwise a builder takes the segments in body order, gathers text and
 * inline fields as pending runs, and flushes them when a block, a labelled row or a line break
 * arrives. finish() must come last, as it flushes what remains.
 */
#include "prompt/send/templateformlayout.h"

namespace send {

namespace {

bool isLabelled(const templates::TemplateField &field)
{
    return field.settings().inlineMark && !field.settings().block;
}

class ColumnBuilder {
public:
    void text(const QString &literal)
    {
        QString t = literal;
        // Dropped first, so that "\r\n" counts as one break and leaves no stray character in a
        // run.
        t.remove(QLatin1Char('\r'));
        qsizetype at = 0;
        while (at < t.size()) {
            const qsizetype br = t.indexOf(QLatin1Char('\n'), at);
            if (br < 0) {
                addText(t.mid(at));
                return;
            }
            addText(t.mid(at, br - at));
            qsizetype run = 0;
            at = br;
            while (at < t.size() && t.at(at) == QLatin1Char('\n')) {
                ++run;
                ++at;
            }
            breaks(int(run));
        }
    }
    void field(const templates::TemplateField &f, int index)
    {
        if (f.settings().block) {
            closeParagraph();
            m_pieces.append(FormPiece{ FormPiece::Type::Block, {}, index, 0 });
            m_lineOpen = true;
        } else if (isLabelled(f)) {
            // The row takes the pending runs as its own text, so "Size: " before the control does
            // not become a paragraph.
            m_pieces.append(FormPiece{ FormPiece::Type::Row, std::exchange(m_pending, {}), index, 0 });
            m_lineOpen = true;
        } else {
            m_pending.append(FormRun{ QString(), index });
        }
    }
    QList<FormPiece> finish()
    {
        closeParagraph();
        return m_pieces;
    }

private:
    void addText(const QString &t)
    {
        if (!t.isEmpty())
            m_pending.append(FormRun{ t, -1 });
    }
    bool closeParagraph()
    {
        if (m_pending.isEmpty())
            return false;
        m_pieces.append(FormPiece{ FormPiece::Type::Paragraph, std::exchange(m_pending, {}), -1, 0 });
        return true;
    }
    void breaks(int run)
    {
        // A block control or a labelled row holds its own line: the break
        // that ends that line adds no gap, like one that ends a paragraph.
        const bool closed = closeParagraph() || std::exchange(m_lineOpen, false);
        // "A\n\n\nB" has a run of 3 and closes a paragraph, which leaves a gap of 2; two breaks at
        // the very start close nothing and also give 2.
        const int lines = run - (closed ? 1 : 0);
        if (lines > 0)
            m_pieces.append(FormPiece{ FormPiece::Type::Gap, {}, -1, lines });
    }

    QList<FormPiece> m_pieces;
    QList<FormRun> m_pending;
    bool m_lineOpen = false;
};

} // namespace

bool usesColumnLayout(const templates::TemplateSegments &segments)
{
    return std::any_of(segments.cbegin(), segments.cend(),
        [](const templates::TemplateSegment &s) { return s.isField() && isLabelled(*s.fieldPtr); });
}

QList<FormPiece> buildFormPieces(const templates::TemplateSegments &segments)
{
    // An empty body ends here too and yields one paragraph without runs. On both paths the index
    // moves on fields only.
    if (!usesColumnLayout(segments)) {
        FormPiece paragraph;
        int index = 0;
        for (const templates::TemplateSegment &s : segments)
            paragraph.runs.append(s.isField() ? FormRun{ QString(), index++ } : FormRun{ s.text, -1 });
        return { paragraph };
    }
    ColumnBuilder builder;
    int index = 0;
    for (const templates::TemplateSegment &s : segments) {
        if (s.isField())
            builder.field(*s.fieldPtr, index++);
        else
            builder.text(s.text);
    }
    return builder.finish();
}

} // namespace send
