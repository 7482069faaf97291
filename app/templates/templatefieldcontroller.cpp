/*
 * Holds one field's text and caret and signals only real changes; after construction each write
 * goes through setText(), which must not run once dispose() has been called.
 */
#include "templates/templatefieldcontroller.h"

namespace templates {

TemplateFieldController::TemplateFieldController(QString text, QObject *parent)
    : QObject(parent)
    , m_text(std::move(text))
{
}

void TemplateFieldController::setText(const QString &text, int cursorPosition)
{
    Q_ASSERT_X(!m_disposed, "TemplateFieldController", "written after dispose");
    // A negative position means no caret; a larger one is cut to the text length, so 9 on "abc"
    // becomes 3.
    const int cursor = cursorPosition < 0 ? kNoCursor : int(qMin<qsizetype>(cursorPosition, text.size()));
    const bool textChanges = text != m_text;
    m_text = text;
    if (textChanges)
        emit textChanged(m_text);
    if (cursor != m_cursor) {
        m_cursor = cursor;
        emit cursorPositionChanged(m_cursor);
    }
}

void TemplateFieldController::replaceText(const QString &text) { setText(text, int(text.size())); }

void TemplateFieldController::syncText(const QString &value)
{
    if (value != m_text)
        replaceText(value);
}

void TemplateFieldController::dispose() { m_disposed = true; }

} // namespace templates
