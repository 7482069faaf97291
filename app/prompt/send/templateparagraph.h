#pragma once
// One paragraph of the template form: the literal text laid out with the
// text engine (wrapping, right-to-left text and mixed directions included)
// and the field controls placed inside the flow, each taking the room of
// its implicit size, centred on its text line. The controls are the item's
// children; a child shows the run whose field index equals its
// `paragraphSlot` property. A control that asks for the full width
// (`fullWidth`) fills a line of its own.

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QTextDocument;
class TemplateParagraphObjects;

class TemplateParagraph : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList runs READ runs WRITE setRuns NOTIFY runsChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // The interface's direction. A paragraph runs in the direction of its
    // own first strong letter; this one holds for a paragraph without any.
    Q_PROPERTY(bool rightToLeft READ rightToLeft WRITE setRightToLeft NOTIFY rightToLeftChanged)
    Q_PROPERTY(int lineCount READ lineCount NOTIFY laidOut)

public:
    explicit TemplateParagraph(QQuickItem *parent = nullptr);
    ~TemplateParagraph() override;

    QVariantList runs() const { return m_runs; }
    void setRuns(const QVariantList &runs);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    bool rightToLeft() const { return m_rightToLeft; }
    void setRightToLeft(bool rightToLeft);
    int lineCount() const { return m_lineCount; }

    void paint(QPainter *painter) override;
    // The child item shown for a field index, when there is one.
    QQuickItem *slotItem(int slot) const;

signals:
    void runsChanged();
    void fontChanged();
    void colorChanged();
    void rightToLeftChanged();
    void laidOut();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;

private:
    void relayout();
    void watch(QQuickItem *child);

    QVariantList m_runs;
    // While a layout runs: the child shown for each slot.
    QHash<int, QQuickItem *> m_slotItems;
    bool m_slotsRead = false;
    QFont m_font;
    QColor m_color = Qt::black;
    bool m_rightToLeft = false;
    int m_lineCount = 0;
    std::unique_ptr<QTextDocument> m_document;
    std::unique_ptr<TemplateParagraphObjects> m_objects;
};
