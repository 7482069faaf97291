#pragma once
// Encodes a JSON object as one BSON document (the sync stream's binary form): strings, doubles,
// 32- and 64-bit integers for whole numbers, booleans, null, nested documents and arrays.

#include <QByteArray>
#include <QJsonObject>

class BsonWriter {
public:
    static QByteArray document(const QJsonObject &object);

private:
    static void appendDocument(QByteArray &out, const QJsonObject &object);
    static void appendArray(QByteArray &out, const QJsonArray &array);
    static void appendElement(QByteArray &out, const QByteArray &key, const QJsonValue &value);
};
