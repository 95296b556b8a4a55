#include "admin/login/PasswordHash.h"

#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {
const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
constexpr int kMaxIterations = 10'000'000;
int g_iterations = 100'000;

QByteArray derive(qint32 password, const QByteArray &salt, int iterations)
{
    // Passwords compare by numeric value, so the hashed text is the canonical decimal form.
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256,
                                              QByteArray::number(password), salt, iterations,
                                              kKeyBytes);
}

struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

bool parse(const QString &stored, Parsed &out)
{
    const QStringList parts = stored.trimmed().split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    bool ok = false;
    out.iterations = parts[1].toInt(&ok);
    if (!ok || out.iterations < 1 || out.iterations > kMaxIterations)
        return false;
    auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(),
                                               QByteArray::AbortOnBase64DecodingErrors);
    auto key = QByteArray::fromBase64Encoding(parts[3].toLatin1(),
                                              QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !key || salt.decoded.isEmpty() || key.decoded.size() != kKeyBytes)
        return false;
    out.salt = salt.decoded;
    out.key = key.decoded;
    return true;
}
} // namespace

QString PasswordHash::make(qint32 password)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    const QByteArray key = derive(password, salt, g_iterations);
    return kScheme + QLatin1Char('$') + QString::number(g_iterations) + QLatin1Char('$')
           + QString::fromLatin1(salt.toBase64()) + QLatin1Char('$')
           + QString::fromLatin1(key.toBase64());
}

bool PasswordHash::matches(const QString &stored, qint32 password)
{
    Parsed p;
    if (!parse(stored, p))
        return false;
    const QByteArray key = derive(password, p.salt, p.iterations);
    // Compare every byte so the time taken does not tell how much matched.
    unsigned char diff = 0;
    for (int i = 0; i < kKeyBytes; ++i)
        diff |= static_cast<unsigned char>(key[i] ^ p.key[i]);
    return diff == 0;
}

bool PasswordHash::isHash(const QString &stored)
{
    Parsed p;
    return parse(stored, p);
}

int PasswordHash::iterations()
{
    return g_iterations;
}

void PasswordHash::setIterations(int count)
{
    g_iterations = qBound(1, count, kMaxIterations);
}
