/*
 * Moves whole byte arrays between memory and disk and makes repeatable noise to fill them.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QString>

// Whole-file reads and writes and seeded random content for the settings-file tests.
namespace filebytes {

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened and an empty one both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QByteArray randomBytes(qsizetype size, quint32 seed)
{
    // The same seed and size give the same bytes on every run.
    QRandomGenerator random(seed);
    QByteArray bytes(size, '\0');
    for (char &b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

} // namespace filebytes
