#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Salted PBKDF2 hashes of the operators' numeric passwords. A stored hash carries its own
// iteration count and salt ("pbkdf2-sha256$<iterations>$<salt>$<key>", base64), so the count
// can be raised later without breaking the passwords already stored.
class PasswordHash {
public:
    // The hash of a password given by its numeric value, with a fresh random salt.
    static QString make(qint32 password);
    // The hashes of several passwords, each with its own salt, worked out side by side.
    static QStringList makeAll(const QList<qint32> &passwords);
    // True when stored is a well-formed hash of password.
    static bool matches(const QString &stored, qint32 password);
    static bool isHash(const QString &stored);

    // Iterations of newly made hashes; tests lower it to keep start-ups quick.
    static int iterations();
    static void setIterations(int count);
};
