#pragma once

#include "admin/records/counters/PassCounters.h"

#include <QHostAddress>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class Devices;
class Language;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QUdpSocket;

namespace platform::db {
class Connection;
class Recordset;
}
namespace platform::grid {
class RecordsetModel;
}
namespace platform::ui {
class CloseHold;
}
namespace reader {
class ReaderCommands;
class ReaderLink;
}

// What the pass-counter window and the main window's counter read need of CardAdmin.
struct CounterContext {
    platform::db::Connection *connection = nullptr;
    // The main window's users (its current row is the current user) and groups.
    platform::db::Recordset *users = nullptr;
    platform::db::Recordset *groups = nullptr;
    const Devices *devices = nullptr;
    reader::ReaderLink *link = nullptr;
    reader::ReaderCommands *commands = nullptr;
    std::function<qint16()> currentDevice;
    // opsPortType(0) "RS232/485" selected.
    std::function<bool()> serialSelected;
    // The main window's connect button (link test and settings read); it ends the busy state.
    std::function<void()> connectWithTest;
    // The main window's busy state; the pass-counter window stays enabled.
    std::function<void(bool busy)> setBusy;
    // The main window's status line.
    std::function<void(const QString &)> mainStatus;
    PassCounters::Translate translate = [](const QString &text) { return text; };
    // The captions of the window; none keeps the design captions.
    const Language *language = nullptr;
    // The user search dialog: the picked user's ID, none when closed without a pick.
    std::function<std::optional<qint32>()> pickUser;
    std::function<bool()> fullRights = [] { return true; };
};

// Where the pass-counter window broadcasts a user's counters.
struct CounterBroadcastTarget {
    QHostAddress address = QHostAddress(QStringLiteral("255.255.255.255"));
    quint16 remotePort = 13011;
    quint16 localPort = 13011;
};

// "Sayaç Oku" of the main window: reads the current user's counters from the current reader
// and tells the remaining passes.
void ReadMainWindowCounter(const CounterContext &context);

// The pass-counter window: the users of the main database, the user the buttons act on, and
// the buttons that read, write and erase pass counters on the current reader or broadcast
// one user's counters to every reader over UDP. Modeless; one command at a time, and none while
// another window's job holds the program's one job (the reader buttons are disabled then; the
// broadcast and the search are refused, the status line saying why). The window stays open
// while its own command waits: a close asked for meanwhile is done after it.
class frmAccessCounter : public QWidget {
    Q_OBJECT
public:
    using Broadcast = CounterBroadcastTarget;

    explicit frmAccessCounter(CounterContext context, Broadcast broadcast = Broadcast{},
                              QWidget *parent = nullptr);
    ~frmAccessCounter() override;

    // Loads the window when needed, shows it and moves its list to the main window's current
    // user. Refuses with emptyMessage when the main window has no users. The window deletes
    // itself when closed, which clears the pointer.
    static void open(QPointer<frmAccessCounter> &window, const CounterContext &context,
                     const QString &emptyMessage, const Broadcast &broadcast = Broadcast{});

    // The reader the device buttons address, as the main window shows it.
    void setActiveDevice(qint16 device);
    // Moves the list (and the user the buttons act on) to a user ID; false when not listed.
    bool showUser(qint32 id);
    // The user the buttons act on; none when the list has no current row.
    std::optional<qint32> selectedUser() const;
    void RefreshGridAC();

    void cmdReadSingleAccessCounter_Click();
    void cmdWriteSingleAccessCounters_Click();
    void cmdWriteSingleAccessCountersUDP_Click();
    void cmdEraseSingleAccessCounters_Click();
    void cmdDeleteAllAccessCounters_Click();
    void cmdFind_Click();

    QLabel *Label1;
    QLabel *lblActiveDevice;
    QPushButton *cmdFind;
    QPushButton *cmdClose;
    QLabel *Label3;
    QLabel *lblID;
    QLabel *Label5;
    QLabel *lblName;
    QLabel *Label2;
    QLabel *lblSurname;
    QTableView *grdRecordsAC;
    QCheckBox *chkKalan;
    std::array<QLabel *, 3> lblAccessCounter{};
    std::array<QLineEdit *, 3> txtAccessCounter{};
    QPushButton *cmdReadSingleAccessCounter;
    QPushButton *cmdWriteSingleAccessCounters;
    QPushButton *cmdWriteSingleAccessCountersUDP;
    QPushButton *cmdEraseSingleAccessCounters;
    QPushButton *cmdDeleteAllAccessCounters;
    QLabel *lblStatus;

    platform::db::Recordset &usersViewAC() { return *UsersViewAC; }
    platform::db::Recordset &usersRecordsetAC() { return *UsersRecordsetAC; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class CounterCommand { EraseAll, EraseOne, Write };

    void buildControls();
    void load();
    void datUsersDisplayAC_MoveComplete();
    // Long captions wrapped into their designed places.
    void fitCaptions();
    // The room the list's columns leave in it goes to the columns whose values they cut.
    void fillGridAC();
    void runCounterCommand(CounterCommand command);
    // The three counter fields, or none after the validation message (focus on the field).
    std::optional<std::array<qint16, 3>> counterFields();
    bool usersEmpty();
    // Opens the link without a test when it is down; false after the message.
    bool openLink(const QString &deviceText);
    void setCommandRunning(bool running);
    void applyRights();
    // Another window's job holds the program's one job (a reader job, a backup aside).
    bool jobElsewhere() const;
    // During another window's job what would ask the operator or send is refused, said in the
    // status line: a message box would hold that job's end until it was answered.
    bool refusedForJobElsewhere();
    QString T(const QString &text) const { return m_context.translate(text); }

    CounterContext m_context;
    Broadcast m_broadcast;
    std::unique_ptr<platform::db::Recordset> UsersViewAC;
    std::unique_ptr<platform::db::Recordset> UsersRecordsetAC;
    std::unique_ptr<platform::db::Recordset> GroupsRecordsetAC;
    platform::grid::RecordsetModel *datUsersDisplayAC;
    std::unique_ptr<QUdpSocket> SckUDP;
    platform::ui::CloseHold *m_closeHold;
    bool m_running = false;
    // The list's column widths as laid out (designed, widened to captions and numbers): the
    // least each column gets when the list's width is shared out.
    QList<int> m_leastWidths;
    bool m_filling = false;
};
