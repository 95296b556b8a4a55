// Makes a database file from Jet SQL files (one statement a line) and TSV files (a header
// line of column names, the table named by the file). The file is built beside its target and
// renamed over it, so a failed build never leaves half a database.
#include "platform/db/Connection.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

using platform::db::Connection;

namespace {

int fail(const QString &text)
{
    std::fprintf(stderr, "mkdb: %s\n", qPrintable(text));
    return 1;
}

QStringList readLines(const QString &path, bool *ok)
{
    QFile f(path);
    *ok = f.open(QIODevice::ReadOnly | QIODevice::Text);
    QStringList lines;
    if (!*ok)
        return lines;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd())
        lines << in.readLine();
    return lines;
}

bool runSql(Connection &db, const QString &path, QString *error)
{
    bool ok = false;
    const QStringList lines = readLines(path, &ok);
    if (!ok) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    int lineNo = 0;
    for (QString line : lines) {
        ++lineNo;
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--")))
            continue;
        if (line.endsWith(QLatin1Char(';')))
            line.chop(1);
        if (db.execute(line) < 0) {
            *error = QStringLiteral("%1:%2: %3 (%4)")
                         .arg(path)
                         .arg(lineNo)
                         .arg(db.errorText())
                         .arg(db.errorNumber());
            return false;
        }
    }
    return true;
}

bool loadTsv(Connection &db, const QString &path, QString *error)
{
    bool ok = false;
    const QStringList lines = readLines(path, &ok);
    if (!ok || lines.isEmpty()) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    const QString table = QFileInfo(path).completeBaseName();
    const QStringList columns = lines.first().split(QLatin1Char('\t'));
    QStringList names, marks;
    for (const QString &c : columns) {
        names << QLatin1Char('[') + c.trimmed() + QLatin1Char(']');
        marks << QStringLiteral("?");
    }
    const QString sql = QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                            .arg(table, names.join(QStringLiteral(", ")),
                                 marks.join(QStringLiteral(", ")));
    for (int i = 1; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        const QStringList cells = lines[i].split(QLatin1Char('\t'));
        if (cells.size() != columns.size()) {
            *error = QStringLiteral("%1:%2: %3 cells, %4 expected")
                         .arg(path)
                         .arg(i + 1)
                         .arg(cells.size())
                         .arg(columns.size());
            return false;
        }
        QVariantList values;
        for (const QString &cell : cells)
            values << (cell.isEmpty() ? QVariant() : QVariant(cell));
        if (db.execute(sql, values) < 0) {
            *error = QStringLiteral("%1:%2: %3").arg(path).arg(i + 1).arg(db.errorText());
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return fail(QStringLiteral("usage: mkdb <database> <file.sql|Table.tsv>..."));

    const QString target = args.first();
    const QString building = target + QStringLiteral(".new");
    QFile::remove(building);
    QString error;
    {
        Connection db;
        if (!db.create(building))
            return fail(QStringLiteral("cannot create %1: %2").arg(building, db.errorText()));
        for (const QString &file : args.mid(1)) {
            const bool ok = file.endsWith(QLatin1String(".tsv")) ? loadTsv(db, file, &error)
                                                                 : runSql(db, file, &error);
            if (!ok)
                break;
        }
        db.close();
    }
    if (!error.isEmpty()) {
        QFile::remove(building);
        return fail(error);
    }
    QFile::setPermissions(building, QFile::ReadOwner | QFile::WriteOwner);
    QFile::remove(target);
    if (!QFile::rename(building, target))
        return fail(QStringLiteral("cannot rename %1").arg(building));
    return 0;
}
