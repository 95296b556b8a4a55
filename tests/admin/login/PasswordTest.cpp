/*
 * Checks the two steps behind a numeric password: NumericText reading typed text as a number, and
 * PasswordHash turning that number into a stored string and checking it again. The reading cases
 * run from a table, one row per form of input. The hash tests share the iteration count set by
 * PasswordHash::setIterations, which outlives a test, so each test that makes hashes sets the
 * count first.
 */
#include "suite/NumericText.h"
#include "admin/login/PasswordHash.h"
#include "tests/support/CaseName.h"

#include <QPasswordDigestor>
#include <QSet>

#include <gtest/gtest.h>

namespace {

struct NumberCase {
    const char *name;
    QString text;
    bool numeric;
    // Empty when the text has no whole value that fits 32 bits, even if it is numeric: 12345678901
    // is numeric and has a leading value, but no whole one.
    std::optional<qint32> whole;
    double leading;
};

class PasswordNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(PasswordNumber, ReadsTheForms)
{
    const NumberCase &c = GetParam();
    EXPECT_EQ(NumericText::isNumeric(c.text), c.numeric);
    EXPECT_EQ(NumericText::wholeValue(c.text), c.whole);
    EXPECT_EQ(NumericText::leadingValue(c.text), c.leading);
}

// A half goes to the even neighbour, so 2.5 gives 2, while 2.51 is past the half and gives 3. For
// 12ab the strict readings refuse the text, yet the leading value is still 12.
INSTANTIATE_TEST_SUITE_P(
    Cases, PasswordNumber,
    ::testing::Values(NumberCase{"Digits", "5860", true, 5860, 5860},
                      NumberCase{"LeadingZeros", "0007", true, 7, 7},
                      NumberCase{"BlanksAround", " 12 ", true, 12, 12},
                      NumberCase{"Sign", "-3", true, -3, -3},
                      NumberCase{"HalfToEven", "2.5", true, 2, 2.5},
                      NumberCase{"Fraction", "2.51", true, 3, 2.51},
                      NumberCase{"Empty", "", false, std::nullopt, 0},
                      NumberCase{"Letters", "abc", false, std::nullopt, 0},
                      NumberCase{"DigitsThenLetters", "12ab", false, std::nullopt, 12},
                      NumberCase{"EleventDigits", "12345678901", true, std::nullopt, 12345678901.0},
                      NumberCase{"Int32Max", "2147483647", true, 2147483647, 2147483647.0}),
    testsupport::caseName);

// The administrator box reads its number up to a blank; the settings page's reading skips it.
TEST(PasswordNumberLeading, ABlankInsideEndsTheNumber)
{
    // Both readings skip the blank in front. The one after 58 ends the number here, while
    // leadingValue passes over it and joins the digits to 5860.
    EXPECT_EQ(NumericText::leadingValueToBlank(QStringLiteral(" 58 60")), 58);
    EXPECT_EQ(NumericText::leadingValue(QStringLiteral(" 58 60")), 5860);
    EXPECT_EQ(NumericText::leadingValueToBlank(QStringLiteral("12ab")), 12);
    EXPECT_EQ(NumericText::leadingValueToBlank(QStringLiteral("ab")), 0);
}

TEST(PasswordHashTest, MatchesOnlyItsNumberAndCarriesItsIterations)
{
    PasswordHash::setIterations(1000);
    const QString hash = PasswordHash::make(5860);
    EXPECT_TRUE(hash.startsWith(QLatin1String("pbkdf2-sha256$1000$")));
    EXPECT_FALSE(hash.contains(QLatin1String("5860")));
    EXPECT_TRUE(PasswordHash::matches(hash, 5860));
    EXPECT_FALSE(PasswordHash::matches(hash, 5861));
    // The same number hashed twice gives different strings, so a stored hash has to be checked
    // with matches, not by comparing strings.
    EXPECT_NE(PasswordHash::make(5860), hash);

    // A hash made with another count still checks after the count changes.
    PasswordHash::setIterations(2000);
    EXPECT_TRUE(PasswordHash::matches(hash, 5860));
    // Input that is not a full hash must give false: a null string, the bare number, an iteration
    // count of zero, another algorithm name, and a key that has lost its last four characters.
    for (const QString &bad : {QString(), QStringLiteral("5860"), QStringLiteral("pbkdf2-sha256$0$AA==$AA=="),
                               QString(hash).replace(QLatin1String("sha256"), QLatin1String("md5")),
                               hash.left(hash.size() - 4)})
        EXPECT_FALSE(PasswordHash::matches(bad, 5860)) << bad.toStdString();
}

// Hashes stored before the hashing moved to another library still verify, and the hashes made
// now are the same PBKDF2-HMAC-SHA256 as Qt's own derivation gives.
TEST(PasswordHashTest, StoredHashesAndQtsDerivationAgree)
{
    for (const char *stored :
         {"pbkdf2-sha256$1000$AAECAwQFBgcICQoLDA0ODw==$qKSPeyD3dBtZ0F/qNTYmpdEzuKcqF2J+E30+c5Qhf/E=",
          "pbkdf2-sha256$100000$AAECAwQFBgcICQoLDA0ODw==$kchCqFm1fgmGfpIOp7+hgqE50ZFGupah6otzsLNZQQg="}) {
        EXPECT_TRUE(PasswordHash::matches(QString::fromLatin1(stored), 5860)) << stored;
        // 586 is 5860 without its last digit, so a comparison that stopped early would show up
        // here.
        EXPECT_FALSE(PasswordHash::matches(QString::fromLatin1(stored), 586)) << stored;
    }

    // Derives the key independently of PasswordHash. The password goes in as decimal text, so -3
    // is the two characters "-3", and the salt is decoded from Base64 first.
    const auto qtKey = [](const QString &salt64, qint32 password, int iterations) {
        return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256,
                                                  QByteArray::number(password),
                                                  QByteArray::fromBase64(salt64.toLatin1()),
                                                  iterations, 32)
            .toBase64();
    };
    PasswordHash::setIterations(2000);
    const QList<qint32> passwords{0, 7, -3, 2147483647, 5860};
    // Results come back in the order of the input: hashes[i] belongs to passwords[i], which the
    // loop below relies on.
    const QStringList hashes = PasswordHash::makeAll(passwords);
    ASSERT_EQ(hashes.size(), passwords.size());
    for (qsizetype i = 0; i < passwords.size(); ++i) {
        // The parts are algorithm, iterations, salt and key. Base64 has no dollar sign, so the
        // split cannot cut through the salt or the key.
        const QStringList parts = hashes[i].split(QLatin1Char('$'));
        ASSERT_EQ(parts.size(), 4) << hashes[i].toStdString();
        EXPECT_EQ(parts[1], QLatin1String("2000"));
        EXPECT_EQ(parts[3].toLatin1(), qtKey(parts[2], passwords[i], 2000)) << passwords[i];
        EXPECT_TRUE(PasswordHash::matches(hashes[i], passwords[i]));
    }
    // Each hash has its own salt.
    EXPECT_EQ(QSet<QString>(hashes.begin(), hashes.end()).size(), hashes.size());
    EXPECT_TRUE(PasswordHash::makeAll({}).isEmpty());
    // Puts the lower count back for whatever is hashed later in the same process.
    PasswordHash::setIterations(1000);
}

} // namespace
