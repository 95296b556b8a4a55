#pragma once

#include <QSet>
#include <QString>

struct sqlite3;

namespace platform::db {

// One open SQLite database with the Jet comparison, LIKE and date functions registered on
// it. A Connection and the recordsets opened on it share it, so that a recordset outlives
// neither the handle nor a close of its connection unnoticed. Internal to the layer.
class Session {
public:
    Session() = default;
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // Opens an existing file, or makes a new one when create is set; readOnly refuses writes.
    bool open(const QString &path, bool create, int *errorNumber, QString *errorText,
              bool readOnly = false);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    sqlite3 *handle() const { return m_db; }

    // Rows that the running page fetch leaves out ("NOT jet_hidden(rowid)").
    void setHiddenRows(const QSet<qint64> *rows) { m_hidden = rows; }
    bool isHidden(qint64 rowid) const { return m_hidden && m_hidden->contains(rowid); }

    // The error number and text of the last failed call on this database.
    void lastError(int *number, QString *text) const;

    // How long a statement waits for another program's lock, for databases opened from now on.
    static int busyTimeoutMs();
    static void setBusyTimeoutMs(int ms);

private:
    sqlite3 *m_db = nullptr;
    const QSet<qint64> *m_hidden = nullptr;
};

} // namespace platform::db
