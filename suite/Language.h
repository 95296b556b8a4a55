#pragma once

#include "platform/db/Connection.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct ProgConfigRecord;

// The program's language: the current LanguageIndex and the connection to the language
// database TQ-200_Lang.mdb, with the lookups of window captions (ChPO) and free texts (ChLS).
// Each program creates one and passes it to its windows. The two tables are read whole into
// memory when the database is opened (they never change while a program runs), so that a
// lookup reads no database: one may run while a statement waits for another program's lock.
// A new index takes effect at the next lookup; keys compare as the database compares text.
class Language {
public:
    static constexpr int LanguageCount = 11;
    static QString fileName() { return QStringLiteral("TQ-200_Lang.mdb"); }
    // The language columns of ChPO and ChLS, index 0 (Turkce) to 10 (Bahasa Melayu).
    static const QStringList &columnNames();

    explicit Language(const QString &programFolder);

    // The start-up step: an index below 0 or above 50 in config becomes 0, then the language
    // database is opened. False when it cannot be: the caller shows openFailureMessage() and
    // ends the program.
    [[nodiscard]] bool startUp(ProgConfigRecord &config);
    // Opens LangConnection on the program folder's language database and reads its tables.
    [[nodiscard]] bool open();
    // The message shown when the language database cannot be opened.
    QString openFailureMessage() const;
    // The tables of the opened database that could not be read, or lack the columns the
    // lookups of the current language use (ChLS, ChPO): their texts stay Turkish. The program
    // says so (unreadTablesMessage(), naming the file, each table and why) and goes on.
    const QStringList &unreadTables() const { return m_unreadTables; }
    QString unreadTablesMessage() const;

    int languageIndex() const { return LanguageIndex; }
    void setLanguageIndex(int index) { LanguageIndex = index; }
    platform::db::Connection &connection() { return LangConnection; }

    // The wording of a Turkish text in the current language, or the text itself; in Turkish
    // the text itself, always.
    QString Translate(const QString &text) const;
    // The caption of one object of one window in the current language; empty when none.
    QString GetFormText(const QString &formName, const QString &objectKey) const;
    // The Turkish wording of a text shown in the current language, or the text itself.
    QString TranslateToTurkish(const QString &text) const;

    // Told the key of every lookup Translate makes, in any program object, while set: how a
    // check finds the texts the program looks up that the shipped table lacks.
    static void setTranslateTrace(std::function<void(const QString &key)> trace);

private:
    // One table of the language database as read at open: its columns and its rows in the
    // order the database keeps them.
    struct HeldTable {
        QStringList columns;
        QList<QStringList> rows; // a Null value is a null string
        // Row numbers by key columns (joined with "|"), sorted on the keys, equal keys in row
        // order; made at open for every lookup there is, so that a lookup changes nothing.
        QHash<QString, QList<int>> indexes;

        void index(const QStringList &keyColumns);
    };

    // The column of the current language: Turkce for any index outside 1..10.
    QString currentColumn() const;
    // Reads table whole; false when it cannot be read (*why says why, in Turkish, with the
    // missing columns as details).
    static bool read(platform::db::Connection &connection, const QString &table, HeldTable *held,
                     QString *why, QString *details);
    // The value of column in the row whose keyColumns hold keys, compared as the database
    // compares text (letter case and trailing blanks aside); no value for no row or Null. Of
    // several rows, the first whose keyColumns hold the keys exactly wins, else the first row.
    std::optional<QString> lookUp(const HeldTable &table, const QStringList &keyColumns, const QStringList &keys,
                                  const QString &column) const;

    QString m_programFolder;
    mutable platform::db::Connection LangConnection;
    int LanguageIndex = 0;
    HeldTable m_chls;
    HeldTable m_chpo;
    QStringList m_unreadTables;
    // Why each of m_unreadTables was not read: a Turkish text, and details shown as they are.
    QList<std::pair<QString, QString>> m_unreadReasons;
    // Why the database could not be opened.
    platform::db::Reason m_openReason = platform::db::Reason::None;
    bool m_held = false;
};
