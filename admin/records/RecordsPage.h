#pragma once

#include "platform/db/Error.h"
#include "reader/link/OfflineDownload.h"
#include "reader/link/RecordDownload.h"

#include <QDateTime>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class MainData;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QUrl;

namespace platform::ui {
class FlowLayout;
}

namespace reader {
class LinkSettings;
class OfflineLogTable;
class ReaderCommands;
class ReaderLink;
}

// The access-record tab of the main window: the reader's offline records downloaded into
// AccessDatas and the text files (the shared download sequence), the reader's record count,
// the two text-file viewers, the backup of the database to Yedek with the purge of the
// records up to day 1 of the month, and the delete-all. The grid over AccessDatasView and its
// row count belong to the window, which this page asks to show the table again after every
// change (refreshGrid).
class RecordsPage : public QWidget {
    Q_OBJECT
public:
    using Translate = std::function<QString(const QString &)>;

    // What the page reads of the main window.
    struct Window {
        Translate translate;
        // The connect step (the connect button): true when the link is open.
        std::function<bool()> ensureConnected;
        // CurrentDeviceID: the reader chosen in the device list.
        std::function<qint16()> currentDevice;
        // Requery the two access-record recordsets, bind the grid again, FormatAccessDataGrid.
        std::function<void()> refreshGrid;
        // The window's status line.
        QLabel *status = nullptr;
        // The window's progress bar: value of maximum (0 of 0: working, total unknown), shown
        // or hidden.
        std::function<void(int value, int maximum, bool shown)> progress;
    };

    RecordsPage(MainData &data, reader::ReaderLink &link, reader::ReaderCommands &commands,
                const reader::LinkSettings &settings, Window window, QWidget *parent = nullptr);
    ~RecordsPage() override;

    // Operators without full rights can read the count and open the files only.
    void setFullRights(bool fullRights);
    // Between the count and the download (the reader's pause; tests shorten it).
    void setDownloadPause(qint64 ms) { m_pauseMs = ms; }
    // The download's overall deadline and silence (tests shorten them).
    void setDownloadLimits(const reader::OfflineDownloadLimits &limits) { m_limits = limits; }
    // Hands a text file to the desktop's viewer: false when none could take it. The
    // desktop's own by default.
    using FileOpener = std::function<bool(const QUrl &file)>;
    void setFileOpener(FileOpener opener) { m_openFile = std::move(opener); }
    // How long a store waits for another program that holds the text files (tests shorten it).
    void setFileWaitMs(qint64 ms) { m_fileWaitMs = ms; }
    // How long a download waits for another program that downloads the same reader (tests
    // change it).
    void setReaderWaitMs(qint64 ms) { m_readerWaitMs = ms; }

    void cmdReadData_Click();
    void cmdReadCounter_Click();
    void cmdOpenFile_Click();
    void cmdOpenFile2_Click();
    void cmdBackup_Click();
    void cmdDeleteLogs_Click();

    // "Yedek-01_MM_YYYY - hhmmss.mdb" for a click at now.
    static QString backupFileName(const QDateTime &now);
    // Day 1 of now's month at 23:59:59: the last pass the purge removes.
    static QDateTime purgeCutoff(const QDateTime &now);

    // Frame1 "Geçiş Verileri": the window puts the grid and its count here.
    QGroupBox *Frame1;
    QLabel *Label5;
    QPushButton *cmdBackup;
    QPushButton *cmdDeleteLogs;
    // "Raporlar": the report window's button (index 0).
    QPushButton *cmdReportLogs;
    // frLOGMemory "Offline Geçiş Verilerinin Alınması".
    QGroupBox *frLOGMemory;
    QLabel *Label12;
    QLabel *lblRecordCounter;
    QCheckBox *chkClearRAM;
    QPushButton *cmdReadCounter;
    QPushButton *cmdReadData;
    QPushButton *cmdOpenFile;
    QPushButton *cmdOpenFile2;
    QLabel *lblProcess;

    // Takes "Geçiş Hafızasını Sil" (the single commands' erase) into frLOGMemory.
    void placeClearCounter(QPushButton *button);

private:
    void buildControls();
    // The greatest record number in the database file's AccessDatas (0 when it holds none):
    // false, with the reason, when it cannot be read.
    [[nodiscard]] static bool lastRecordNumber(const QString &database, qint64 &number,
                                               platform::db::Reason &failure);
    // The busy state and the link: false, busy ended and status emptied, when it stays down.
    bool beginOnLink();
    // Runs work on a connection of its own off the window's thread, the window busy with its bar
    // and the seconds counted in its status line. The caller holds the program's one job.
    // False, said and not run, while other work aside runs.
    [[nodiscard]] bool workAside(const std::function<void()> &work);
    void setStatus(const QString &text);
    void refresh();
    void openFile(const QString &name);
    // How many parts of the stream became no record, and where they are kept.
    QString unreadKeptText(int parts) const;
    // " (<records not stored again>: n)" after a stored download's result, when there were any.
    QString alreadyStoredText(const reader::RecordDownloadResult &result) const;
    QString T(const QString &text) const;
    Translate lookup() const;

    MainData &m_data;
    reader::ReaderLink &m_link;
    reader::ReaderCommands &m_commands;
    const reader::LinkSettings &m_settings;
    Window m_window;
    std::unique_ptr<reader::OfflineLogTable> m_table;
    qint64 m_pauseMs = 1000;
    reader::OfflineDownloadLimits m_limits;
    qint64 m_fileWaitMs = -1; // -1: the download's own
    qint64 m_readerWaitMs = -1; // -1: the download's own
    bool m_fullRights = false;
    FileOpener m_openFile;
    // The buttons of frLOGMemory.
    platform::ui::FlowLayout *m_memoryButtons = nullptr;
};
