/*
 * Translates texts and finds window captions from two tables held in memory. startUp settles the
 * language index and calls open, which reads ChLS and ChPO and has HeldTable::index sort their row
 * numbers for each kind of lookup. Translate, TranslateToTurkish and GetFormText trim their keys
 * and go through lookUp, a binary search over those sorted numbers. lookUp gives no value until
 * open has set m_held, so the messages about a failed open can use Translate too and come out in
 * Turkish.
 */
#include "suite/Language.h"

#include "suite/FailureReason.h"
#include "suite/NumericText.h"
#include "suite/ProgConfig.h"
#include "platform/db/JetText.h"
#include "platform/db/Recordset.h"
#include "platform/text/PathInText.h"

#include <QDir>

#include <algorithm>
#include <numeric>
#include <tuple>


using platform::db::JetText;
using platform::db::Recordset;

namespace {
// The lookups key their texts with blanks (not tabs or line ends) cut at both ends.
using NumericText::trimBlanks;

bool isBlank(const QString &text)
{
    return trimBlanks(text).isEmpty();
}

// One hook for the whole process, shared by all Language objects and called without a lock; an
// empty function switches it off.
std::function<void(const QString &)> g_translateTrace;
} // namespace

void Language::setTranslateTrace(std::function<void(const QString &key)> trace)
{
    g_translateTrace = std::move(trace);
}

const QStringList &Language::columnNames()
{
    // The position in this list is the language index and each name is a column name in the
    // tables, so neither order nor spelling can change alone.
    static const QStringList names = {
        QStringLiteral("Turkce"),   QStringLiteral("English"),       QStringLiteral("Arabic"),
        QStringLiteral("Bosnian"),  QStringLiteral("Macedonian"),    QStringLiteral("Albanian"),
        QStringLiteral("Spanish"),  QStringLiteral("Polish"),        QStringLiteral("Romanian"),
        QStringLiteral("Russian"),  QStringLiteral("Bahasa Melayu")};
    return names;
}

Language::Language(const QString &programFolder) : m_programFolder(programFolder) {}

bool Language::startUp(ProgConfigRecord &config)
{
    ValidateLanguageIndex(config);
    // Set before open, because open checks the tables for the current language's column.
    LanguageIndex = config.LanguageIndex;
    return open();
}

bool Language::open()
{
    // Reset first, so that after a failed open lookUp finds nothing instead of answering from
    // tables read earlier.
    m_held = false;
    m_chls = HeldTable();
    m_chpo = HeldTable();
    m_unreadTables.clear();
    m_unreadReasons.clear();
    m_openReason = platform::db::Reason::None;
    if (!LangConnection.open(QDir(m_programFolder).filePath(fileName())) || LangConnection.state() != 1) {
        m_openReason = LangConnection.reason();
        return false;
    }
    // A table that cannot be read finds no row, as its lookups did; it is told, as is one
    // without the columns that the current language's lookups use.
    const QString language = currentColumn();
    // Only the current language's column is checked here. If a later setLanguageIndex picks a
    // column the table lacks, lookUp gives no value for it.
    const std::tuple<QString, HeldTable *, QStringList> tables[] = {
        {QStringLiteral("ChLS"), &m_chls, {QStringLiteral("Turkce"), language}},
        {QStringLiteral("ChPO"), &m_chpo, {QStringLiteral("FName"), QStringLiteral("OName"), language}}};
    for (const auto &[name, held, needed] : tables) {
        QString why;
        QString details;
        if (read(LangConnection, name, held, &why, &details)) {
            QStringList missing;
            for (const QString &column : needed)
                if (!held->columns.contains(column) && !missing.contains(column))
                    missing << column;
            if (missing.isEmpty())
                continue;
            why = QStringLiteral("Tabloda gerekli sütunlar yok");
            details = QStringLiteral(" (") + missing.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        m_unreadTables << name;
        m_unreadReasons << std::pair{why, details};
    }
    // Translate by the Turkish text, TranslateToTurkish by each language's, captions by window
    // and object.
    for (const QString &column : columnNames())
        m_chls.index({column});
    m_chpo.index({QStringLiteral("FName"), QStringLiteral("OName")});
    m_held = true;
    return true;
}

bool Language::read(platform::db::Connection &connection, const QString &table, HeldTable *held, QString *why,
                    QString *details)
{
    Recordset rs;
    if (!rs.open(connection, QStringLiteral("SELECT * FROM ") + table, Recordset::LockType::ReadOnly)) {
        // Said in Turkish here: the reason's wording is looked up when the message is made.
        *why = rs.errorNumber() == platform::db::Error::MissingTable
                   ? QStringLiteral("Tablo bulunamadı")
                   : ReasonText([](const QString &text) { return text; }, rs.reason());
        details->clear();
        return false;
    }
    for (int c = 0; c < rs.fieldCount(); ++c)
        held->columns << rs.fieldName(c);
    while (!rs.eof()) {
        QStringList row;
        row.reserve(held->columns.size());
        for (int c = 0; c < held->columns.size(); ++c) {
            // A Null is kept as a null QString, which index and lookUp recognise by isNull: as a
            // key it matches nothing, as a value it counts as no text.
            const QVariant value = rs.value(c);
            row << (value.isNull() ? QString() : value.toString());
        }
        held->rows << row;
        // A row that cannot be read is no end of the table.
        if (!rs.moveNext())
            return false;
    }
    return true;
}

QString Language::openFailureMessage() const
{
    // The language database could not be read: the texts are the Turkish ones.
    const QString failed = Translate(QStringLiteral("Dil seçenekleri veritabanına bağlantı sağlanamadı"));
    return failed + QStringLiteral(": ") + platform::PathInText(QDir(m_programFolder).filePath(fileName()), failed)
           + QStringLiteral(" (") + ReasonText(*this, m_openReason) + QStringLiteral("). ")
           + Translate(QStringLiteral("Program kapatılacak")) + QLatin1Char('!');
}

QString Language::unreadTablesMessage() const
{
    if (m_unreadTables.isEmpty())
        return QString();
    const QString failed = Translate(QStringLiteral("Dil seçenekleri veritabanındaki tablo okunamadı"));
    const QString file = platform::PathInText(QDir(m_programFolder).filePath(fileName()), failed);
    QStringList tables;
    // open fills both lists together, so i fits both. A ChLS table without its Polish column gives
    // an entry ending in "Tabloda gerekli sütunlar yok (Polish)"; the bracketed part is added
    // after Translate because it holds column names.
    for (qsizetype i = 0; i < m_unreadTables.size(); ++i)
        tables << m_unreadTables.at(i) + QStringLiteral(" (") + file + QStringLiteral("): ")
                      + Translate(m_unreadReasons.at(i).first) + m_unreadReasons.at(i).second;
    return failed + QStringLiteral(": ") + tables.join(QStringLiteral("; ")) + QStringLiteral(". ")
           + Translate(QStringLiteral("Bu tablodaki metinler Türkçe gösterilecek")) + QLatin1Char('.');
}

QString Language::currentColumn() const
{
    // startUp lets an index of up to 50 through, so 11 to 50 can arrive here and read as Turkish.
    return columnNames().at(LanguageIndex >= 1 && LanguageIndex <= 10 ? LanguageIndex : 0);
}

void Language::HeldTable::index(const QStringList &keyColumns)
{
    QList<int> keyAt;
    for (const QString &name : keyColumns) {
        const qsizetype at = columns.indexOf(name);
        // Without the column no index is stored, and lookUp takes its absence as no match.
        if (at < 0)
            return;
        keyAt << int(at);
    }
    // The rows stay where they are; only their numbers are sorted, and the stable sort leaves
    // equal keys in table order. The keys "b", "A", "a" and Null give the order 3, 1, 2, 0.
    QList<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    // Null keys first: they equal nothing.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (const int k : keyAt) {
            const QString &x = rows.at(a).at(k);
            const QString &y = rows.at(b).at(k);
            if (x.isNull() != y.isNull())
                return x.isNull();
            const int c = JetText::compare(x, y);
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    indexes.insert(keyColumns.join(QLatin1Char('|')), order);
}

std::optional<QString> Language::lookUp(const HeldTable &table, const QStringList &keyColumns, const QStringList &keys,
                                        const QString &column) const
{
    const auto index = table.indexes.constFind(keyColumns.join(QLatin1Char('|')));
    if (!m_held || index == table.indexes.cend())
        return std::nullopt;
    QList<int> keyAt;
    for (const QString &name : keyColumns)
        keyAt << int(table.columns.indexOf(name));
    const qsizetype valueAt = table.columns.indexOf(column);
    if (valueAt < 0)
        return std::nullopt;

    // The rows whose keys equal the given ones; a Null key equals nothing.
    const auto keyOrder = [&](int row, bool rowFirst) {
        // Serves both searches: with rowFirst it tells whether the row sorts before the keys,
        // without it whether the row sorts after them. A Null key counts as before, in step with
        // the order made by index, so such a row stays outside the range.
        for (qsizetype k = 0; k < keyAt.size(); ++k) {
            const QString &held = table.rows.at(row).at(keyAt.at(k));
            if (held.isNull())
                return rowFirst;
            const int c = JetText::compare(held, keys.at(k));
            if (c != 0)
                return rowFirst ? c < 0 : c > 0;
        }
        return false;
    };
    // The 0 is only a placeholder, since the lambda takes the keys from keyOrder. For the key "a"
    // and the order 3, 1, 2, 0, the range starts at position 1 and ends before position 3: rows 1
    // and 2.
    const auto first = std::lower_bound(index->cbegin(), index->cend(), 0,
                                        [&](int row, int) { return keyOrder(row, true); });
    const auto last = std::upper_bound(first, index->cend(), 0,
                                       [&](int, int row) { return keyOrder(row, false); });
    if (first == last)
        return std::nullopt;
    // The range ignores letter case, so an exact match is sought within it: "a" takes row 2
    // although row 1 comes first. Only the held text is trimmed here, so callers must pass trimmed
    // keys.
    int found = *first;
    for (auto it = first; it != last; ++it) {
        bool exact = true;
        for (qsizetype k = 0; k < keyAt.size() && exact; ++k)
            exact = trimBlanks(table.rows.at(*it).at(keyAt.at(k))) == keys.at(k);
        if (exact) {
            found = *it;
            break;
        }
    }
    const QString &value = table.rows.at(found).at(valueAt);
    // The choice of row is final: a Null here gives no value even when another row of the range
    // has a text.
    if (value.isNull())
        return std::nullopt;
    return value;
}

QString Language::Translate(const QString &text) const
{
    // Turkish is the program's own wording: no row can improve on it, and a row whose key
    // differs only in letter case would change it.
    if (LanguageIndex < 1 || LanguageIndex > 10)
        return text;
    const QString key = trimBlanks(text);
    if (g_translateTrace)
        g_translateTrace(key);
    const auto found = lookUp(m_chls, {QStringLiteral("Turkce")}, {key}, currentColumn());
    // A blank translation counts as none. The caller then gets its text back with the outer blanks
    // it came with, not the trimmed key.
    if (!found || isBlank(*found))
        return text;
    return *found;
}

QString Language::GetFormText(const QString &formName, const QString &objectKey) const
{
    // Turkish takes no shortcut here: for index 0 the caption is read from the Turkce column.
    return lookUp(m_chpo, {QStringLiteral("FName"), QStringLiteral("OName")},
                  {trimBlanks(formName), trimBlanks(objectKey)}, currentColumn())
        .value_or(QString());
}

QString Language::TranslateToTurkish(const QString &text) const
{
    if (LanguageIndex < 1 || LanguageIndex > 10)
        return text;
    // The same table searched the other way, by the current language's column. Unlike Translate,
    // this does not test for blanks: only a missing row or a Null falls back to text.
    return lookUp(m_chls, {currentColumn()}, {trimBlanks(text)}, QStringLiteral("Turkce")).value_or(text);
}
