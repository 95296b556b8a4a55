/*
 * Drives the admin page's buttons for sending, receiving and erasing the Groups table, with a fake
 * reader in place of a device. A test adds readers, selects one, queues faults or prompt answers
 * where it needs them, and then triggers a button. It then checks the outcome in several places:
 * the rows in the database, the frames the fake recorded, the prompts shown and the progress and
 * busy state. The fixtures share one table that starts with groups 0, 1, 2 and 7, and many
 * expected counts rest on those four rows. Prompt answers are used up in the order they were
 * queued, and a question with no queued answer gets Yes.
 */
#include "LimitCases.h"
#include "TransferFixture.h"

#include "platform/grid/RecordsetModel.h"
#include "reader/records/AccessLimitBlock.h"
#include "tests/support/CaseName.h"
#include "tests/support/fake/FakeRecordMemory.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace transfertest {
namespace {

using platform::PromptAnswer;
using testsupport::FakeFault;

// Ends in a space because callers append their own Where or Order By clause directly. The group
// name is among the columns, so a comparison of these rows also notices a renamed group.
const QString GroupRows = QStringLiteral(
    "Select [Grup No], [Grup Adi], [Gecis Sinirlama Tipi], [Ek Saat], [Gecis Sayisi], "
    "[Baslangic Tarihi], [Bitis Tarihi], [Baslangic Saati], [Bitis Saati], Pazartesi, Sali, "
    "Carsamba, Persembe, Cuma, Cumartesi, Pazar, [Gunluk Saat Siniri], [Pazartesi Baslangic Saati], "
    "[Pazartesi Bitis Saati], Gun1, Gun2, Gun7, Gun8, Gun9, Gun16, Gun17, Gun24, Gun25, Gun30, Gun31, "
    "[Baslangic Saati 1], [Baslangic Saati 2], [Baslangic Saati 3] From Groups ");

// Builds the whole frame expected on the wire, with the device number padded to three digits:
// letters "TN", device 5 and payload "001" give "%TN005001**\r".
QByteArray frame(const char *letters, int device, const QByteArray &payload)
{
    return QByteArray("%") + letters + QByteArray::number(device).rightJustified(3, '0') + payload
        + "**\r";
}

// Adds group 7 to the start-up rows, which leaves a gap after 2. Expected lists such as 1, 2, 7
// therefore show that numbers come from the rows and not from a running counter.
class GroupTransferTest : public TransferFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the insert and the refresh below use the
        // database and the page it prepares.
        TransferFixture::SetUp();
        // Groups 0, 1 and 2 come with the start-up; 7 is added.
        run(QStringLiteral("INSERT INTO Groups ([Grup No], [Grup Adi]) VALUES (7, 'Grup 7')"));
        // The insert went straight to the database, so the page has to reload before its row
        // positions match the table: rows 0 to 3 are groups 0, 1, 2 and 7.
        groupsPage->cmdRefreshGroup_Click();
    }

    QStringList groupNumbers() { return rows(QStringLiteral("Select [Grup No] From Groups Order By [Grup No]")); }

    // Groups 1..n named "Grup k" with the limits of the table, group 0 untouched.
    void fillGroups(const QList<QVariantMap> &limits)
    {
        // Also removes the group 7 added in SetUp, so the table ends up with exactly group 0 and
        // groups 1 to n.
        run(QStringLiteral("Delete * From Groups Where [Grup No] > 0"));
        for (int k = 1; k <= limits.size(); ++k) {
            // The names follow the "Grup k" pattern that a download writes, so rows read before
            // and after a round trip can be equal in the name column too.
            run(QStringLiteral("INSERT INTO Groups ([Grup No], [Grup Adi]) VALUES (?, ?)"),
                {k, QStringLiteral("Grup %1").arg(k)});
            // Each map key is a bare column name placed between the brackets of the statement,
            // since a column cannot be a bound parameter; the value is bound. Entry k - 1 of the
            // list belongs to group k.
            for (auto it = limits.at(k - 1).cbegin(); it != limits.at(k - 1).cend(); ++it)
                run(QStringLiteral("UPDATE Groups SET [%1] = ? WHERE [Grup No] = ?").arg(it.key()),
                    {it.value(), k});
        }
    }
};

// Runs each test once per transport, so TCP and serial must give the same rows and messages.
class GroupRoundTrip : public GroupTransferTest, public ::testing::WithParamInterface<Via> {};

TEST_P(GroupRoundTrip, UploadThenDownloadGivesTheSameRows)
{
    addReader(4, GetParam());
    selectReader(4);
    const QList<QVariantMap> limits = limitCases();
    fillGroups(limits);
    // The upper bound matters after the download, which adds rows up to 128; without it the second
    // read would return more rows than the first. Group 0 falls inside the filter, so its row is
    // compared as well.
    const QString sent = QStringLiteral("Where [Grup No] <= %1 Order By [Grup No]").arg(limits.size());
    const QStringList before = rows(GroupRows + sent);

    buttons->cmdSendTimeZones_Click();
    // Stops here if the upload did not finish, since the comparison after the download would then
    // say nothing about the round trip.
    ASSERT_EQ(prompt.last(), QStringLiteral("Geçiş grupları gönderme işlemi tamamlandı!"));
    EXPECT_EQ(fake.reader(4)->groups.size(), limits.size());
    // Group 0 is in the table but must not reach the reader.
    EXPECT_FALSE(fake.reader(4)->groups.contains(0));

    buttons->cmdReceiveTimeZones_Click();

    EXPECT_EQ(rows(GroupRows + sent), before);
    // The reader answers every number it does not hold with an empty group: all 128 stored.
    EXPECT_EQ(prompt.last(), QStringLiteral("Geçiş grupları alındı! Kaydedilen grup sayısı: 128"));
    EXPECT_EQ(rows(QStringLiteral("Select [Grup Adi] From Groups Where [Grup No] = 0")),
              QStringList{QStringLiteral("Grup Adi=Kişiye Özel Grup")});
    EXPECT_EQ(progressValue, 129);
    EXPECT_EQ(progressMaximum, 257);
    EXPECT_FALSE(progressShown);
    EXPECT_EQ(status, QString());
    EXPECT_FALSE(busy());
}

// A reply that lost its "$" does not read as a group: the group could not be read. It is
// asked about, named at the end, and its row stays as it was; the table keeps what it held.
TEST_P(GroupRoundTrip, AReplyWithoutItsDollarIsAGroupNotReadAndKeepsItsRow)
{
    addReader(4, GetParam());
    selectReader(4);
    const QList<QVariantMap> limits = limitCases();
    fillGroups(limits);
    buttons->cmdSendTimeZones_Click();
    ASSERT_EQ(prompt.last(), QStringLiteral("Geçiş grupları gönderme işlemi tamamlandı!"));
    // The reader's empty groups as the table would hold them, and a name no download gives.
    for (int k = limits.size() + 1; k <= 128; ++k)
        run(QStringLiteral("INSERT INTO Groups ([Grup No], [Grup Adi], [Ek Saat]) VALUES (?, ?, 0)"),
            {k, QStringLiteral("Grup %1").arg(k)});
    const int lost = 3;
    // A stored download would name this row "Grup 3", so the different name surviving shows that
    // the row was left alone and not rewritten with equal values.
    run(QStringLiteral("UPDATE Groups SET [Grup Adi] = 'Ana Kapı' WHERE [Grup No] = ?"), {lost});
    const QString all = QStringLiteral("Order By [Grup No]");
    const QStringList before = rows(GroupRows + all);
    // Group 0 plus groups 1 to 128.
    ASSERT_EQ(before.size(), 129);
    // Answers as the reader would, with the stored record or an empty one for the number asked,
    // except that group 3's reply goes out without its leading "$".
    fake.setHandler("TS", [lost](const testsupport::FakeFrame &f, testsupport::FakeReaderState &s) {
        const int k = f.payload.toInt();
        const QByteArray reply = "TS" + f.device
            + s.groups.value(k, testsupport::FakeRecordMemory::emptyGroupRecord(k)) + "**\r";
        return k == lost ? reply : "$" + reply;
    });

    buttons->cmdReceiveTimeZones_Click();

    EXPECT_TRUE(prompt.shown.contains(
        QStringLiteral("Grup No: 3 : Bu geçiş grubunun bilgisi alınamadı, Devam etmek istiyor musunuz?")));
    // 128 groups asked for, less the one whose reply was unreadable, gives 127.
    EXPECT_EQ(prompt.last(), QStringLiteral("Geçiş grupları tam alınamadı! Kaydedilen grup sayısı: 127. "
                                            "Alınamayan gruplar: 3"));
    // Compares the full table: the 127 stored groups must equal what was there, and group 3 must
    // still carry its own name.
    EXPECT_EQ(rows(GroupRows + all), before);
    EXPECT_EQ(groupsPage->datGroups->rowCount(), 129);
    EXPECT_FALSE(busy());
}

INSTANTIATE_TEST_SUITE_P(Transports, GroupRoundTrip, ::testing::Values(Via::Tcp, Via::Serial), viaName);

TEST_F(GroupTransferTest, SendSkipsGroupZeroByItsNumberAndUsesTheListReaderForEraseAndRecords)
{
    addReader(5, Via::Tcp);
    addReader(9, Via::Tcp);
    selectReader(9);
    // Connects to reader 9 first and then moves the list to 5, so the test can tell the reader
    // chosen in the list from the one last connected.
    ASSERT_TRUE(ops->EnsureConnected());
    link->EndBusy();
    deviceList->setCurrentDevice(5);

    buttons->cmdSendTimeZones_Click();

    QList<QByteArray> sent;
    // Keeps the erase and record frames in the order they were sent. Nine characters are "%", two
    // letters, three device digits and three group digits; an erase frame has no payload and is
    // exactly nine long with its "**\r".
    for (const QByteArray &f : fake.frames())
        if (f.mid(1, 2) == "TE" || f.mid(1, 2) == "TN")
            sent << f.left(9);
    EXPECT_EQ(sent, (QList<QByteArray>{"%TE005**\r", "%TN005001", "%TN005002", "%TN005007"}));
    // The count is 4 although three records go out: it covers the table's rows 0, 1, 2 and 7, and
    // group 0 is passed over while still being counted. The progress values below follow the same
    // count.
    EXPECT_TRUE(statuses.contains(QStringLiteral("Cihaz: 5 : Grup hafızası gönderiliyor... 4")));
    EXPECT_EQ(page->currentDeviceId(), 5);
    EXPECT_EQ(progressValue, 4);
    EXPECT_EQ(progressMaximum, 4);
    EXPECT_EQ(prompt.last(), QStringLiteral("Geçiş grupları gönderme işlemi tamamlandı!"));
}

TEST_F(GroupTransferTest, ARefusedEraseSendsNoGroup)
{
    addReader(5, Via::Tcp);
    selectReader(5);
    // The fault is not limited to one use, so a repeated erase would fail as well.
    fake.setFault("TE", FakeFault::wrongLetters());

    buttons->cmdSendTimeZones_Click();

    EXPECT_TRUE(fake.framesWith("TN").isEmpty());
    EXPECT_EQ(prompt.last(), QStringLiteral("Geçiş grup hafızası silinemedi, Lütfen tekrar deneyiniz!"));
    // The status still shows the erase step, which means the sending step was never reached.
    // Groups sent after a failed erase would mix with the old ones in the reader.
    EXPECT_EQ(status, QStringLiteral("Cihaz: 5 : Grup hafızası siliniyor..."));
    EXPECT_FALSE(busy());
}

// One answer to the question about a refused record, with the number of record frames and the
// final prompt expected to follow from it.
struct GroupRefusal {
    const char *name;
    PromptAnswer answer;
    int records;
    QString last;
};

class GroupSendRefusal : public GroupTransferTest, public ::testing::WithParamInterface<GroupRefusal> {};

TEST_P(GroupSendRefusal, AsksAndFollowsTheAnswer)
{
    const GroupRefusal &c = GetParam();
    addReader(5, Via::Tcp);
    selectReader(5);
    // Refuses one record frame, the first, which is group 1; groups 2 and 7 would be accepted.
    fake.setFault("TN", FakeFault::refuse().once());
    // This Yes starts the send; the next queued answer goes to the question about the refused
    // group.
    prompt.answer(PromptAnswer::Yes);
    prompt.answer(c.answer);

    buttons->cmdSendTimeZones_Click();

    // Index 1, since index 0 is the question that starts the send. value() gives an empty string
    // when no such prompt was shown, so the check fails instead of reading out of range.
    EXPECT_EQ(prompt.shown.value(1),
              QStringLiteral("Grup No: 1 : Geçiş grubu gönderilemedi, Devam etmek istiyor musunuz?"));
    EXPECT_EQ(fake.framesWith("TN").size(), c.records);
    EXPECT_EQ(prompt.last(), c.last);
    EXPECT_FALSE(progressShown);
    EXPECT_FALSE(busy());
}

// With No the send stops after the frame for group 1, and the question itself stays the last
// prompt. With Yes groups 2 and 7 follow, making three frames: the refused group is not sent again
// but named in the closing message.
INSTANTIATE_TEST_SUITE_P(
    Answers, GroupSendRefusal,
    ::testing::Values(
        GroupRefusal{"No", PromptAnswer::No, 1,
                     QStringLiteral("Grup No: 1 : Geçiş grubu gönderilemedi, Devam etmek istiyor musunuz?")},
        GroupRefusal{"Yes", PromptAnswer::Yes, 3,
                     QStringLiteral("Geçiş grupları tam gönderilemedi! Gönderilemeyen gruplar: 1")}),
    testsupport::caseName);

TEST_F(GroupTransferTest, AllReadersEraseAndSendToEachActiveReader)
{
    addReader(3, Via::Tcp);
    addReader(5, Via::Tcp);
    // Marks reader 5 inactive, so it must be passed over between 3 and 7.
    devices.record(5)->Active = 0;
    addReader(7, Via::Serial);
    selectReader(3);
    // The single refusal falls on the first record frame, which goes to reader 3. That is why
    // reader 3 gets four record frames for three groups.
    fake.setFault("TN", FakeFault::refuse().once());

    buttons->cmdSendTimeZonesAllDevices_Click();

    for (int device : {3, 7}) {
        EXPECT_EQ(framesTo("TE", device).size(), 1) << device;
        EXPECT_EQ(fake.reader(device)->groups.keys(), (QList<int>{1, 2, 7})) << device;
    }
    // The refused record went again, without a question.
    EXPECT_EQ(framesTo("TN", 3).size(), 4);
    EXPECT_TRUE(framesTo("TE", 5).isEmpty());
    // The starting question and the closing message; a question about the refused record would
    // make it three.
    EXPECT_EQ(prompt.shown.size(), 2);
    EXPECT_EQ(prompt.last(), QStringLiteral("Geçiş grupları gönderme işlemi tamamlandı!"));
    EXPECT_EQ(page->currentDeviceId(), 7);
    EXPECT_EQ(link->PortState(), 2);
    EXPECT_EQ(progressValue, 0);
    EXPECT_FALSE(progressShown);
    EXPECT_FALSE(busy());
}

TEST_F(GroupTransferTest, EraseOneReader)
{
    addReader(5, Via::Tcp);
    selectReader(5);
    // Gives the reader something to lose, so that the empty memory below is the result of the
    // erase.
    fake.reader(5)->groups.insert(1, "x");

    buttons->cmdEraseTimeZoneMemory_Click();

    EXPECT_EQ(prompt.shown.first(), QStringLiteral("Geçiş grup hafızasını silmek istediğinizden emin misiniz?\r\n"
                                                   "NOT: Bu işlem 2-3 saniye sürecektir!"));
    EXPECT_EQ(framesTo("TE", 5).size(), 1);
    EXPECT_TRUE(fake.reader(5)->groups.isEmpty());
    EXPECT_EQ(prompt.last(), QStringLiteral("Geçiş grup hafızası silindi!"));
    EXPECT_FALSE(busy());
}

TEST_F(GroupTransferTest, EraseAllReadersRetriesAsksAndSelectsReaderOneAtTheEnd)
{
    addReader(1, Via::Tcp);
    devices.record(1)->Active = 0;
    addReader(3, Via::Tcp);
    addReader(7, Via::Tcp);
    selectReader(3);
    // Fails each erase at each reader, so the retry fails too and the user is asked.
    fake.setFault("TE", FakeFault::wrongLetters());

    buttons->cmdEraseTimeZoneMemoryAllDevices_Click();

    // Two frames per reader: the first try and one retry before the question. The unqueued answer
    // is Yes, so reader 7 still gets its turn after reader 3 fails.
    EXPECT_EQ(framesTo("TE", 3).size(), 2);
    EXPECT_EQ(framesTo("TE", 7).size(), 2);
    EXPECT_EQ(prompt.shown.value(1), QStringLiteral("Cihaz No: 3 : Geçiş grup hafızası silinemedi, "
                                                    "Devam etmek istiyor musunuz?"));
    EXPECT_EQ(prompt.shown.size(), 3); // no closing message
    // Reader 1 ends up selected even though it is inactive and the run began with 3 selected.
    EXPECT_EQ(page->currentDeviceId(), 1);
    EXPECT_EQ(page->txtOldID->text(), QStringLiteral("1"));
    EXPECT_EQ(link->PortState(), 2);
    EXPECT_FALSE(progressShown);
    EXPECT_FALSE(busy());
}

TEST_F(GroupTransferTest, DownloadKeepsGroupZeroAndOnlyGroupsUpTo128NamedByNumber)
{
    addReader(5, Via::Tcp);
    selectReader(5);
    // Old rows on both sides of 128: those up to 128 must get the name made from their number, and
    // those above it must be gone after the download.
    for (int k = 8; k <= 200; ++k)
        run(QStringLiteral("INSERT INTO Groups ([Grup No], [Grup Adi]) VALUES (?, 'Eski')"), {k});
    auto &memory = fake.reader(5)->groups;
    // A record has 21 characters: three for the group number, two for the limit type, one
    // extra-hour digit, three for the pass count and twelve more. The reader holds 200 of them, to
    // show that numbers above 128 are not asked for.
    for (int k = 1; k <= 200; ++k)
        memory.insert(k, QByteArray::number(k).rightJustified(3, '0') + "00" + "1" + "005" + QByteArray(12, '0'));
    // A type from 16 on and an extra-hour digit from 9 on are passed over.
    memory.insert(3, "003" + QByteArray("16") + "1" + "000" + QByteArray(12, '0'));
    memory.insert(4, "004" + QByteArray("01") + "9" + "000" + QByteArray(12, '0'));

    buttons->cmdReceiveTimeZones_Click();

    EXPECT_EQ(fake.framesWith("TS").size(), 128);
    const QStringList names = rows(QStringLiteral("Select [Grup No], [Grup Adi] From Groups Order By [Grup No]"));
    // Group 0 plus 126 stored groups: 128 asked for, less 3 and 4. The old rows 129 to 200 are not
    // among them.
    EXPECT_EQ(names.size(), 1 + 126);
    EXPECT_EQ(names.first(), QStringLiteral("Grup No=0|Grup Adi=Kişiye Özel Grup"));
    EXPECT_EQ(names.last(), QStringLiteral("Grup No=128|Grup Adi=Grup 128"));
    EXPECT_FALSE(names.contains(QStringLiteral("Grup No=3|Grup Adi=Grup 3")));
    // Groups 3 and 4 were answered, only with values out of range, so they lower the count without
    // being named as groups that could not be read.
    EXPECT_EQ(prompt.last(), QStringLiteral("Geçiş grupları alındı! Kaydedilen grup sayısı: 126"));
    // The groups page shows the new table.
    EXPECT_EQ(groupsPage->datGroups->rowCount(), 127);
}

// A reader that holds the groups in held and refuses every other number (a whole reply with
// a "-" in its group field, so no wait runs to its deadline).
void holdOnly(testsupport::FakeReader &fake, QList<int> held)
{
    // The list is copied into the handler, because the handler runs later, after this function has
    // returned.
    fake.setHandler("TS", [held](const testsupport::FakeFrame &f, testsupport::FakeReaderState &) {
        const int k = f.payload.toInt();
        // The "0-0" takes the place of the three-digit number and 18 zeros follow, so the refusal
        // has the same 21 characters as a real record.
        if (!held.contains(k))
            return "$TS" + f.device + "0-0" + QByteArray(18, '0') + "**\r";
        return "$TS" + f.device + QByteArray::number(k).rightJustified(3, '0') + "001005" + QByteArray(12, '0')
            + "**\r";
    });
}

// One download: which groups the reader holds, how the questions about unreadable groups are
// answered, and the numbers and final prompt expected afterwards.
struct ReplaceCase {
    const char *name;
    QList<int> held;
    int yesAnswers; // then No; -1: Yes to every question
    QStringList groups;
    QString last;
};

class GroupDownloadReplace : public GroupTransferTest, public ::testing::WithParamInterface<ReplaceCase> {};

// The table is replaced only by the groups the reader sent, all at once: a reader that sends
// none, or a download stopped on the way, leaves it as it was.
TEST_P(GroupDownloadReplace, OnlyByWhatTheReaderSent)
{
    const ReplaceCase &c = GetParam();
    addReader(5, Via::Tcp);
    selectReader(5);
    holdOnly(fake, c.held);
    prompt.answer(PromptAnswer::Yes); // the question
    // With -1 no further answers are queued, so each later question gets Yes. With 0 the first
    // unreadable group is answered No, which stops the download.
    if (c.yesAnswers >= 0) {
        for (int i = 0; i < c.yesAnswers; ++i)
            prompt.answer(PromptAnswer::Yes);
        prompt.answer(PromptAnswer::No);
    }

    buttons->cmdReceiveTimeZones_Click();

    EXPECT_EQ(groupNumbers(), c.groups);
    EXPECT_EQ(prompt.last(), c.last);
    // The page must agree with the database after a replaced table as well as after an untouched
    // one.
    EXPECT_EQ(groupsPage->datGroups->rowCount(), c.groups.size());
    EXPECT_FALSE(progressShown);
    EXPECT_FALSE(busy());
}

// Builds the text that rows() returns for a single column: 0 and 7 become "Grup No=0" and "Grup
// No=7". The numbers have to be given in ascending order to match groupNumbers().
QStringList numbered(std::initializer_list<int> numbers)
{
    QStringList list;
    for (int n : numbers)
        list << QStringLiteral("Grup No=%1").arg(n);
    return list;
}

// When the reader holds 3 and 9, those two join rows 0, 1, 2 and 7, and the message lists the
// first 20 of the 126 unread numbers, up to 22, before the dots. When it holds 1 and 2 and the
// answer at group 3 is No, the two groups already received are not stored either.
INSTANTIATE_TEST_SUITE_P(
    Readers, GroupDownloadReplace,
    ::testing::Values(
        ReplaceCase{"NothingSentKeepsTheTable", {}, -1, numbered({0, 1, 2, 7}),
                    QStringLiteral("Cihazdan hiçbir geçiş grubu alınamadı. Geçiş grupları tablosu değiştirilmedi!")},
        // 1, 2 and 7 could not be read: their rows stay.
        ReplaceCase{"TwoSentReplaceTheirRows", {3, 9}, -1, numbered({0, 1, 2, 3, 7, 9}),
                    QStringLiteral("Geçiş grupları tam alınamadı! Kaydedilen grup sayısı: 2. Alınamayan gruplar: 1, 2, "
                                   "4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, ...")},
        ReplaceCase{"StoppedKeepsTheTable", {1, 2}, 0, numbered({0, 1, 2, 7}),
                    QStringLiteral("Grup No: 3 : Bu geçiş grubunun bilgisi alınamadı, Devam etmek istiyor musunuz?")},
        ReplaceCase{"StoppedAtTheFirstKeepsTheTable", {}, 0, numbered({0, 1, 2, 7}),
                    QStringLiteral("Grup No: 1 : Bu geçiş grubunun bilgisi alınamadı, Devam etmek istiyor musunuz?")}),
    testsupport::caseName);

TEST_F(GroupTransferTest, DownloadRefusalYesIsNamedInTheMessage)
{
    addReader(5, Via::Tcp);
    selectReader(5);
    // The refusal falls on the first request, group 1. The unqueued Yes lets the other 127 be read
    // and stored.
    fake.setFault("TS", FakeFault::refuse().once());

    buttons->cmdReceiveTimeZones_Click();

    EXPECT_EQ(prompt.last(), QStringLiteral("Geçiş grupları tam alınamadı! Kaydedilen grup sayısı: 127. "
                                            "Alınamayan gruplar: 1"));
}

// What was typed for the group shown is settled before the groups go: what goes is what the
// page shows and the table holds.
TEST_F(GroupTransferTest, ASendSettlesWhatWasTypedForTheShownGroup)
{
    addReader(5, Via::Tcp);
    selectReader(5);
    // Row 1 of the grid is group 1, since group 0 takes row 0.
    groupsPage->grdRecordsGroups->selectRow(1);
    type(groupsPage->txtGFields[2], QStringLiteral("12"));

    // Clicks the button itself where other tests call its handler, so whatever is connected to its
    // signal runs as it would for a user.
    buttons->cmdSendTimeZones->click();

    // Being the first prompt, the question about the change comes before the one that starts the
    // send.
    EXPECT_EQ(prompt.shown.value(0), QStringLiteral("Grup No: 1 : Değişiklikleri Kaydetmek İstiyor musunuz?"));
    // The literal is split by field: group 001, type 00, extra-hour digit 1, and the typed 12
    // padded to "012".
    EXPECT_EQ(framesTo("TN", 5).value(0), frame("TN", 5, "001" "00" "1" "012" + QByteArray(12, '0')));
    EXPECT_EQ(rows(QStringLiteral("Select [Gecis Sayisi] From Groups Where [Grup No] = 1")),
              QStringList{QStringLiteral("Gecis Sayisi=12")});
}

// The access-limit editor closed from its title bar leaves its changes in the group's row:
// Refresh and a send ask about them as about typing; No drops them, Yes writes them and the
// send carries what is then stored.
TEST_F(GroupTransferTest, ChangesTheLimitEditorLeftInTheRowAreSettledBeforeASend)
{
    addReader(5, Via::Tcp);
    selectReader(5);
    run(QStringLiteral("UPDATE Groups SET [Gecis Sinirlama Tipi] = 6, [Ek Saat] = 1, [Gecis Sayisi] = 0 "
                       "WHERE [Grup No] = 1"));
    // Reloads the values just written to the database, so the editor opens on type 6 and not on
    // the old row.
    groupsPage->cmdRefreshGroup_Click();
    // Used twice, because the first round answers No and loses the change, so it has to be made
    // again for the Yes round.
    const auto changeGroupOne = [this] {
        groupsPage->grdRecordsGroups->selectRow(1);
        tickDayFiveAndCloseByTheTitleBar(groupsPage->cmdGroupTimeZoneSettings);
    };
    const QString question = QStringLiteral("Grup No: 1 : Değişiklikleri Kaydetmek İstiyor musunuz?");
    const QString dayFive = QStringLiteral("Select Gun5 From Groups Where [Grup No] = 1");

    changeGroupOne();
    prompt.answer(PromptAnswer::No);
    groupsPage->cmdRefreshGroup->click();
    EXPECT_EQ(prompt.shown, QStringList{question});
    EXPECT_EQ(rows(dayFive), QStringList{QStringLiteral("Gun5=0")});

    // Cleared so that index 0 below is the first prompt of the send and not the one left from the
    // refresh.
    prompt.shown.clear();
    changeGroupOne();
    buttons->cmdSendTimeZones->click();
    EXPECT_EQ(prompt.shown.value(0), question);
    // A ticked day is stored as -1 and an unticked one as 0.
    EXPECT_EQ(rows(dayFive), QStringList{QStringLiteral("Gun5=-1")});
    records::AccessLimitFields limit;
    limit.limitType = 6;
    limit.extraHours = 1;
    limit.passCount = 0;
    // The array counts from zero, so index 4 is day 5, the column Gun5. The other fields repeat
    // the values written to the row above.
    limit.monthDays[4] = true;
    EXPECT_EQ(framesTo("TN", 5).value(0), frame("TN", 5, "001" + records::BuildAccessLimitBlock(limit)));
}

// A renumbered group keeps its users (and so their rights): they follow it in the same write
// and are sent with the new number. A refused number moves no one; the personal group's users
// keep their own limits under 0.
TEST_F(GroupTransferTest, TheUsersOfARenumberedGroupFollowIt)
{
    // The last argument is the user's group: one user in group 2, one in the personal group 0 and
    // one in group 1, whose group keeps its number.
    addUser(7, 700, 0, QStringLiteral("Ali"), QStringLiteral("Kaya"), 2);
    addUser(9, 900, 0, QStringLiteral("Can"), QStringLiteral("Demir"), 0);
    addUser(11, 1100, 0, QStringLiteral("Ece"), QStringLiteral("Er"), 1);
    addRights(7, 5, true, false);
    const QString groupsOfUsers = QStringLiteral("Select ID, [Grup No] From Users Order By ID");
    // Takes a grid row and not a group number; the row has to be selected first so that the typed
    // number applies to that group.
    const auto renumber = [this](int row, const char *number) {
        groupsPage->grdRecordsGroups->selectRow(row);
        type(groupsPage->txtGFields[0], QString::fromLatin1(number));
        groupsPage->cmdUpdateGroup->click();
    };

    renumber(2, "7"); // group 2 to the number group 7 holds
    EXPECT_EQ(prompt.last(), QStringLiteral("Bu grup no daha önce girişmiş. 1-255 arası farklı bir grup no seçiniz!"));
    EXPECT_EQ(rows(groupsOfUsers), (QStringList{QStringLiteral("ID=7|Grup No=2"), QStringLiteral("ID=9|Grup No=0"),
                                                QStringLiteral("ID=11|Grup No=1")}));

    renumber(2, "5");
    // After 2 became 5 the rows are 0, 1, 5 and 7, so row 0 is still the personal group.
    renumber(0, "4"); // the personal group's row
    EXPECT_EQ(groupNumbers(), (QStringList{QStringLiteral("Grup No=1"), QStringLiteral("Grup No=4"),
                                           QStringLiteral("Grup No=5"), QStringLiteral("Grup No=7")}));
    // User 7 moved from 2 to 5 with his group, while user 9 stays at 0 although the row numbered 0
    // is now 4.
    EXPECT_EQ(rows(groupsOfUsers), (QStringList{QStringLiteral("ID=7|Grup No=5"), QStringLiteral("ID=9|Grup No=0"),
                                                QStringLiteral("ID=11|Grup No=1")}));
    selectUser(7);
    // Only the number changed, so the user's group is still shown under its old name.
    EXPECT_EQ(usersPage->cmbGroup->currentText(), QStringLiteral("Grup 2"));

    addReader(5, Via::Tcp);
    selectReader(5);
    buttons->cmdSendUserSelected->click();
    // User 7's record: his rights at reader 5, then his group.
    EXPECT_EQ(framesTo("NC", 5).value(0).mid(6 + 38, 5), QByteArray("10" "005"));
}

// A new group given only the next free number is asked about before a send, not dropped.
TEST_F(GroupTransferTest, ANewGroupGivenTheNextNumberIsAskedAboutBeforeASend)
{
    addReader(5, Via::Tcp);
    selectReader(5);
    groupsPage->cmdAddGroup->click();
    groupsPage->cmdGrupNoAta->click();
    // The number offered is one above the highest in use, 7, and not the first gap, which would be
    // 3.
    ASSERT_EQ(groupsPage->txtGFields[0]->text(), QStringLiteral("8"));

    buttons->cmdSendTimeZones->click();

    EXPECT_EQ(prompt.shown.value(0), QStringLiteral("Grup No: 8 : Değişiklikleri Kaydetmek İstiyor musunuz?"));
    // The unqueued Yes saved the new group, so it is already in the table when the records are
    // sent.
    EXPECT_EQ(groupNumbers().last(), QStringLiteral("Grup No=8"));
    EXPECT_EQ(framesTo("TN", 5).size(), 4); // groups 1, 2, 7 and 8
}

TEST_F(GroupTransferTest, EmptyGroupListAndNoAtTheQuestion)
{
    addReader(5, Via::Tcp);
    selectReader(5);
    // Deletes group 0 too, so the table is truly empty.
    run(QStringLiteral("Delete * From Groups"));
    buttons->cmdSendTimeZones_Click();
    buttons->cmdSendTimeZonesAllDevices_Click();
    // Each of the two clicks shows its starting question and then this message, so the messages
    // are at indices 1 and 3.
    EXPECT_EQ(prompt.shown.value(1), QStringLiteral("Geçiş grupları tablosu boş"));
    EXPECT_EQ(prompt.shown.value(3), QStringLiteral("Geçiş grupları tablosu boş"));

    prompt.answer(PromptAnswer::No);
    buttons->cmdReceiveTimeZones_Click();
    // Covers the three clicks together: neither an empty table nor a No to the download question
    // may lead to a connection or a frame.
    EXPECT_TRUE(fake.frames().isEmpty());
    EXPECT_EQ(connectRuns, 0);
}

} // namespace
} // namespace transfertest
