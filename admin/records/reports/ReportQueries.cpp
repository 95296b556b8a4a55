/*
 * Builds the SQL of three reports as a text, the values for its "?" marks and separate sort terms,
 * without running any of it. Marks are matched to values by position, so the functions here append
 * values in the order their marks stand in the text. The access report narrows the records in a
 * subquery and the people outside it, while the presence report tests users against a day's card
 * numbers. The presence report and the personnel list start from one shared select of users and
 * their lookup names.
 */
#include "admin/records/reports/ReportQueries.h"

#include "platform/db/JetDate.h"
#include "suite/MainData.h"

using platform::db::JetDate;

namespace ReportQueries {

namespace {

// The users' columns with their lookup names; the presence report and the personnel list
// share them. Every column carries its name as an alias, so that a sort by a name that
// several joined tables have ("Adi") takes the column shown.
QString usersSelect()
{
    // The joins are nested in brackets because Jet takes several joins only in pairs. They are
    // left joins, so a user whose group or department number has no match is still listed, with an
    // empty name. The text ends in a blank, so a WHERE can follow directly.
    return QStringLiteral(
               "SELECT Users.ID AS ID, Users.[Kart ID] AS [Kart ID], Users.Adi AS Adi, "
               "Users.Soyadi AS Soyadi, Groups.[Grup Adi] AS [Grup Adi], Sirketler.Adi AS Sirket, "
               "Bolumler.Adi AS Bolum, Departmanlar.Adi AS Departman, KartTipleri.Adi AS [Kart Tipi] "
               "FROM ((((Users LEFT JOIN Departmanlar ON Users.[Departman No] = "
               "Departmanlar.[Departman No]) "
               "LEFT JOIN Bolumler ON Users.[Bolum No] = Bolumler.[Bolum No]) "
               "LEFT JOIN KartTipleri ON Users.[Kart Tipi No] = KartTipleri.[Kart Tipi No]) "
               "LEFT JOIN ")
           + MainData::groupsOncePerNumber()
           + QStringLiteral(" ON Users.[Grup No] = Groups.[Grup No]) "
                            "LEFT JOIN Sirketler ON Users.[Sirket No] = Sirketler.[Sirket No] ");
}

// Appends "WHERE" before the first clause and "AND" before every later one.
class Clauses {
public:
    // Writes straight into the caller's text and values, so both must outlive this object. The
    // text must not hold a WHERE of its own yet, since the first clause adds one.
    Clauses(QString &text, QVariantList &params) : m_text(text), m_params(params) {}
    explicit Clauses(ReportStatement &statement) : Clauses(statement.select, statement.params) {}

    // Two calls with "a = ?" and "b = ?" give " WHERE a = ? AND b = ?". The condition must hold as
    // many marks as there are values, or the later values shift to the wrong marks.
    void add(const QString &condition, const QVariantList &values)
    {
        m_text += (m_written ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + condition;
        m_params += values;
        m_written = true;
    }
    void key(const QString &column, const std::optional<QVariant> &value)
    {
        // An absent key adds no clause. A key that is present but null still adds "= ?", and a
        // comparison with null is never true in SQL, so no row passes.
        if (value)
            add(column + QStringLiteral(" = ?"), QVariantList{*value});
    }

private:
    QString &m_text;
    QVariantList &m_params;
    bool m_written = false;
};

} // namespace

// The hours bound the whole span and not each day in it: 1 to 3 March with 08:15 and 18:00 runs
// from 1 March 08:15:00 to 3 March 18:00:00, nights included. With one date and no hours, 1 March
// runs from 00:00:00 to 23:59:59.
DateRange accessDateRange(const QDate &startDate, const QDate &endDate, const QTime &startHour,
                          const QTime &endHour, bool twoDates, bool twoHours)
{
    const QDate lastDay = twoDates ? endDate : startDate;
    const QTime from = twoHours ? startHour : QTime(0, 0, 0);
    const QTime to = twoHours ? endHour : QTime(23, 59, 59);
    // The pickers count whole seconds.
    auto second = [](const QTime &t) { return QTime(t.hour(), t.minute(), t.second()); };
    return {QDateTime(startDate, second(from)), QDateTime(lastDay, second(to))};
}

DateRange wholeDay(const QDate &day)
{
    return {QDateTime(day, QTime(0, 0, 0)), QDateTime(day, QTime(23, 59, 59))};
}

ReportStatement accessReport(const AccessFilter &filter)
{
    // The records are made distinct before the joins: a record's person and lookup names follow
    // from its ID by unique keys, so the rows are those of DISTINCT over all twelve columns, and
    // no name is compared. The last stored of equal records orders records of the same second,
    // later ones first.
    QString records = QStringLiteral(
        "SELECT ID, [Kart ID], [Cihaz ID], [Gecis Tipi], Tarih, MAX([Kayit No]) AS [Kayit No] "
        "FROM AccessDatas");
    QVariantList recordParams;
    // These filters use columns of the records alone, so they go inside the subquery and cut the
    // rows before the grouping and the joins.
    Clauses own(records, recordParams);
    own.key(QStringLiteral("AccessDatas.[ID]"), filter.person);
    if (filter.device)
        own.add(QStringLiteral("AccessDatas.[Cihaz ID] = ?"), QVariantList{*filter.device});
    if (filter.dates)
        own.add(QStringLiteral("AccessDatas.Tarih >= ? AND AccessDatas.Tarih <= ?"),
                QVariantList{JetDate::toStorage(filter.dates->start), JetDate::toStorage(filter.dates->end)});
    if (filter.passType)
        own.add(QStringLiteral("AccessDatas.[Gecis Tipi] = ?"), QVariantList{int(*filter.passType)});
    // The grouping has to follow the last filter, since the clauses above are appended to the end
    // of this text.
    records += QStringLiteral(" GROUP BY ID, [Kart ID], [Cihaz ID], [Gecis Tipi], Tarih");

    ReportStatement s;
    s.select = QStringLiteral(
                "SELECT AccessDatas.ID AS ID, AccessDatas.[Kart ID] AS [Kart ID], "
                "Users.Adi AS Adi, Users.Soyadi AS Soyadi, Groups.[Grup Adi] AS [Grup Adi], "
                "Sirketler.Adi AS Sirket, Bolumler.Adi AS Bolum, Departmanlar.Adi AS Departman, "
                "KartTipleri.Adi AS [Kart Tipi], AccessDatas.[Cihaz ID] AS [Cihaz ID], "
                "AccessDatas.[Gecis Tipi] AS [Gecis Tipi], AccessDatas.Tarih AS Tarih "
                "FROM ((((((")
            + records
            + QStringLiteral(") AS AccessDatas LEFT JOIN Users ON AccessDatas.ID = Users.ID) "
                             "LEFT JOIN Sirketler ON Users.[Sirket No] = Sirketler.[Sirket No]) "
                             "LEFT JOIN Bolumler ON Users.[Bolum No] = Bolumler.[Bolum No]) "
                             "LEFT JOIN Departmanlar ON Users.[Departman No] = Departmanlar.[Departman No]) "
                             "LEFT JOIN ")
            + MainData::groupsOncePerNumber()
            + QStringLiteral(" ON Users.[Grup No] = Groups.[Grup No]) "
                             "LEFT JOIN KartTipleri ON Users.[Kart Tipi No] = KartTipleri.[Kart Tipi No]");
    // The subquery stands before the outer WHERE in the text, so its values come first in the
    // list.
    s.params = recordParams;
    // A second object, because the outer select needs a WHERE of its own. A filter on a Users
    // column also drops records whose ID has no user, as the left join leaves that column null.
    Clauses where(s);
    where.key(QStringLiteral("Users.[Grup No]"), filter.group);
    where.key(QStringLiteral("Users.[Sirket No]"), filter.company);
    where.key(QStringLiteral("Users.[Bolum No]"), filter.section);
    where.key(QStringLiteral("Users.[Departman No]"), filter.department);
    where.key(QStringLiteral("Users.[Kart Tipi No]"), filter.cardType);
    // The outer select is not DISTINCT, so it can be sorted by the record number although that is
    // not among its columns.
    s.order = QStringLiteral("AccessDatas.Tarih DESC, AccessDatas.[Kayit No] DESC");
    return s;
}

ReportStatement presenceReport(const PresenceFilter &filter)
{
    ReportStatement s;
    const DateRange day = wholeDay(filter.day);
    // On a day with no records the subquery is empty: "<> ALL" then holds for every user and "IN"
    // for none, so everyone did not come and nobody came.
    s.select = usersSelect()
            + (filter.presence == Presence::DidNotCome ? QStringLiteral("WHERE Users.[Kart ID] <> ALL ")
                                                       : QStringLiteral("WHERE Users.[Kart ID] IN "))
            + QStringLiteral("(SELECT DISTINCT AccessDatas.[Kart ID] FROM AccessDatas "
                             "WHERE AccessDatas.Tarih >= ? AND AccessDatas.Tarih <= ?)");
    s.params = {JetDate::toStorage(day.start), JetDate::toStorage(day.end)};
    // The text already has its WHERE with the day's test, so each later filter is joined with AND.
    // The day's two values are in the list first, as their marks stand first.
    auto narrow = [&s](const QString &column, const std::optional<QVariant> &key) {
        if (key) {
            s.select += QStringLiteral(" AND ") + column + QStringLiteral(" = ?");
            s.params.append(*key);
        }
    };
    narrow(QStringLiteral("Users.[Grup No]"), filter.group);
    narrow(QStringLiteral("Users.[Sirket No]"), filter.company);
    narrow(QStringLiteral("Users.[Departman No]"), filter.department);
    narrow(QStringLiteral("Users.[Bolum No]"), filter.section);
    narrow(QStringLiteral("Users.[Kart Tipi No]"), filter.cardType);
    return s;
}

ReportStatement personnelList()
{
    ReportStatement s;
    s.select = usersSelect().trimmed();
    s.order = QStringLiteral("Users.ID");
    return s;
}

} // namespace ReportQueries
