/*
 * Implements the fixture: each test gets a fresh database file, fills it through run and reads it
 * back through column and count.
 */
#include "tests/platform/db/DbFixture.h"

namespace dbtest {

QDateTime at(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

// Pads on the right and never cuts: width 5 turns "abc" into "abc" plus two blanks, while longer
// text comes back whole.
QString padded(const QString &text, int width)
{
    return text.leftJustified(width, QLatin1Char(' '));
}

void DbTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    ASSERT_TRUE(db.create(path())) << qPrintable(db.errorText());
}

void DbTest::run(const QString &sql, const QVariantList &params)
{
    // A negative result means failure. ASSERT leaves only this helper, so the calling test carries
    // on after it.
    ASSERT_GE(db.execute(sql, params), 0) << qPrintable(sql) << ": " << qPrintable(db.errorText());
}

void DbTest::run(const QStringList &statements)
{
    for (const QString &sql : statements)
        run(sql);
}

QVariantList DbTest::column(const QString &sql, const QString &field)
{
    platform::db::Recordset rs;
    QVariantList values;
    EXPECT_TRUE(rs.open(db, sql)) << qPrintable(rs.errorText());
    bool moved = true;
    // Both the end and a failed move can stop the loop, so the last move's result is checked
    // afterwards.
    for (; !rs.eof(); moved = rs.moveNext())
        values << rs.value(field);
    EXPECT_TRUE(moved) << qPrintable(rs.errorText());
    return values;
}

qint64 count(platform::db::Connection &db, const QString &table)
{
    platform::db::Recordset rs;
    if (!rs.open(db, QStringLiteral("SELECT COUNT(*) AS n FROM [%1]").arg(table)))
        return -1;
    return rs.value(0).toLongLong();
}

qint64 DbTest::count(const QString &table)
{
    return dbtest::count(db, table);
}

} // namespace dbtest
