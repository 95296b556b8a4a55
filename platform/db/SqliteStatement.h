#pragma once

#include "platform/db/Error.h"

#include "platform/db/StoredValue.h"

#include <QString>
#include <QVariant>

#include <initializer_list>

struct sqlite3_stmt;

namespace platform::db {

class Session;

// One prepared SQLite statement, finalized when it goes out of scope. Values are bound as
// parameters: dates as ISO text, flags as -1/0. Internal to the layer.
class SqliteStatement {
public:
    SqliteStatement(Session &session, const QString &sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    // False, with the error, when the text did not prepare as exactly one statement.
    bool isValid() const { return m_stmt != nullptr; }
    int errorNumber() const { return m_errorNumber; }
    QString errorText() const { return m_errorText; }
    Reason reason() const { return m_reason; }

    [[nodiscard]] bool bind(const QVariantList &values);
    [[nodiscard]] bool bind(std::initializer_list<StoredValue> values);
    // Steps once: true with a row, false at the end or on an error (see errorNumber).
    [[nodiscard]] bool next();
    // Steps to the end: false on an error.
    [[nodiscard]] bool run();
    // Ready to run again with new values; the error is cleared.
    void reset();

    int columnCount() const;
    // Virtual machine steps taken so far: what running the statement costs.
    long long steps() const;
    QVariant value(int column) const;
    qint64 integer(int column) const;
    QString columnName(int column) const;
    QString declaredType(int column) const;
    QString originColumn(int column) const;
    QString originTable(int column) const;

    // Rows changed by the last INSERT, UPDATE or DELETE on the database.
    long long changes() const;
    long long lastInsertRowid() const;

    // The form a value is bound in when its column's type is not known.
    static QVariant storable(const QVariant &value);

private:
    void fail();
    void failInUse();
    // The statement is prepared and has count parameters; else the error is set.
    bool takesValues(qsizetype count);

    Session &m_session;
    sqlite3_stmt *m_stmt = nullptr;
    int m_errorNumber = 0;
    QString m_errorText;
    Reason m_reason = Reason::None;
};

} // namespace platform::db
