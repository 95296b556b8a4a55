/*
 * Pins down how text is compared, matched against wildcards and turned into dates. Three
 * table-driven suites feed UTF-8 literals to JetText::compare, JetText::like and JetDate::parse,
 * and a new case is one more row in a table. Comparison is checked along three routes that must
 * agree: QString, UTF-8 bytes and sort keys. Plain tests at the end cover the stored date text,
 * written and read back both as a date-time and as separate date and time.
 */
#include "platform/db/JetDate.h"
#include "platform/db/JetText.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

using namespace platform::db;

namespace {

// sign is the expected order of a against b: -1 before, 0 equal, 1 after.
struct CompareCase {
    const char *name;
    const char *a;
    const char *b;
    int sign;
};

using testsupport::PrintTo;

class JetTextCompare : public ::testing::TestWithParam<CompareCase> {};

TEST_P(JetTextCompare, OrdersAsJet)
{
    const QString a = QString::fromUtf8(GetParam().a), b = QString::fromUtf8(GetParam().b);
    // Comparisons promise only a sign, not a size, so results are reduced to -1, 0 or 1 before
    // they are checked.
    const auto sign = [](int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
    EXPECT_EQ(sign(JetText::compare(a, b)), GetParam().sign);
    // Swapping the arguments must flip the sign, so each row also covers the opposite order and
    // none is needed with 1.
    EXPECT_EQ(sign(JetText::compare(b, a)), -GetParam().sign);
    // The lengths passed on are bytes, not characters: "ş" is one QChar but two bytes in UTF-8.
    const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    EXPECT_EQ(sign(JetText::compareUtf8(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()))),
              GetParam().sign);
    // The sort keys order byte by byte as the texts compare.
    const QByteArray ka = JetText::sortKeyUtf8(ua.constData(), int(ua.size()));
    const QByteArray kb = JetText::sortKeyUtf8(ub.constData(), int(ub.size()));
    // Texts that compare equal must yield identical keys, so case and trailing blanks may leave no
    // trace in them: "abc" with and without blanks share one key.
    EXPECT_EQ(sign(ka.compare(kb)), GetParam().sign);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JetTextCompare,
    ::testing::Values(CompareCase{"TurkishCapitals", "ŞÜKRÜ GÜNEŞ ", "şükrü güneş", 0},
                      CompareCase{"SoftG", "DOĞAN", "doğan", 0},
                      CompareCase{"CedillaC", "ÇÖP", "çöp", 0},
                      CompareCase{"DottedCapitalI", "İSMAİL", "ismail", 0},
                      CompareCase{"DotlessSmallI", "KAYIT", "kayıt", 0},
                      CompareCase{"PlainI", "ADMIN", "admin", 0},
                      CompareCase{"TrailingBlanksOnly", "abc   ", "abc", 0},
                      CompareCase{"LeadingBlanksCount", " abc", "abc", -1},
                      CompareCase{"AccentIsAnotherLetter", "Sukru", "Şükrü", -1},
                      CompareCase{"CedillaAfterC", "Cz", "Ça", -1},
                      CompareCase{"CedillaBeforeD", "Çz", "Da", -1},
                      CompareCase{"ShorterFirst", "Gün", "Güneş", -1},
                      CompareCase{"DigitsBeforeLetters", "9", "a", -1}),
    testsupport::caseName);

struct LikeCase {
    const char *name;
    const char *text;
    const char *pattern;
    bool matches;
};

class JetTextLike : public ::testing::TestWithParam<LikeCase> {};

// The pattern must cover the whole text, so "b" does not match "abc".
TEST_P(JetTextLike, MatchesJetWildcards)
{
    EXPECT_EQ(JetText::like(QString::fromUtf8(GetParam().text), QString::fromUtf8(GetParam().pattern)),
              GetParam().matches);
}

// A star may stand for nothing, as in "Ali*" on "Ali", while ? takes exactly one character and #
// one digit. Brackets make a wildcard literal: "5[*]3" matches "5*3". In "*X*c" on "aXbXc", the
// second star can stretch over "bX" to reach the c.
INSTANTIATE_TEST_SUITE_P(
    Cases, JetTextLike,
    ::testing::Values(LikeCase{"StarAnyRun", "Güneş", "G*ş", true}, LikeCase{"StarEmptyRun", "Ali", "Ali*", true},
                      LikeCase{"PercentToo", "Ali", "A%", true}, LikeCase{"QuestionOne", "Ali", "A?i", true},
                      LikeCase{"QuestionNotTwo", "Alli", "A?i", false}, LikeCase{"HashDigit", "Kapı 3", "Kapı #", true},
                      LikeCase{"HashNotLetter", "Kapı A", "Kapı #", false},
                      LikeCase{"CaseFolded", "ŞÜKRÜ", "şü*", true}, LikeCase{"List", "b", "[abc]", true},
                      LikeCase{"NegatedList", "b", "[!abc]", false}, LikeCase{"Range", "k", "[a-m]", true},
                      LikeCase{"LiteralStar", "5*3", "5[*]3", true}, LikeCase{"Backtracks", "aXbXc", "*X*c", true},
                      LikeCase{"WholeText", "abc", "b", false}, LikeCase{"TrailingBlanks", "abc  ", "abc", true}),
    testsupport::caseName);

struct DateCase {
    const char *name;
    const char *text;
    QDateTime expected;
};

class JetDateParse : public ::testing::TestWithParam<DateCase> {};

// Text that cannot be read must give an invalid QDateTime, which the failing rows expect as
// QDateTime().
TEST_P(JetDateParse, ReadsTheFormsOfPeopleAndStatements)
{
    EXPECT_EQ(JetDate::parse(QString::fromUtf8(GetParam().text)), GetParam().expected);
}

QDateTime dt(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, mi, s));
}

// With dots or slashes the day comes first, so "05/03/2024" is 5 March. A time alone lands on
// 1899-12-30, and a date alone gets midnight. Impossible days are refused, not rolled over:
// "31.02.2024" does not become 2 March.
INSTANTIATE_TEST_SUITE_P(
    Cases, JetDateParse,
    ::testing::Values(DateCase{"Iso", "2024-03-15 08:05:09", dt(2024, 3, 15, 8, 5, 9)},
                      DateCase{"IsoDateOnly", "2024-03-15", dt(2024, 3, 15)},
                      DateCase{"DottedDayFirst", "15.03.2024 23:59:59", dt(2024, 3, 15, 23, 59, 59)},
                      DateCase{"SlashedDayFirst", "05/03/2024", dt(2024, 3, 5)},
                      DateCase{"ShortTime", "5.3.2024 8:05", dt(2024, 3, 5, 8, 5)},
                      DateCase{"TimeAloneOnDayZero", "08:00:00", dt(1899, 12, 30, 8)},
                      DateCase{"NoSuchDay", "31.02.2024", QDateTime()},
                      DateCase{"NoSuchHour", "25:00", QDateTime()},
                      DateCase{"Words", "yarın", QDateTime()}, DateCase{"Empty", "  ", QDateTime()},
                      DateCase{"MixedSeparators", "15.03/2024", QDateTime()}),
    testsupport::caseName);

TEST(JetDateStorage, RoundTripsThroughIsoText)
{
    const QDateTime moment = dt(2024, 12, 31, 23, 59, 58);
    EXPECT_EQ(JetDate::toStorage(moment), QStringLiteral("2024-12-31 23:59:58"));
    EXPECT_EQ(JetDate::fromStorage(JetDate::toStorage(moment)), moment);
    EXPECT_EQ(JetDate::toStorage(QTime(8, 0)), QStringLiteral("1899-12-30 08:00:00"));
    // Storage text needs both parts; parse is looser and accepts a date alone.
    EXPECT_FALSE(JetDate::fromStorage(QStringLiteral("2024-12-31")).isValid());
}

// A date and a time written by position give the text a date-time gives, for any digits.
TEST(JetDateStorage, DateAndTimeWrittenByPosition)
{
    // The moments include a three-digit year, a leap day and single-digit parts, where padding
    // with zeros could go wrong.
    for (const QDateTime &moment : {dt(2000, 1, 1, 0, 0, 0), dt(2099, 12, 31, 23, 59, 59),
                                    dt(1899, 12, 30, 8, 5, 9), dt(2024, 2, 29, 12, 0, 1),
                                    dt(999, 7, 4, 1, 2, 3)})
        EXPECT_EQ(JetDate::toStorage(moment.date(), moment.time()), JetDate::toStorage(moment))
            << qPrintable(moment.toString(Qt::ISODate));
    EXPECT_EQ(JetDate::toStorage(QDate(2024, 3, 4)), QStringLiteral("2024-03-04 00:00:00"));
    QDate date;
    QTime time;
    // In many European zones clocks skip this half hour on that date. Separate QDate and QTime
    // values have no time zone, so it must come back unchanged.
    ASSERT_TRUE(JetDate::fromStorage(QStringLiteral("2024-03-31 02:30:00"), date, time));
    EXPECT_EQ(date, QDate(2024, 3, 31));
    EXPECT_EQ(time, QTime(2, 30));
    EXPECT_FALSE(JetDate::fromStorage(QStringLiteral("2024-02-30 02:30:00"), date, time));
}

} // namespace
