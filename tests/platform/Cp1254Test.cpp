/*
 * Checks the conversion between QString and single-byte code page 1254 text in both directions,
 * and the test that tells beforehand whether a text survives it. The parameterized cases must go
 * there and back unchanged; the plain tests cover length and characters without a byte.
 */
#include "platform/text/Cp1254.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

using namespace platform;

struct Cp1254Case {
    const char *name;
    QString text;
    QByteArray bytes;
};

class Cp1254Test : public ::testing::TestWithParam<Cp1254Case> {};

TEST_P(Cp1254Test, EncodesAndDecodes)
{
    const auto &c = GetParam();
    EXPECT_EQ(toCp1254(c.text), c.bytes);
    EXPECT_EQ(fromCp1254(c.bytes), c.text);
    EXPECT_TRUE(fitsCp1254(c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Letters, Cp1254Test,
    ::testing::Values(
        Cp1254Case{"ascii", QStringLiteral("%DT001**\r"), QByteArray("%DT001**\r")},
        Cp1254Case{"turkishUpper", QStringLiteral("ŞÜKRÜ GÜNEŞ İĞÖÇ"),
                   QByteArray("\xDE\xDCKR\xDC G\xDCNE\xDE \xDD\xD0\xD6\xC7")},
        Cp1254Case{"turkishLower", QStringLiteral("şükrü ığöç"),
                   QByteArray("\xFE\xFCkr\xFC \xFD\xF0\xF6\xE7")},
        Cp1254Case{"euroAndQuotes", QStringLiteral("€‚…"), QByteArray("\x80\x82\x85")}),
    testsupport::caseName);

TEST(Cp1254, OneByteEachSoFieldsKeepTheirPlace)
{
    // The same word takes 8 bytes in UTF-8, because three of its letters need two each.
    EXPECT_EQ(toCp1254(QStringLiteral("Şükrü")).size(), 5);
}

TEST(Cp1254, UnmappableBecomesQuestionMark)
{
    // One character gives one question mark, so the length stays 3.
    EXPECT_EQ(toCp1254(QStringLiteral("a\u4E2Db")), QByteArray("a?b"));
    EXPECT_FALSE(fitsCp1254(QStringLiteral("\u4E2D")));
    // Latin-1 letters whose bytes hold Turkish letters in this code page.
    EXPECT_FALSE(fitsCp1254(QString(QChar(0xD0))));
}
