// Makes a database file from Jet SQL files (one statement a line) and TSV files (a header
// line of column names, the table named by the file name up to its first dot). The files are
// taken in the order given:
//   Table.tsv               adds its rows;
//   Table.untranslated.tsv  removes the rows whose key columns match (all of its columns);
//   Table.<other>.tsv       fills the further columns of the rows whose key columns match (the
//                           header's columns up to Turkce); a line matching no row is reported.
// The file is built beside its target and renamed over it, so a failed build never leaves
// half a database.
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

struct TsvFile {
    QString table;
    QString part; // the name between the table and ".tsv", empty for plain rows
    QStringList columns;
    QList<QPair<int, QStringList>> rows; // line number and cells
};

bool readTsv(const QString &path, TsvFile *tsv, QString *error)
{
    bool ok = false;
    const QStringList lines = readLines(path, &ok);
    if (!ok || lines.isEmpty()) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    const QString name = QFileInfo(path).fileName();
    tsv->table = name.section(QLatin1Char('.'), 0, 0);
    tsv->part = name.section(QLatin1Char('.'), 1, -2);
    for (const QString &c : lines.first().split(QLatin1Char('\t')))
        tsv->columns << c.trimmed();
    for (int i = 1; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        const QStringList cells = lines[i].split(QLatin1Char('\t'));
        if (cells.size() != tsv->columns.size()) {
            *error = QStringLiteral("%1:%2: %3 cells, %4 expected")
                         .arg(path)
                         .arg(i + 1)
                         .arg(cells.size())
                         .arg(tsv->columns.size());
            return false;
        }
        tsv->rows.append({i + 1, cells});
    }
    return true;
}

bool loadTsv(Connection &db, const QString &path, QString *error)
{
    TsvFile tsv;
    if (!readTsv(path, &tsv, error))
        return false;
    enum class Mode { Add, Remove, Fill };
    const Mode mode = tsv.part.isEmpty()                          ? Mode::Add
                      : tsv.part == QLatin1String("untranslated") ? Mode::Remove
                                                                  : Mode::Fill;
    // The key columns: all of them for a removal, the ones up to Turkce for a fill.
    const int keyCount = mode == Mode::Fill
                             ? int(tsv.columns.indexOf(QStringLiteral("Turkce"))) + 1
                             : int(tsv.columns.size());
    if (mode == Mode::Fill && (keyCount == 0 || keyCount == tsv.columns.size())) {
        *error = QStringLiteral("%1: the header needs Turkce and a column after it").arg(path);
        return false;
    }
    QStringList names, marks, match, assign;
    for (int c = 0; c < tsv.columns.size(); ++c) {
        const QString name = QLatin1Char('[') + tsv.columns[c] + QLatin1Char(']');
        names << name;
        marks << QStringLiteral("?");
        (c < keyCount ? match : assign) << name + QStringLiteral(" = ?");
    }
    const QString where = QStringLiteral(" WHERE ") + match.join(QStringLiteral(" AND "));
    QString sql;
    switch (mode) {
    case Mode::Add:
        sql = QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                  .arg(tsv.table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        break;
    case Mode::Remove:
        sql = QStringLiteral("DELETE FROM [%1]").arg(tsv.table) + where;
        break;
    case Mode::Fill:
        sql = QStringLiteral("UPDATE [%1] SET %2").arg(tsv.table, assign.join(QStringLiteral(", ")))
              + where;
        break;
    }

    for (const auto &[lineNo, cells] : tsv.rows) {
        // An UPDATE binds the filled values first, then the key.
        const QStringList ordered =
            mode == Mode::Fill ? cells.mid(keyCount) + cells.mid(0, keyCount) : cells;
        QVariantList values;
        for (const QString &cell : ordered)
            values << (cell.isEmpty() ? QVariant() : QVariant(cell));
        const long long changed = db.execute(sql, values);
        if (changed < 0) {
            *error = QStringLiteral("%1:%2: %3").arg(path).arg(lineNo).arg(db.errorText());
            return false;
        }
        // A line whose row has gone is left out; the tests find the row it leaves empty.
        if (changed == 0 && mode == Mode::Fill)
            std::fprintf(stderr, "mkdb: %s:%d: no %s row has this key, line left out\n",
                         qPrintable(path), lineNo, qPrintable(tsv.table));
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return fail(QStringLiteral("usage: mkdb <database> <file.sql|Table[.part].tsv>..."));

    const QString target = args.first();
    const QString building = target + QStringLiteral(".new");
    QFile::remove(building);
    QString error;
    {
        Connection db;
        if (!db.create(building))
            return fail(QStringLiteral("cannot create %1: %2").arg(building, db.errorText()));
        // One transaction for the whole file: a statement each would wait for the disk.
        if (!db.beginTrans())
            error = QStringLiteral("cannot start a transaction: %1").arg(db.errorText());
        for (const QString &file : args.mid(1)) {
            if (!error.isEmpty())
                break;
            file.endsWith(QLatin1String(".tsv")) ? loadTsv(db, file, &error)
                                                 : runSql(db, file, &error);
        }
        if (error.isEmpty() && !db.commitTrans())
            error = QStringLiteral("cannot commit: %1").arg(db.errorText());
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
