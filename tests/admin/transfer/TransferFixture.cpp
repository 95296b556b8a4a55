/*
 * Builds the surroundings in which the transfer buttons are tested and gives the tests helpers to
 * fill, drive and inspect them. SetUp copies a prepared database into the test's own folder,
 * starts a fake reader line, then builds the settings page, the link, the buttons and the
 * personnel pages on top of one another. Data goes in through SQL on the main connection, choices
 * go in through the page's controls, and the link reads those controls back through
 * PageLinkAdapter. Results come back as table rows in text form, as frames recorded by the fake,
 * and as display values kept in the fixture. A reader must be added before it is selected.
 */
#include "TransferFixture.h"

#include "admin/devices/OptionArray.h"
#include "admin/personnel/frmTimeZoneSettings.h"
#include "cardadmin/MainStartup.h"
#include "cardadmin/PageWiring.h"
#include "platform/db/Recordset.h"
#include "platform/grid/RecordsetModel.h"
#include "tests/support/AppDbFixture.h"
#include "tests/support/fake/FakeRecordMemory.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

// Stands in the global namespace because gtest finds PrintTo through the argument's type, and
// QString is declared there.
void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace transfertest {

using platform::db::Recordset;

// gtest appends this to the test name, so it may hold only letters, digits and underscores.
std::string viaName(const ::testing::TestParamInfo<Via> &info)
{
    return info.param == Via::Serial ? "Serial" : "Tcp";
}

// These getters read the controls at the moment of the call, so the link follows what selectReader
// last put on the page. Index 0 is the serial choice, matching the PortType 0 that addReader
// writes.
bool PageLinkAdapter::serialSelected() const { return m_page.opsPortType->selected() == 0; }
int PageLinkAdapter::comPortIndex() const { return m_page.cmbPortNumber->currentIndex(); }
int PageLinkAdapter::baudIndex() const { return m_page.cmbBaudRate->currentIndex(); }
int PageLinkAdapter::parityIndex() const { return m_page.cmbParity->currentIndex(); }
QString PageLinkAdapter::ipText() const { return m_page.txtIP->text(); }
QString PageLinkAdapter::tcpPortText() const { return m_page.txtPort->text(); }
QString PageLinkAdapter::deviceNumberText() const { return m_page.txtOldID->text(); }
void PageLinkAdapter::showPortState(qint16 state) { m_page.showPortState(state); }

void TransferFixture::SetUp()
{
    appdb::isolateSettings(settingsDir.path());
    // The start-up migrates the shipped database once; each test starts from a copy.
    static QTemporaryDir started;
    // Shared by the tests of one process. It turns true only after the copy has succeeded, so a
    // failed preparation is tried again by the next test.
    static bool prepared = false;
    const QString startedFile = QDir(started.path()).filePath(MainData::fileName());
    if (!prepared) {
        testsupport::TempFolder shipped;
        ASSERT_TRUE(shipped.copyFromProgram(MainData::fileName()));
        Language lang(shipped.path());
        MainData fresh(shipped.path());
        MainStartup startup(fresh, lang);
        ASSERT_TRUE(startup.runBeforeLogin());
        startup.runAfterLogin();
        // Only the rows a test adds.
        ASSERT_GE(fresh.MainConnection.execute(QStringLiteral("Delete * From Users")), 0);
        ASSERT_GE(fresh.MainConnection.execute(QStringLiteral("Delete * From UsersAccess")), 0);
        // Closed before the copy, so that the file is not copied while this connection still has
        // it open.
        fresh.MainConnection.close();
        ASSERT_TRUE(QFile::copy(shipped.file(MainData::fileName()), startedFile));
        prepared = true;
    }
    // QFile::copy does not overwrite, so the test's folder must not hold a database yet.
    ASSERT_TRUE(QFile::copy(startedFile, folder.file(MainData::fileName())));
    language = std::make_unique<Language>(folder.path());
    data = std::make_unique<MainData>(folder.path());
    {
        // The start-up runs again on the copy, this time with the objects the test itself will
        // use.
        MainStartup startup(*data, *language);
        ASSERT_TRUE(startup.runBeforeLogin());
        startup.runAfterLogin();
    }

    ASSERT_TRUE(fake.listen());
    ASSERT_TRUE(fake.linkComPort(folder.path(), 1));
    // The readers on the line are then the ones a test adds with addReader.
    fake.removeReader(1);
    testsupport::FakeRecordMemory::install(fake);

    page = std::make_unique<SettingsPage>(devices, folder.path());
    page->FillLinkLists();
    deviceList = std::make_unique<DeviceList>(&table, devices);
    deviceList->FillDeviceListGrid();
    page->setDeviceList(deviceList.get());
    adapter = std::make_unique<PageLinkAdapter>(*page);
    // The adapter is passed twice, once as the source of settings and once as the view of the
    // link's state.
    link = std::make_unique<reader::ReaderLink>(folder.path(), *adapter, *adapter);
    link->setPortState(2);
    page->setLink(link.get());
    commands = std::make_unique<reader::ReaderCommands>(*link);
    ops = std::make_unique<DeviceSettingsOps>(*page, devices, *link, *commands);
    selection = std::make_unique<PageSelection>(*page, deviceList.get(), devices, *link);
    // The connect callback counts its runs, which lets a test show that a refused question never
    // got as far as connecting.
    buttons = std::make_unique<TransferButtons>(
        data->MainConnection, data->UsersRecordset, *selection, *link,
        [this] {
            ++connectRuns;
            return ops->EnsureConnected();
        });
    buttons->setFullRights(true);
    // The callbacks keep both the latest value and the history: status holds the last text,
    // statuses holds them all in order.
    TransferDisplay display;
    display.status = [this](const QString &text) {
        status = text;
        statuses << text;
    };
    display.progress = [this](int value, int maximum) {
        progressValue = value;
        progressMaximum = maximum;
    };
    display.progressShown = [this](bool shown) {
        progressShown = shown;
        progressShows.push_back(shown);
    };
    buttons->setDisplay(display);

    window = std::make_unique<QWidget>();
    window->resize(1200, 800);
    // The window owns the tabs, and addTab hands the pages to them, so usersPage and groupsPage
    // are plain pointers that end with the window.
    auto *tabs = new QTabWidget(window.get());
    tabs->resize(window->size());
    groupsPage = new GroupsPage(*data, *language, NewRecordGr);
    usersPage = new UsersPage(*data, *language, NewRecord, UserEditing);
    tabs->addTab(usersPage, QStringLiteral("users"));
    tabs->addTab(groupsPage, QStringLiteral("groups"));
    usersPage->addCommandWidget(buttons->usersPanel());
    for (QPushButton *button : {buttons->cmdSendTimeZones, buttons->cmdSendTimeZonesAllDevices,
                                buttons->cmdEraseTimeZoneMemory, buttons->cmdEraseTimeZoneMemoryAllDevices,
                                buttons->cmdReceiveTimeZones})
        groupsPage->addCommandButton(button);
    wirePersonnelPages(*usersPage, *groupsPage, *buttons);
    usersPage->setReaderAccess({link.get(), commands.get(),
                                [this] {
                                    ++connectRuns;
                                    return ops->EnsureConnected();
                                },
                                [this] { return adapter->serialSelected(); },
                                [this] { return page->currentDeviceId(); }});
    usersPage->setFullRights(true);
    groupsPage->setFullRights(true);
    usersPage->fillLookupLists();
    usersPage->datUsersDisplay->setRecordset(&data->UsersView);
    usersPage->FormatUsersGrid();
    groupsPage->FormatGroupsGrid();
    window->show();
}

void TransferFixture::TearDown()
{
    // Users go before what they use: the window with its pages, then the buttons, then the link.
    // The link goes before the page because its adapter holds a reference to that page.
    window.reset();
    buttons.reset();
    selection.reset();
    ops.reset();
    commands.reset();
    link.reset();
    page.reset();
}

void TransferFixture::addReader(int number, Via via, bool dead)
{
    // The reader must exist on both sides: in the fake, which answers for it, and in the device
    // records, from which the settings page is filled.
    fake.addReader(number);
    // The record is used without a null check, so the number must be one that Devices has a record
    // for.
    DeviceRec &rec = *devices.record(number);
    rec.Active = 1;
    rec.PortType = via == Via::Tcp ? 1 : 0;
    rec.PortNumberIndex = 0;
    rec.ParityIndex = 1;
    DeviceRec::setText(rec.IPAddress, QStringLiteral("127.0.0.1"));
    quint16 port = fake.tcpPort();
    if (dead) {
        // A loopback port that was free a moment ago and has no listener now.
        testsupport::FakeReader other;
        // The helper reader closes at the end of this block, which leaves its port without a
        // listener. Port 1 is the fallback when it could not listen at all.
        port = other.listen() ? other.tcpPort() : 1;
    }
    rec.TCPPort = port;
    // The grid is filled from the records, so it is refilled after the record changes.
    deviceList->FillDeviceListGrid();
}

void TransferFixture::selectReader(int number)
{
    // List, page and number fields are set together, since the link takes the device number from
    // txtOldID. ShowDeviceSettings comes last and brings the reader's port settings into the
    // controls the adapter reads.
    deviceList->setCurrentDevice(number);
    page->setCurrentDeviceId(qint16(number));
    page->txtOldID->setText(QString::number(number));
    page->txtNewID->setText(QString::number(number));
    page->ShowDeviceSettings(qint16(number));
}

void TransferFixture::addUser(qint64 id, qint64 card, qint64 password, const QString &first,
                              const QString &last, int group)
{
    run(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Sifre, Adi, Soyadi, [Grup No]) "
                       "VALUES (?, ?, ?, ?, ?, ?)"),
        {id, card, password, first, last, group});
}

void TransferFixture::setUserColumns(qint64 id, const QVariantMap &columns)
{
    // A column name cannot be bound as a parameter, so it goes into the text, in brackets because
    // names such as Kart ID contain a space. The value is bound.
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        run(QStringLiteral("UPDATE Users SET [%1] = ? WHERE ID = ?").arg(it.key()), {it.value(), id});
}

void TransferFixture::addRights(qint64 id, int device, bool entry, bool exit)
{
    run(QStringLiteral("INSERT INTO UsersAccess (ID, [Cihaz No], Giris, Cikis) VALUES (?, ?, ?, ?)"),
        {id, device, entry, exit});
}

void TransferFixture::selectUser(qint64 id)
{
    // Rows are added straight through the connection, so the page has to read them again before it
    // can show one. The two checks make sure that the recordset and the page stand on the same
    // user.
    usersPage->reread();
    usersPage->fillLookupLists();
    usersPage->showUser(id);
    ASSERT_EQ(data->UsersRecordset.value(QStringLiteral("ID")).toLongLong(), id);
    ASSERT_EQ(usersPage->txtFields[1]->text(), QString::number(id));
}

void TransferFixture::type(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    // setText alone does not emit textEdited, which QLineEdit keeps for changes made by the user.
    emit edit->textEdited(text);
}

void TransferFixture::tickDayFiveAndCloseByTheTitleBar(QPushButton *opener)
{
    // Queued before the click, because a modal editor keeps click() from returning. The timer then
    // fires inside the editor's own event loop.
    QTimer::singleShot(0, [] {
        auto *editor = qobject_cast<frmTimeZoneSettings *>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        editor->chkFields[12]->setChecked(true); // Gün 5
        editor->close();
    });
    opener->click();
}

void TransferFixture::run(const QString &sql, const QVariantList &params)
{
    // Zero affected rows count as success; a negative result is a failure. ASSERT leaves only this
    // helper, so the calling test goes on after a failure.
    ASSERT_GE(data->MainConnection.execute(sql, params), 0)
        << sql.toStdString() << " " << data->MainConnection.errorText().toStdString();
}

QStringList TransferFixture::rows(const QString &sql)
{
    // Each row becomes one line such as "ID=1|Kart ID=1234|Adi=Ali". Null is written out to tell
    // it from empty text, and outer blanks are trimmed. A query that does not open gives an empty
    // list and a failed expectation.
    QStringList lines;
    Recordset rs;
    EXPECT_TRUE(rs.open(data->MainConnection, sql)) << sql.toStdString();
    bool moved = true;
    for (; rs.state() == 1 && !rs.eof(); moved = rs.moveNext()) {
        QStringList fields;
        for (int i = 0; i < rs.fieldCount(); ++i) {
            const QVariant v = rs.value(i);
            fields << rs.fieldName(i) + QLatin1Char('=')
                    + (v.isNull() ? QStringLiteral("Null") : v.toString().trimmed());
        }
        lines << fields.join(QLatin1Char('|'));
    }
    // Tells a loop that reached the end from one whose last move failed.
    EXPECT_TRUE(moved) << qPrintable(rs.errorText());
    return lines;
}

bool TransferFixture::waitFor(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer deadline(ms);
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // wait of 0 ms.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

QList<QByteArray> TransferFixture::framesTo(const QByteArray &letters, int device) const
{
    QList<QByteArray> found;
    // Device 5 becomes "005", compared with the three characters after the lead character and two
    // letters, as in "%UC00500007".
    const QByteArray number = QByteArray::number(device).rightJustified(3, '0');
    for (const QByteArray &frame : fake.framesWith(letters))
        if (frame.mid(3, 3) == number)
            found << frame;
    return found;
}

} // namespace transfertest
