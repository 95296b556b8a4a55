#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

#include <optional>

struct ProgConfigRecord;

// The program's language: the current LanguageIndex and the connection to the language
// database TQ-200_Lang.mdb, with the lookups of window captions (ChPO) and free texts (ChLS).
// Each program creates one and passes it to its windows. Every lookup is a query of its own,
// so a new index takes effect at the next lookup; the key travels as a bound parameter and
// the language column is taken from a fixed list by index.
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
    bool startUp(ProgConfigRecord &config);
    // Opens LangConnection on the program folder's language database.
    bool open();
    // The message shown when the language database cannot be opened.
    QString openFailureMessage() const;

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

private:
    // The column of the current language: Turkce for any index outside 1..10.
    QString currentColumn() const;
    // The value of column in the row the query finds; no value for no row or Null. The query
    // compares its keys without regard to letter case: of several rows, the first whose
    // keyColumns hold the keys exactly wins, else the first row.
    std::optional<QString> lookUp(const QString &sql, const QVariantList &keys,
                                  const QStringList &keyColumns, const QString &column) const;

    QString m_programFolder;
    mutable platform::db::Connection LangConnection;
    int LanguageIndex = 0;
};
