// A date column holding text that is not in the stored form ("yyyy-MM-dd HH:mm:ss"), written by
// another program or by hand, is never read as a date: the recordset gives the text as it is,
// a grid shows that text, and a find by date does not land on it.

#include "platform/db/Connection.h"
#include "platform/db/JetDate.h"
#include "platform/db/Recordset.h"
#include "platform/grid/RecordsetModel.h"
#include "tests/support/CaseName.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace platform;
using db::JetDate;
using db::Recordset;

namespace {

struct StoredText {
    const char *name;
    const char *text;
};

using testsupport::PrintTo;

class StoredDates : public ::testing::TestWithParam<StoredText> {};

TEST_P(StoredDates, AreReadAsTheirTextNeverAsADate)
{
    const QString text = QString::fromUtf8(GetParam().text);
    QDate date;
    QTime time;
    EXPECT_FALSE(JetDate::fromStorage(text, date, time));
    EXPECT_FALSE(JetDate::fromStorage(text).isValid());

    // A table written by another program, without this layer's checks: the text stored as it
    // is, beside the same moment in the stored form.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("test.mdb"));
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
    const QByteArray sql = "CREATE TABLE AccessDatas (ID INTEGER, Tarih DATETIME);"
                           "INSERT INTO AccessDatas VALUES (1, '" + text.toUtf8() + "');"
                           "INSERT INTO AccessDatas VALUES (2, '2026-03-01 10:00:00');";
    EXPECT_EQ(sqlite3_exec(other, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    db::Connection db;
    ASSERT_TRUE(db.open(path));
    Recordset rs;
    ASSERT_TRUE(rs.open(db, QStringLiteral("Select * From AccessDatas Order By ID")));
    const QVariant read = rs.value(QStringLiteral("Tarih"));
    EXPECT_EQ(read.typeId(), QMetaType::QString);
    EXPECT_EQ(read.toString(), text);

    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    grid::RecordsetModel model;
    model.setRecordset(&rs);
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), text) << "the grid shows the text as stored";
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("01.03.2026 10:00:00"));
    QLocale::setDefault(before);

    ASSERT_TRUE(rs.find(QStringLiteral("[Tarih] = #2026-03-01 10:00:00#"), Recordset::FindStart::FirstRow));
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.value(QStringLiteral("ID")).toInt(), 2);
}

const StoredText kTexts[] = {
    {"Slashes", "2026/03/01 10:00:00"},
    {"IsoT", "2026-03-01T10:00:00"},
    {"Dots", "2026.03.01 10:00:00"},
    {"DottedTime", "2026-03-01 10.00.00"},
    {"DayFirstDashes", "01-03-2026 10:00:00"},
    {"Underscore", "2026-03-01_10:00:00"},
    {"ZoneMark", "2026-03-01 10:00:00Z"},
    {"NoSeconds", "2026-03-01 10:00"},
    {"ArabicDigits", "٢٠٢٦-٠٣-٠١ ١٠:٠٠:٠٠"},
};

INSTANTIATE_TEST_SUITE_P(Texts, StoredDates, ::testing::ValuesIn(kTexts), testsupport::caseName);

} // namespace
