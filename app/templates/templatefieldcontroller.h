#pragma once
// The text holder of one template field: the value the user entered, as
// text, with a collapsed caret (or none). The input form binds to it and
// the fill-in reads it; nothing else keeps a field's value. After dispose()
// the owner has dropped the field's segment list and nobody may write to it.

#include <QObject>
#include <QString>

namespace templates {

class TemplateFieldController final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(int cursorPosition READ cursorPosition NOTIFY cursorPositionChanged)

public:
    static constexpr int kNoCursor = -1;

    explicit TemplateFieldController(QString text, QObject *parent = nullptr);

    const QString &text() const { return m_text; }
    int cursorPosition() const { return m_cursor; }
    bool isDisposed() const { return m_disposed; }

    // Typing path: the text changes, the caret is wherever the editor put it.
    void setText(const QString &text, int cursorPosition = kNoCursor);
    // Programmatic replacement: the caret goes, collapsed, after the last character.
    void replaceText(const QString &text);
    // Replaces the text (caret at its end) only when it differs.
    void syncText(const QString &value);

    void dispose();

signals:
    void textChanged(const QString &text);
    void cursorPositionChanged(int position);

private:
    QString m_text;
    int m_cursor = kNoCursor;
    bool m_disposed = false;
};

} // namespace templates
