#pragma once
// Cuts a UTF-8 byte stream into text lines at line feed, carriage return or
// both together. Lines come without their terminator, empty ones included;
// a last line without terminator comes at the end. Malformed UTF-8 fails.

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

class NdjsonLineSplitter {
public:
    // Appends the lines the chunk completes; throws FormatException for
    // malformed UTF-8, after the lines before it.
    void feed(QByteArrayView chunk, QStringList &out);
    // The end of the stream: the unterminated last line, if any.
    void finish(QStringList &out);

private:
    void emitLine(QByteArrayView bytes, QStringList &out);

    QByteArray m_partial;
    bool m_afterCarriageReturn = false;
};
