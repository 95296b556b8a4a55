/*
 * Turns a numeric password into a text holding scheme, iteration count, salt and key, and checks a
 * password by deriving the key again from the stored count and salt. Making and checking share
 * derive, so both hash the same form of the number. g_iterations serves new hashes alone, and a
 * failed derivation shows as an empty text or as no match.
 */
#include "admin/login/PasswordHash.h"

#include <QRandomGenerator>

#include <openssl/evp.h>

#include <thread>
#include <vector>

namespace {
const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
constexpr int kMaxIterations = 10'000'000;
// The threads of makeAll read this without a lock, so it may change only while none of them is
// running.
int g_iterations = 100'000;

QByteArray derive(qint32 password, const QByteArray &salt, int iterations)
{
    // Passwords compare by numeric value, so the hashed text is the canonical decimal form.
    const QByteArray text = QByteArray::number(password);
    QByteArray key(kKeyBytes, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(text.constData(), int(text.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()),
                          iterations, EVP_sha256(), kKeyBytes,
                          reinterpret_cast<unsigned char *>(key.data()))
        != 1)
        return QByteArray();
    return key;
}

QString made(qint32 password)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    const QByteArray key = derive(password, salt, g_iterations);
    if (key.size() != kKeyBytes)
        return QString();
    return kScheme + QLatin1Char('$') + QString::number(g_iterations) + QLatin1Char('$')
           + QString::fromLatin1(salt.toBase64()) + QLatin1Char('$')
           + QString::fromLatin1(key.toBase64());
}

struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

// Takes four parts between "$" signs, with a count from 1 to 10,000,000, a salt that is not empty
// and a key of exactly 32 bytes. The upper limit also bounds how long a damaged count can keep a
// check busy. On false, out may already hold the count, so it is usable only after true.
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
    return made(password);
}

QStringList PasswordHash::makeAll(const QList<qint32> &passwords)
{
    // One thread a hash: on a busy machine each gets its own share of the processors.
    QStringList hashes(passwords.size());
    // The list has its full size before a thread starts and each thread writes its own element, so
    // no lock is needed. The first password is hashed on the calling thread: eleven passwords
    // start ten threads. All are joined before the return because they hold references to the
    // local list.
    std::vector<std::thread> threads;
    for (qsizetype i = 1; i < passwords.size(); ++i)
        threads.emplace_back([&hashes, &passwords, i] { hashes[i] = made(passwords[i]); });
    if (!passwords.isEmpty())
        hashes[0] = made(passwords[0]);
    for (std::thread &t : threads)
        t.join();
    return hashes;
}

bool PasswordHash::matches(const QString &stored, qint32 password)
{
    Parsed p;
    if (!parse(stored, p))
        return false;
    const QByteArray key = derive(password, p.salt, p.iterations);
    if (key.size() != kKeyBytes)
        return false;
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

// A count outside the limits is clipped, since parse would refuse a hash made with it.
void PasswordHash::setIterations(int count)
{
    g_iterations = qBound(1, count, kMaxIterations);
}
