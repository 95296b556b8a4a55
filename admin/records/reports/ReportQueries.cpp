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
    explicit Clauses(ReportStatement &statement) : m_statement(statement) {}

    void add(const QString &condition, const QVariantList &values)
    {
        m_statement.select += (m_written ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + condition;
        m_statement.params += values;
        m_written = true;
    }
    void key(const QString &column, const std::optional<QVariant> &value)
    {
        if (value)
            add(column + QStringLiteral(" = ?"), QVariantList{*value});
    }

private:
    ReportStatement &m_statement;
    bool m_written = false;
};

} // namespace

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

namespace {
// The columns of the presence report and the personnel list, in order.
const QStringList UsersColumns = {
    QStringLiteral("ID"),     QStringLiteral("Kart ID"), QStringLiteral("Adi"),
    QStringLiteral("Soyadi"), QStringLiteral("Grup Adi"), QStringLiteral("Sirket"),
    QStringLiteral("Bolum"),  QStringLiteral("Departman"), QStringLiteral("Kart Tipi")};
} // namespace

ReportStatement accessReport(const AccessFilter &filter)
{
    ReportStatement s;
    s.columns = UsersColumns + QStringList{QStringLiteral("Cihaz ID"), QStringLiteral("Gecis Tipi"),
                                           QStringLiteral("Tarih")};
    s.select = QStringLiteral(
                "SELECT DISTINCT AccessDatas.ID AS ID, AccessDatas.[Kart ID] AS [Kart ID], "
                "Users.Adi AS Adi, Users.Soyadi AS Soyadi, Groups.[Grup Adi] AS [Grup Adi], "
                "Sirketler.Adi AS Sirket, Bolumler.Adi AS Bolum, Departmanlar.Adi AS Departman, "
                "KartTipleri.Adi AS [Kart Tipi], AccessDatas.[Cihaz ID] AS [Cihaz ID], "
                "AccessDatas.[Gecis Tipi] AS [Gecis Tipi], AccessDatas.Tarih AS Tarih "
                "FROM (((((AccessDatas LEFT JOIN Users ON AccessDatas.ID = Users.ID) "
                "LEFT JOIN Sirketler ON Users.[Sirket No] = Sirketler.[Sirket No]) "
                "LEFT JOIN Bolumler ON Users.[Bolum No] = Bolumler.[Bolum No]) "
                "LEFT JOIN Departmanlar ON Users.[Departman No] = Departmanlar.[Departman No]) "
                "LEFT JOIN ")
            + MainData::groupsOncePerNumber()
            + QStringLiteral(" ON Users.[Grup No] = Groups.[Grup No]) "
                             "LEFT JOIN KartTipleri ON Users.[Kart Tipi No] = KartTipleri.[Kart Tipi No]");
    Clauses where(s);
    where.key(QStringLiteral("AccessDatas.[ID]"), filter.person);
    where.key(QStringLiteral("Users.[Grup No]"), filter.group);
    where.key(QStringLiteral("Users.[Sirket No]"), filter.company);
    where.key(QStringLiteral("Users.[Bolum No]"), filter.section);
    where.key(QStringLiteral("Users.[Departman No]"), filter.department);
    where.key(QStringLiteral("Users.[Kart Tipi No]"), filter.cardType);
    if (filter.device)
        where.add(QStringLiteral("AccessDatas.[Cihaz ID] = ?"), QVariantList{*filter.device});
    if (filter.dates)
        where.add(QStringLiteral("AccessDatas.Tarih >= ? AND AccessDatas.Tarih <= ?"),
                  QVariantList{JetDate::toStorage(filter.dates->start), JetDate::toStorage(filter.dates->end)});
    if (filter.passType)
        where.add(QStringLiteral("AccessDatas.[Gecis Tipi] = ?"), QVariantList{int(*filter.passType)});
    s.order = QStringLiteral("AccessDatas.Tarih DESC");
    return s;
}

ReportStatement presenceReport(const PresenceFilter &filter)
{
    ReportStatement s;
    const DateRange day = wholeDay(filter.day);
    s.columns = UsersColumns;
    s.select = usersSelect()
            + (filter.presence == Presence::DidNotCome ? QStringLiteral("WHERE Users.[Kart ID] <> ALL ")
                                                       : QStringLiteral("WHERE Users.[Kart ID] IN "))
            + QStringLiteral("(SELECT DISTINCT AccessDatas.[Kart ID] FROM AccessDatas "
                             "WHERE AccessDatas.Tarih >= ? AND AccessDatas.Tarih <= ?)");
    s.params = {JetDate::toStorage(day.start), JetDate::toStorage(day.end)};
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
    s.columns = UsersColumns;
    s.select = usersSelect().trimmed();
    s.order = QStringLiteral("Users.ID");
    return s;
}

} // namespace ReportQueries
