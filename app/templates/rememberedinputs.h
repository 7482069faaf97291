#pragma once
// The last inputs of a prompt's template fields, stored per prompt under
// "prompt_inputs_<promptId>" as compact JSON {"hash": ..., "values": [...]}.
// The hash is the SHA-256 of the body's UTF-8 bytes, so inputs stored for
// one body are never put into the fields of a changed body: any edit, even
// a blank, makes the record stale (it is overwritten by the next save).

#include "templates/templateinputstore.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace templates::remembered {

inline constexpr QLatin1String kKeyPrefix("prompt_inputs_");

QString keyFor(const QString &promptId);
// 64 lower-case hexadecimal digits.
QString bodyHash(const QString &body);

QString encodeRecord(const QString &body, const QStringList &values);
// The values when the text is a record of this body; none for any other
// shape, a decoding error or another body's hash.
std::optional<QStringList> decodeRecord(const QString &json, const QString &body);

std::optional<QStringList> readRememberedInputs(
    const TemplateInputStore &store, const QString &promptId, const QString &body);
// An empty list removes the record instead.
void writeRememberedInputs(
    TemplateInputStore &store, const QString &promptId, const QString &body, const QStringList &values);
void forgetRememberedInputs(TemplateInputStore &store, const QString &promptId);

} // namespace templates::remembered
