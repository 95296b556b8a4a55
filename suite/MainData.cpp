/*
 * Supplies the SQL text for the lists of users and access records, and the path of the database
 * file; it runs no statement itself. Both views join the same groups subquery, which keeps the row
 * with the lowest Kayit No for each group number. If rows 5 and 9 both carry number 3, row 5 gives
 * the group name.
 */
#include "suite/MainData.h"

#include <QDir>

namespace {
// Groups does not hold its group numbers unique: the views join the first row of each number,
// so that a user (or record) is listed once even when two groups share a number.
const QString kGroupsOncePerNumber = QStringLiteral(
    "(SELECT [Grup No], [Grup Adi] FROM Groups WHERE [Kayit No] IN "
    "(SELECT MIN([Kayit No]) FROM Groups GROUP BY [Grup No])) AS Groups");
} // namespace

QString MainData::usersViewSql()
{
    // The left joins keep a user whose group, company or other number matches no row; that column
    // is then Null. The subquery is given the alias Groups, so its columns are named as those of
    // the table would be.
    return QStringLiteral(
               "SELECT Users.ID, Users.[Kart ID], Users.Adi, Users.Soyadi, Groups.[Grup Adi], "
               "Sirketler.Adi AS Sirket, Bolumler.Adi AS Bolum, Departmanlar.Adi AS Departman, "
               "KartTipleri.Adi AS [Kart Tipi] FROM ((((Users LEFT JOIN Departmanlar ON "
               "Users.[Departman No] = Departmanlar.[Departman No]) LEFT JOIN Bolumler ON "
               "Users.[Bolum No] = Bolumler.[Bolum No]) LEFT JOIN KartTipleri ON Users.[Kart "
               "Tipi No] = KartTipleri.[Kart Tipi No]) LEFT JOIN Sirketler ON Users.[Sirket No] "
               "= Sirketler.[Sirket No]) LEFT JOIN ")
           + kGroupsOncePerNumber
           + QStringLiteral(" ON Users.[Grup No] = Groups.[Grup No] ORDER BY Users.ID");
}

QString MainData::accessDatasViewSql()
{
    // Users is joined first because the later joins go by its columns. A record whose ID has no
    // user is still listed, with Null in the columns from the other tables. The newest records
    // come first.
    return QStringLiteral(
               "SELECT AccessDatas.ID, AccessDatas.[Kart ID], Users.Adi, Users.Soyadi, "
               "Groups.[Grup Adi], Sirketler.Adi AS Sirket, Bolumler.Adi AS Bolum, "
               "Departmanlar.Adi AS Departman, KartTipleri.Adi AS [Kart Tipi], "
               "AccessDatas.[Cihaz ID], AccessDatas.[Gecis Tipi], AccessDatas.Tarih FROM "
               "(((((AccessDatas LEFT JOIN Users ON AccessDatas.ID = Users.ID) LEFT JOIN "
               "Sirketler ON Users.[Sirket No] = Sirketler.[Sirket No]) LEFT JOIN Bolumler ON "
               "Users.[Bolum No] = Bolumler.[Bolum No]) LEFT JOIN ")
           + kGroupsOncePerNumber
           + QStringLiteral(
               " ON Users.[Grup No] = Groups.[Grup No]) LEFT JOIN Departmanlar ON "
               "Users.[Departman No] = Departmanlar.[Departman No]) LEFT JOIN KartTipleri ON "
               "Users.[Kart Tipi No] = KartTipleri.[Kart Tipi No] ORDER BY AccessDatas.Tarih "
               "DESC;");
}

QString MainData::groupsOncePerNumber()
{
    return kGroupsOncePerNumber;
}

MainData::MainData(const QString &programFolder) : m_programFolder(programFolder) {}

QString MainData::databasePath() const
{
    return QDir(m_programFolder).filePath(fileName());
}
