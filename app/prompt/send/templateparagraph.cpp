/*
 * Flows text and child controls together as one paragraph. Setters, width changes and child
 * changes only request a polish; the layout pass then builds a fresh text document in which each
 * field is a one-character placeholder, sized from the child whose slot property matches the
 * field's index. Once the lines are known, the children are moved over their placeholders and the
 * document is kept for painting. Painting draws the text alone, as the children draw themselves.
 */
#include "templateparagraph.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextObjectInterface>

namespace {

// The same id must be registered with the document's layout and set on the placeholder's format,
// or the layout cannot find the handler.
constexpr int kFieldObject = QTextFormat::UserObject + 1;
constexpr int kSlotProperty = QTextFormat::UserProperty + 1;
const char *const kSlotName = "paragraphSlot";

} // namespace

// Sizes the inline objects of the paragraph's text after its child items.
class TemplateParagraphObjects final : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    explicit TemplateParagraphObjects(TemplateParagraph *paragraph) : m_paragraph(paragraph) {}

    // A full-width control takes the whole text width; any other keeps its implicit width up to
    // that limit, so 420 in a text width of 300 becomes 300. The height is not capped. A slot
    // without a child takes no room.
    QSizeF intrinsicSize(QTextDocument *document, int, const QTextFormat &format) override
    {
        QQuickItem *item = m_paragraph->slotItem(format.intProperty(kSlotProperty));
        if (!item)
            return QSizeF(0, 0);
        const qreal available = std::max<qreal>(0, document->textWidth());
        const bool full = item->property("fullWidth").toBool();
        const qreal width = full ? available : std::min(item->implicitWidth(), available);
        return QSizeF(width, item->implicitHeight());
    }
    void drawObject(QPainter *, const QRectF &, QTextDocument *, int, const QTextFormat &) override {}

private:
    TemplateParagraph *m_paragraph;
};

TemplateParagraph::TemplateParagraph(QQuickItem *parent)
    : QQuickPaintedItem(parent)
    , m_objects(std::make_unique<TemplateParagraphObjects>(this))
{
    setFlag(ItemHasContents, true);
    setAntialiasing(true);
}

// Defined here because the owning pointer needs the complete TemplateParagraphObjects type to
// delete it.
TemplateParagraph::~TemplateParagraph() = default;

void TemplateParagraph::setRuns(const QVariantList &runs)
{
    if (runs == m_runs)
        return;
    m_runs = runs;
    emit runsChanged();
    polish();
}

void TemplateParagraph::setFont(const QFont &font)
{
    if (font == m_font)
        return;
    m_font = font;
    emit fontChanged();
    polish();
}

void TemplateParagraph::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    // The colour is handed over at paint time and moves no text, so a repaint is enough.
    update();
}

void TemplateParagraph::setRightToLeft(bool rightToLeft)
{
    if (rightToLeft == m_rightToLeft)
        return;
    m_rightToLeft = rightToLeft;
    emit rightToLeftChanged();
    polish();
}

// During a layout the answer comes from the map that relayout() filled, otherwise from a scan of
// the children. Both give the first child that carries the slot, or null.
QQuickItem *TemplateParagraph::slotItem(int slot) const
{
    if (m_slotsRead)
        return m_slotItems.value(slot);
    // Outside a layout too: the document asks for its objects' sizes again when it is drawn.
    const QList<QQuickItem *> children = childItems();
    for (QQuickItem *child : children) {
        const QVariant value = child->property(kSlotName);
        if (value.isValid() && value.toInt() == slot)
            return child;
    }
    return nullptr;
}

void TemplateParagraph::watch(QQuickItem *child)
{
    // Only implicit sizes are watched, because relayout() itself sets the actual size. The unique
    // connection keeps a child that is removed and added again from being connected twice.
    connect(child, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish, Qt::UniqueConnection);
    connect(child, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish, Qt::UniqueConnection);
}

void TemplateParagraph::itemChange(ItemChange change, const ItemChangeData &data)
{
    if (change == ItemChildAddedChange && data.item) {
        watch(data.item);
        polish();
    } else if (change == ItemChildRemovedChange) {
        polish();
    }
    QQuickPaintedItem::itemChange(change, data);
}

void TemplateParagraph::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // The height follows from the layout, so only a new width can move the line breaks.
    if (newGeometry.width() != oldGeometry.width())
        polish();
}

// Qt Quick calls this once before the next frame however often polish() was requested, so changing
// runs and font together costs one layout.
void TemplateParagraph::updatePolish() { relayout(); }

namespace {

// A paragraph runs in the direction of its own first strong letter (an
// English template in an Arabic interface reads left to right); one with
// no letters at all, only fields and punctuation, follows the interface.
bool paragraphRunsRightToLeft(const QVariantList &runs, bool interfaceRightToLeft)
{
    for (const QVariant &run : runs) {
        const QString text = run.toMap().value(QStringLiteral("text")).toString();
        for (const QChar c : text) {
            switch (c.direction()) {
            case QChar::DirL:
                return false;
            case QChar::DirR:
            case QChar::DirAL:
                return true;
            // Digits, spaces and punctuation decide nothing: "1. Hello" is settled by the H, even
            // in a right-to-left interface.
            default:
                break;
            }
        }
    }
    return interfaceRightToLeft;
}

} // namespace

void TemplateParagraph::relayout()
{
    // The children's slots are read once for the whole layout, not once per field and pass.
    m_slotItems.clear();
    for (QQuickItem *child : childItems()) {
        const QVariant value = child->property(kSlotName);
        if (value.isValid() && !m_slotItems.contains(value.toInt()))
            m_slotItems.insert(value.toInt(), child);
    }
    m_slotsRead = true;
    // Cleared on leaving, so that no pointer to a child outlives the layout and later lookups see
    // the current children.
    const auto readAgain = qScopeGuard([this] {
        m_slotsRead = false;
        m_slotItems.clear();
    });
    const bool rightToLeft = paragraphRunsRightToLeft(m_runs, m_rightToLeft);
    auto document = std::make_unique<QTextDocument>();
    // Without a margin, document coordinates equal item coordinates, which the placing of the
    // children below relies on.
    document->setDocumentMargin(0);
    document->setDefaultFont(m_font);
    document->setUndoRedoEnabled(false);
    QTextOption option;
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Leading alignment: the layout mirrors it for right-to-left text.
    option.setAlignment(Qt::AlignLeft);
    document->setDefaultTextOption(option);
    // Must precede the insertions, since the layout asks the handler for each placeholder's size.
    document->documentLayout()->registerHandler(kFieldObject, m_objects.get());

    // At its width from the start, and laid out once when the text is in: every insertion outside an edit
    // block laid the document out again.
    document->setTextWidth(std::max<qreal>(1, width()));
    QTextCursor cursor(document.get());
    cursor.beginEditBlock();
    QTextBlockFormat block;
    block.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    block.setLineHeight(115, QTextBlockFormat::ProportionalHeight);
    cursor.setBlockFormat(block);
    QTextCharFormat plain;
    // Breaks the line without starting a new block, unlike a "\n" in the text.
    const QString lineBreak(QChar::LineSeparator);
    // A control as wide as the paragraph stands on a line of its own. Left
    // to the line breaker, the line before it took the control's height as
    // well and the text above it floated in an empty band.
    bool afterFullWidth = false;
    for (const QVariant &run : std::as_const(m_runs)) {
        const QVariantMap map = run.toMap();
        const int field = map.value(QStringLiteral("field"), -1).toInt();
        if (field < 0) {
            QString text = map.value(QStringLiteral("text")).toString();
            text.remove(QLatin1Char('\r'));
            if (afterFullWidth) {
                // The break stands for the space after the control.
                qsizetype spaces = 0;
                while (spaces < text.size() && text.at(spaces) == QLatin1Char(' '))
                    ++spaces;
                text.remove(0, spaces);
                // After a full-width control " kg" becomes a break and "kg". A run of spaces alone
                // vanishes and leaves the flag set, so the next run still starts a new line.
                if (!text.isEmpty())
                    cursor.insertText(lineBreak, plain);
                afterFullWidth = text.isEmpty();
            }
            cursor.insertText(text, plain);
            continue;
        }
        const QQuickItem *control = slotItem(field);
        const bool fullWidth = control && control->property("fullWidth").toBool();
        // The position is 0 at the start and right after a "\n", where the control already begins
        // a line; a break there would add an empty one. After "Note:" it is 5, so a full-width
        // control gets its break.
        if ((fullWidth || afterFullWidth) && cursor.positionInBlock() > 0)
            cursor.insertText(lineBreak, plain);
        afterFullWidth = fullWidth;
        QTextCharFormat object;
        object.setObjectType(kFieldObject);
        // Besides naming the child, the differing slot keeps two adjacent controls in separate
        // fragments, which the placing loop below needs to find each one.
        object.setProperty(kSlotProperty, field);
        object.setVerticalAlignment(QTextCharFormat::AlignMiddle);
        cursor.insertText(QString(QChar::ObjectReplacementCharacter), object);
    }
    cursor.endEditBlock();
    const QSizeF size = document->documentLayout()->documentSize();

    int lines = 0;
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        QTextLayout *layout = b.layout();
        if (!layout)
            continue;
        lines += layout->lineCount();
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.objectType() != kFieldObject)
                continue;
            QQuickItem *item = slotItem(format.intProperty(kSlotProperty));
            if (!item)
                continue;
            // Line lookups count from the block's start: a fragment at 15 in a block that starts
            // at 12 is at 3.
            const int at = fragment.position() - b.position();
            const QTextLine line = layout->lineForTextPosition(at);
            if (!line.isValid())
                continue;
            const QSizeF objectSize = m_objects->intrinsicSize(document.get(), fragment.position(), format);
            // The two edges of the placeholder. In right-to-left text the first can be the right
            // edge, so the smaller one is used as the child's x.
            const qreal x1 = line.cursorToX(at);
            const qreal x2 = line.cursorToX(at + 1);
            const QPointF origin = layout->position();
            // If the new width changes the control's implicit height, as wrapped text may, the
            // watch on it requests another layout.
            item->setSize(objectSize);
            // Centred in its line: a control 24 high in a line of 40 starts 8 below the line's
            // top.
            item->setPosition(QPointF(origin.x() + std::min(x1, x2),
                origin.y() + line.y() + (line.height() - objectSize.height()) / 2));
        }
    }
    // Replaced only now, so the previous document stays in place until the new one is measured;
    // the local pointer is empty from here on.
    m_document = std::move(document);
    setImplicitWidth(m_document->idealWidth());
    // Rounded up so that a fractional height such as 40.25 does not cut off the last line.
    setImplicitHeight(std::ceil(size.height()));
    if (lines != m_lineCount) {
        m_lineCount = lines;
    }
    // Emitted once the children's geometry and the implicit size are set, so a receiver reads the
    // finished layout.
    emit laidOut();
    update();
}

void TemplateParagraph::paint(QPainter *painter)
{
    if (!m_document)
        return;
    QAbstractTextDocumentLayout::PaintContext context;
    // The runs set no text colour of their own, so they take this one from the palette.
    context.palette.setColor(QPalette::Text, m_color);
    m_document->documentLayout()->draw(painter, context);
}

#include "templateparagraph.moc"
