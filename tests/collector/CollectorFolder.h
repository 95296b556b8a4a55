#pragma once

// A temporary program folder for LogCollector: the two shipped databases, the Yedek folder
// and a Config.cfg written from a device table the test fills. Shared by the tests and the
// benchmark.

#include "suite/Devices.h"
#include "tests/support/TempFolder.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>

struct sqlite3;

namespace collectortest {

class CollectorFolder {
public:
    CollectorFolder() = default;
    ~CollectorFolder();
    CollectorFolder(const CollectorFolder &) = delete;
    CollectorFolder &operator=(const CollectorFolder &) = delete;

    // False when the built databases are missing.
    bool prepare();
    QString path() const { return m_folder.path(); }
    QString file(const QString &name) const { return m_folder.file(name); }

    // An active reader reached over TCP at 127.0.0.1, or over serial on COM comNumber.
    void tcpReader(int device, int port);
    void serialReader(int device, int comNumber);
    Devices &devices() { return m_devices; }
    // Writes Config.cfg from the table; returns its bytes.
    QByteArray writeConfig() const;

    // Rows of Users: {ID, Kart ID, Sifre}.
    bool addUsers(const QList<QVariantList> &users) const;
    // Every new AccessDatas row is refused by the database.
    bool refuseAccessRows() const;
    // AccessDatas as "ID,Kart ID,Cihaz ID,Gecis Tipi,Tarih" lines in row order.
    QStringList accessRows() const;
    // The number of AccessDatas rows.
    qint64 accessRowCount() const;
    // The downloads the store keeps beside the rows (0 when it has kept none yet).
    qint64 keptDownloads() const;
    // Another program's write transaction on the main database, until release().
    bool lockDatabase();
    void releaseDatabase();

private:
    testsupport::TempFolder m_folder;
    Devices m_devices;
    sqlite3 *m_lock = nullptr;
};

// The 31-character record of the fake readers.
QByteArray offlineRecord(int device, int passType, quint32 card, const QDateTime &time);

} // namespace collectortest
