#pragma once

#include "platform/db/Error.h"
#include "platform/db/StoredValue.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <initializer_list>
#include <memory>

namespace platform::db {

class Connection;
class Session;
class SqliteStatement;

// One Jet statement translated and prepared once on a connection, then run many times with
// new values: the per-record lookups and inserts of a download. A SELECT yields its rows
// through next(); the statement is reset by the next exec(), so it holds no read lock between
// calls. Failures never throw: they return false and leave the error number (Error.h).
class PreparedQuery {
public:
    PreparedQuery(Connection &connection, const QString &jetSql);
    ~PreparedQuery();
    PreparedQuery(const PreparedQuery &) = delete;
    PreparedQuery &operator=(const PreparedQuery &) = delete;

    // The statement translated and prepared.
    bool isValid() const;

    // Binds the values and runs a statement that returns no rows; false on an error.
    [[nodiscard]] bool exec(const QVariantList &params = {});
    // Binds the values and steps to the first row of a SELECT: false when there is none or
    // on an error (see errorNumber).
    [[nodiscard]] bool first(const QVariantList &params = {});
    [[nodiscard]] bool next();
    QVariant value(int column) const;
    // The same with values of the form the database stores (whole numbers, UTF-8 text), bound
    // with no conversion: for a statement run for every record of a download.
    [[nodiscard]] bool execStored(std::initializer_list<StoredValue> params);
    [[nodiscard]] bool firstStored(std::initializer_list<StoredValue> params);
    qint64 integer(int column) const;
    // Lets go of the rows read so far.
    void reset();

    // Rows changed by the last INSERT, UPDATE or DELETE.
    long long changes() const;

    // The columns of a prepared SELECT: their names and the types their table declares
    // (empty for a computed column).
    int columnCount() const;
    QString columnName(int column) const;
    QString declaredType(int column) const;

    int errorNumber() const { return m_errorNumber; }
    QString errorText() const { return m_errorText; }
    Reason reason() const { return m_reason; }

private:
    bool start(const QVariantList &params);
    bool startStored(std::initializer_list<StoredValue> params);
    // The statement can run: prepared, its connection open, reset with the error cleared.
    bool ready();
    // ok, with the statement's error taken when false.
    bool bound(bool ok);
    // Runs the bound statement to its end and resets it.
    bool runToEnd();
    void takeError();

    std::shared_ptr<Session> m_session;
    std::unique_ptr<SqliteStatement> m_statement;
    int m_errorNumber = 0;
    QString m_errorText;
    Reason m_reason = Reason::None;
};

} // namespace platform::db
