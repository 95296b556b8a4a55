#pragma once

// LogCollector's one window: the device grid, the progress list and the button that runs
// the collection over every active reader and then ends the program, or, when a reader needs
// attention, stays with that said in its last line until it is closed. Its load reads the
// language setting, opens both databases (a failure ends the program after a message) and
// reads the device table from Config.cfg once; the collector never writes that file.

#include "platform/db/Connection.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/CloseHold.h"
#include "reader/link/LinkSettings.h"
#include "reader/link/LinkView.h"
#include "reader/link/OfflineLogTable.h"
#include "suite/Devices.h"
#include "suite/Language.h"

#include <QWidget>

#include <functional>
#include <memory>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTableWidget;

namespace reader {
class ReaderLink;
}

namespace collector {

class CollectionRun;

// The link opens its transports with the collector's own procedures, so it reads no settings
// page; and the collector shows no link state and no reader clock.
class FixedLinkSettings : public reader::LinkSettings {
public:
    bool serialSelected() const override { return false; }
    int comPortIndex() const override { return -1; }
    int baudIndex() const override { return -1; }
    int parityIndex() const override { return -1; }
    QString ipText() const override { return QString(); }
    QString tcpPortText() const override { return QString(); }
    QString deviceNumberText() const override { return QString(); }
};

class SilentLinkView : public reader::LinkView {
public:
    void showPortState(qint16) override {}
    void showDeviceClock(const QString &) override {}
};

class frmTransferRecordsV10 : public QWidget {
    Q_OBJECT
public:
    enum class LoadResult { Loaded, NoLanguage, NoDatabase };

    // The colours of the device rows' port and active cells.
    static constexpr QRgb UnmarkedColour = 0xFFFFFF;
    static constexpr QRgb MarkedColour = 0xFF8080; // light red

    explicit frmTransferRecordsV10(const QString &programFolder, QWidget *parent = nullptr);
    ~frmTransferRecordsV10() override;

    // The start-up; anything but Loaded ends the program (the message was shown).
    LoadResult Form_Load();
    void FillDeviceListGrid();
    void MarkDeviceRow(qint16 deviceId);
    void FlexReader_Click();
    // Asks, runs the collection over every active reader, beeps and ends the program. A run
    // in which a reader needs attention does not end it: the list's last line names those
    // readers, and the window stays until the operator closes it.
    void cmdReceive_Click();

    qint16 CurrentDeviceID() const { return m_currentDeviceId; }
    const Devices &devices() const { return m_devices; }
    Language &language() { return m_language; }
    reader::ReaderLink &link() { return *m_link; }
    // Tests shorten the pause before each download and the download limits.
    void setRunTuning(std::function<void(CollectionRun &run)> tuning) { m_tuning = std::move(tuning); }

    QPushButton *cmdReceive;
    QTableWidget *FlexReader;
    QListWidget *lstProcess;

signals:
    // The run is over, or its window was closed after a run that needed attention: the
    // program ends.
    void programEnd();

protected:
    // A close during the run waits for the run to end.
    void closeEvent(QCloseEvent *event) override;

private:
    void build();
    void setCell(int row, int column, const QString &text, bool bold);
    // Told while the start waits for another program's database lock; -1 when it is over.
    void showStartWait(int waitedMs);

    QString m_programFolder;
    Language m_language;
    platform::db::Connection m_mainConnection;
    Devices m_devices;
    platform::ui::BusyCursor m_busy;
    FixedLinkSettings m_linkSettings;
    SilentLinkView m_linkView;
    std::unique_ptr<reader::ReaderLink> m_link;
    platform::ui::CloseHold *m_closeHold = nullptr;
    std::unique_ptr<reader::OfflineLogTable> m_table;
    qint16 m_currentDeviceId = 1;
    // The line of a lock wait while it is shown.
    QListWidgetItem *m_waitLine = nullptr;
    // A run that needed attention is over: the window stays until it is closed.
    bool m_runOver = false;
    QListWidgetItem *m_startWait = nullptr;
    std::function<void(CollectionRun &run)> m_tuning;
};

} // namespace collector
