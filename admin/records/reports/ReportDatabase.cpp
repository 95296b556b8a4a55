#include "admin/records/reports/ReportDatabase.h"

#include "suite/MainData.h"
#include "suite/NumericText.h"

#include <QDir>

using platform::db::Connection;

ReportQuery::ReportQuery(Connection &connection, const ReportStatement &statement,
                         const QString &sortColumn)
    : m_query(connection, statement.isEmpty() ? QString() : statement.sqlSortedBy(sortColumn)),
      m_params(statement.params),
      m_columns(statement.columns)
{
}

ReportConnectionChoice ReportConnectionChoice::choose(Connection &mainConnection, const QString &mainPath,
                                                     bool backupChosen, const QString &backupPath)
{
    ReportConnectionChoice source;
    source.m_connection = &mainConnection;
    source.m_path = mainPath;
    const QString path = NumericText::trimBlanks(backupPath);
    if (!backupChosen || path.isEmpty())
        return source;
    auto backup = std::make_shared<Connection>();
    if (backup->openReadOnly(path)) {
        source.m_backup = backup;
        source.m_connection = backup.get();
        source.m_path = path;
    } else {
        source.m_backupFailed = true;
    }
    return source;
}

ReportDataEnvironment::ReportDataEnvironment(const QString &programFolder)
    : m_path(QDir(programFolder).filePath(MainData::fileName()))
{
}

bool ReportDataEnvironment::pointAt(const QString &path)
{
    ConVERO.close();
    m_path = path;
    return ConVERO.openReadOnly(path);
}

bool ReportDataEnvironment::run(std::unique_ptr<ReportQuery> &rows, const ReportStatement &statement,
                                const QString &sortColumn)
{
    rows.reset();
    if (statement.isEmpty())
        return false;
    if (ConVERO.state() == 0 && !ConVERO.openReadOnly(m_path))
        return false;
    rows = std::make_unique<ReportQuery>(ConVERO, statement, sortColumn);
    if (rows->isValid())
        return true;
    rows.reset();
    return false;
}

bool ReportDataEnvironment::repGenel(const ReportStatement &statement, const QString &sortColumn)
{
    return run(rsrepGenel, statement, sortColumn);
}

bool ReportDataEnvironment::repPersonel(const ReportStatement &statement, const QString &sortColumn)
{
    return run(rsrepPersonel, statement, sortColumn);
}
