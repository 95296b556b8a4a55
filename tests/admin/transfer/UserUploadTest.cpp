/*
 * Drives the user upload and delete button handlers against fake readers and checks what travelled
 * and what the operator was told. A test typically fills the database, adds and selects readers,
 * sets faults and queues prompt answers, then calls a handler and compares the recorded frames,
 * prompts, status and progress. Faults and answers must be in place before the call, because the
 * handler asks its questions while it runs. User records travel in NC frames, the highest user
 * number in MU, the erase in EC and a single delete in DC. A prompt with no queued answer lets the
 * operation go on.
 */
#include "TransferFixture.h"

#include "admin/transfer/ReaderSelection.h"
#include "admin/transfer/UserDelete.h"
#include "admin/transfer/UserUpload.h"
#include "platform/db/Recordset.h"
#include "reader/link/Payloads.h"
#include "tests/support/CaseName.h"
#include "tests/support/HeldDatabase.h"
#include "tests/support/TestClock.h"
#include "tests/support/fake/FakeRecordMemory.h"

#include <QFileInfo>
#include <QLocale>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace transfertest {
namespace {

using platform::PromptAnswer;
using testsupport::FakeFault;
using testsupport::FakeRecordMemory;

// The record a reader keeps for a user of group 1 (no personal limit).
QByteArray record(int id, const QByteArray &card, const QByteArray &password, const QByteArray &first,
                  const QByteArray &last, bool entry, bool exit)
{
    // The parts add up to 61 characters: 5 for the number, 10 card, 8 password, 7 + 1 + 7 names, 2
    // rights flags, 3 group and 18 for the limit block. User 3 starts "00003" "3000000000"
    // "00001234". Padding does not shorten, so a name over 7 characters would shift every field
    // after it.
    return QByteArray::number(id).rightJustified(5, '0') + card + password + first.leftJustified(7, ' ')
        + ' ' + last.leftJustified(7, ' ') + (entry ? '1' : '0') + (exit ? '1' : '0') + "001"
        + QByteArray(18, '0');
}

QByteArray frame(const char *letters, int device, const QByteArray &payload)
{
    // The payload starts at index 6, after the percent sign, two letters and three device digits.
    // frame("MU", 5, "00012") gives %MU00500012** and a carriage return. Tests that slice frames
    // with mid() depend on these positions.
    return QByteArray("%") + letters + QByteArray::number(device).rightJustified(3, '0') + payload
        + "**\r";
}

// Users 12, 3 and 7 (added out of order) with rights at reader 5 for 3 and 7 only; user 12
// has rights at reader 4, which reader 5 must not see. Card 3000000000 travels unsigned.
class UserUploadTest : public TransferFixture {
protected:
    void SetUp() override
    {
        // The base fixture has to be set up first, since the rows below go into the database it
        // provides.
        TransferFixture::SetUp();
        addUser(12, 40000, 99999999, QStringLiteral("Zeynep"), QStringLiteral("Kaya"));
        // The card is stored as a signed 32-bit value: 3000000000 - 4294967296 = -1294967296. The
        // expected record holds 3000000000 again, so the upload must undo the wrap.
        addUser(3, qint64(3000000000LL) - 4294967296LL, 1234, QStringLiteral("Ali"),
                QStringLiteral("Veli"));
        // 2147483647 is the largest signed 32-bit card number and must travel unchanged, next to
        // the wrapped one of user 3. Password 0 must still fill its eight digits.
        addUser(7, 2147483647, 0, QStringLiteral("Ayşe"), QStringLiteral("Çelik"));
        // The arguments are user, reader, entry and exit, so this lets user 3 in at reader 5 but
        // not out.
        addRights(3, 5, true, false);
        addRights(7, 5, true, true);
        addRights(12, 4, true, true);
    }

    const QByteArray user3 = record(3, "3000000000", "00001234", "Ali", "Veli", true, false);
    // Names travel as one byte per letter, with ş as FE and Ç as C7. The literals are split after
    // the escape because a following "e" is itself a hex digit and would be read as part of it.
    const QByteArray user7 = record(7, "2147483647", "00000000", "Ay\xfe" "e", "\xc7" "elik", true, true);
    // Both flags are off because this is the record for reader 5, where user 12 has no rights row.
    // A missing row withholds the rights, not the user.
    const QByteArray user12 = record(12, "0000040000", "99999999", "Zeynep", "Kaya", false, false);
};

// The parameter is the transport, so the same expectations must hold over TCP and over the serial
// line.
class UserUploadVia : public UserUploadTest, public ::testing::WithParamInterface<Via> {};

TEST_P(UserUploadVia, AllUsersGoInIdOrderToTheListReaderWithItsRightsAndTheHighestId)
{
    addReader(5, GetParam());
    addReader(9, GetParam());
    // Reader 9 is selected and connected first, so the send has to leave an open link to another
    // reader and connect to reader 5.
    selectReader(9);
    ASSERT_TRUE(ops->EnsureConnected());
    // The connection was made outside a button handler, so the test ends the busy state itself
    // before it presses a button.
    link->EndBusy();
    // The list's row moves to reader 5 without a click: it addresses the send.
    deviceList->setCurrentDevice(5);

    EXPECT_EQ(buttons->frame().selection().listDevice(), 5);
    buttons->cmdSendUserAll_Click();

    // Numeric order gives 3, 7, 12, although the users were added as 12, 3, 7. Comparing the whole
    // list also proves that no record was sent twice.
    EXPECT_EQ(fake.framesWith("NC"),
              (QList<QByteArray>{frame("NC", 5, user3), frame("NC", 5, user7), frame("NC", 5, user12)}));
    // The value is the highest user number, 12, and not the 3 records sent.
    EXPECT_EQ(fake.framesWith("MU"), QList<QByteArray>{frame("MU", 5, "00012")});
    EXPECT_EQ(fake.reader(5)->users,
              (QMap<int, QByteArray>{{3, user3}, {7, user7}, {12, user12}}));
    EXPECT_TRUE(fake.reader(9)->users.isEmpty());
    // The send also makes the list's reader the current one, in place of reader 9.
    EXPECT_EQ(page->currentDeviceId(), 5);
    EXPECT_EQ(prompt.shown,
              (QStringList{QStringLiteral("Kullanıcı listesini göndermek istiyor musunuz? "),
                           QStringLiteral("Kullanıcı bilgileri gönderme işlemi tamamlandı!")}));
    EXPECT_TRUE(statuses.contains(QStringLiteral("Cihaz: 5 : Kullanıcılar gönderiliyor... 3")));
    EXPECT_EQ(status, QString());
    // The progress display is shown once and hidden once, while its value stays at the final 3 of
    // 3.
    EXPECT_EQ(progressShows, (std::vector<bool>{true, false}));
    EXPECT_EQ(progressValue, 3);
    EXPECT_EQ(progressMaximum, 3);
    EXPECT_FALSE(busy());
    // The link stays open.
    EXPECT_EQ(link->PortState(), 1);
}

TEST_P(UserUploadVia, AllReadersSkipsInactiveAsksForADeadOneAndFillsEachWithItsRights)
{
    addReader(3, GetParam());
    addReader(5, GetParam());
    // An inactive reader is passed over without a question, so it does not appear among the failed
    // readers in the closing message.
    devices.record(5)->Active = 0;
    // The third argument makes the reader dead: connecting to it fails. Its number lies between
    // two working readers, so the run has to continue past it to reach reader 8.
    addReader(6, Via::Tcp, true);
    addReader(8, GetParam());
    addRights(12, 8, false, true);
    selectReader(3);

    buttons->cmdSendAllUsersAllDevices_Click();

    // Three prompts: the opening question, the question about reader 6, which the default answer
    // passes, and a closing message that lists reader 6 as failed.
    EXPECT_EQ(prompt.shown,
              (QStringList{
                  QStringLiteral("Kullanıcı listesini tüm cihazlara göndermek istiyor musunuz? "),
                  QStringLiteral("Cihaz No: 6 : Bağlantı kurulamadı, Devam etmek istiyor musunuz?"),
                  QStringLiteral("Kullanıcı bilgileri tüm cihazlara tam gönderilemedi! Hata olan "
                                 "cihazlar: 6")}));
    // Erase first, then the users with that reader's rights, then the count.
    const QList<QByteArray> toThree = [&] {
        QList<QByteArray> l;
        // Characters 3 to 5 hold the device number and 1 to 2 the letters. US frames are left out
        // so that the comparison covers the erase, the records and the count alone.
        for (const QByteArray &f : fake.frames())
            if (f.mid(3, 3) == "003" && f.mid(1, 2) != "US")
                l << f;
        return l;
    }();
    // Nobody has rights at reader 3, so the three records carry 00 flags. User 3 and reader 3
    // share a number but are unrelated: the rights of user 3 belong to reader 5.
    EXPECT_EQ(toThree, (QList<QByteArray>{frame("EC", 3, ""),
                                          frame("NC", 3, record(3, "3000000000", "00001234", "Ali", "Veli", false, false)),
                                          frame("NC", 3, record(7, "2147483647", "00000000", "Ay\xfe" "e", "\xc7" "elik", false, false)),
                                          frame("NC", 3, record(12, "0000040000", "99999999", "Zeynep", "Kaya", false, false)),
                                          frame("MU", 3, "00012")}));
    EXPECT_TRUE(framesTo("EC", 5).isEmpty());
    EXPECT_TRUE(framesTo("NC", 5).isEmpty());
    // User 12 has exit rights at reader 8, so its flags are 01 here and 00 at reader 3. The
    // records must be built anew for each reader.
    EXPECT_EQ(fake.reader(8)->users.value(12),
              record(12, "0000040000", "99999999", "Zeynep", "Kaya", false, true));
    EXPECT_EQ(fake.reader(8)->users.size(), 3);
    EXPECT_EQ(FakeRecordMemory::userCount(*fake.reader(8)), 12);
    // The page ends on the last reader visited, not on reader 3, which was selected at the start.
    EXPECT_EQ(page->currentDeviceId(), 8);
    EXPECT_EQ(page->txtOldID->text(), QStringLiteral("8"));
    // Sending to all readers ends with the link in state 2, whereas the send to one reader leaves
    // it open in state 1.
    EXPECT_EQ(link->PortState(), 2);
    EXPECT_EQ(link->LastConnectedID(), 8);
    EXPECT_EQ(status, QString());
    EXPECT_FALSE(progressShown);
    EXPECT_FALSE(busy());
}

INSTANTIATE_TEST_SUITE_P(Transports, UserUploadVia, ::testing::Values(Via::Tcp, Via::Serial), viaName);

// The limit columns travel for a user of the personal group only; a user of group 1 with the
// same columns filled sends the zero block.
TEST_F(UserUploadTest, AllUsersCarryTheLimitOfThePersonalGroupOnly)
{
    // The last argument is the group: 0 for the personal group here, 1 for user 21 below. Both get
    // the same limit columns, so a difference in the frames can come from the group alone.
    addUser(20, 2020, 20, QStringLiteral("Kişi"), QStringLiteral("Özel"), 0);
    addUser(21, 2121, 21, QStringLiteral("Grup"), QStringLiteral("Bir"), 1);
    const QVariantMap limit{{QStringLiteral("Gecis Sinirlama Tipi"), 1},
                            {QStringLiteral("Ek Saat"), 2},
                            {QStringLiteral("Gecis Sayisi"), 15},
                            {QStringLiteral("Baslangic Tarihi"), QStringLiteral("2026-01-05 00:00:00")},
                            {QStringLiteral("Bitis Tarihi"), QStringLiteral("2026-12-31 00:00:00")}};
    setUserColumns(20, limit);
    setUserColumns(21, limit);
    addReader(5, Via::Tcp);
    selectReader(5);

    buttons->cmdSendUserAll_Click();

    const QList<QByteArray> sent = fake.framesWith("NC");
    // The order is 3, 7, 12, 20, 21, which puts the two new users at indexes 3 and 4. The size is
    // asserted so that those indexes exist.
    ASSERT_EQ(sent.size(), 5);
    // The last 21 characters are the group and the limit block. After group 000 come type 1, 2
    // extra hours and 15 passes as 012015, then the dates as day, month and year: 050126 and
    // 311226.
    EXPECT_EQ(sent[3].mid(6, 61).right(21), QByteArray("000" "012015" "050126311226"));
    EXPECT_EQ(sent[4].mid(6, 61).right(21), QByteArray("001") + QByteArray(18, '0'));
    EXPECT_EQ(prompt.last(), QStringLiteral("Kullanıcı bilgileri gönderme işlemi tamamlandı!"));
}

TEST_F(UserUploadTest, AllReadersStopsAtNoForADeadReader)
{
    // Reader 2 is dead and comes before reader 4 in the run, so the No arrives before anything
    // could be sent to the working reader.
    addReader(2, Via::Tcp, true);
    addReader(4, Via::Tcp);
    selectReader(4);
    // Answers are used in the order they are queued: Yes starts the upload, No replies to the
    // connection question.
    prompt.answer(PromptAnswer::Yes);
    prompt.answer(PromptAnswer::No);

    buttons->cmdSendAllUsersAllDevices_Click();

    EXPECT_EQ(prompt.shown.size(), 2); // no closing message
    EXPECT_TRUE(fake.framesWith("EC").isEmpty());
    EXPECT_TRUE(fake.framesWith("NC").isEmpty());
    // The current reader has moved to the one that failed, although reader 4 was selected.
    EXPECT_EQ(page->currentDeviceId(), 2);
    EXPECT_EQ(link->PortState(), 2);
    EXPECT_EQ(status, QString());
    EXPECT_EQ(progressValue, 0);
    EXPECT_FALSE(progressShown);
    EXPECT_FALSE(busy());
}

TEST_F(UserUploadTest, AllReadersWithNoActiveReaderEndsWithTheClosingMessage)
{
    buttons->cmdSendAllUsersAllDevices_Click();
    // With no reader to visit there is no failure to report, so the run ends with the success
    // text.
    EXPECT_EQ(prompt.last(), QStringLiteral("Kullanıcı bilgilerini tüm cihazlara gönderme işlemi tamamlandı!"));
    EXPECT_TRUE(fake.frames().isEmpty());
    EXPECT_EQ(link->PortState(), 2);
}

TEST_F(UserUploadTest, AllReadersEraseRefusedTwiceAsksAndYesSendsTheUsersAllTheSame)
{
    addReader(3, Via::Tcp);
    selectReader(3);
    // The fault stays in force, so the repeated erase fails as well and the question has to come.
    fake.setFault("EC", FakeFault::wrongLetters());

    buttons->cmdSendAllUsersAllDevices_Click();

    EXPECT_EQ(framesTo("EC", 3).size(), 2);
    EXPECT_EQ(prompt.shown.at(1), QStringLiteral("Cihaz No: 3 : Cihazın kullanıcı hafızası silinemedi, "
                                                 "Devam etmek istiyor musunuz?"));
    // The records are sent even though the erase failed, and the reader is still listed as failed
    // at the end.
    EXPECT_EQ(fake.reader(3)->users.size(), 3);
    EXPECT_EQ(prompt.last(), QStringLiteral("Kullanıcı bilgileri tüm cihazlara tam gönderilemedi! Hata "
                                            "olan cihazlar: 3"));
}

TEST_F(UserUploadTest, AllReadersRecordRefusedOnceIsSentAgainWithoutAQuestion)
{
    addReader(3, Via::Tcp);
    selectReader(3);
    // The fault hits the first record only, so its second try succeeds.
    fake.setFault("NC", FakeFault::refuse().once());

    buttons->cmdSendAllUsersAllDevices_Click();

    // Three users and one repeat make 4 frames. In the run over all readers a refused record is
    // tried again before anything is asked, while the send to one reader asks at the first
    // refusal.
    EXPECT_EQ(framesTo("NC", 3).size(), 4);
    EXPECT_EQ(fake.reader(3)->users.size(), 3);
    // Just the opening question and the closing message. The recovered record leaves no trace in
    // the result.
    EXPECT_EQ(prompt.shown.size(), 2);
    EXPECT_EQ(prompt.last(), QStringLiteral("Kullanıcı bilgilerini tüm cihazlara gönderme işlemi tamamlandı!"));
}

TEST_F(UserUploadTest, AllReadersCancelAtTheCountQuestionEndsLikeNo)
{
    addReader(3, Via::Tcp);
    addReader(4, Via::Tcp);
    selectReader(3);
    // The count is refused on both tries, after the records of reader 3 have already gone in.
    fake.setFault("MU", FakeFault::refuse());
    prompt.answer(PromptAnswer::Yes);
    prompt.answer(PromptAnswer::Cancel);

    buttons->cmdSendAllUsersAllDevices_Click();

    // The second try's frame may still be on its way when the operation has ended.
    EXPECT_TRUE(waitFor([&] { return framesTo("MU", 3).size() == 2; }, 1000));
    // The question itself is the last prompt, so Cancel ends the run without a closing message.
    EXPECT_EQ(prompt.last(), QStringLiteral("Cihaz No: 3 : Kullanıcılar gönderildi, Ancak kullanıcı sayısı "
                                            "gönderilemedi. Devam etmek istiyor musunuz?"));
    // An erase is the first step at a reader, so its absence shows that reader 4 was not begun.
    EXPECT_TRUE(framesTo("EC", 4).isEmpty());
    EXPECT_EQ(link->PortState(), 2);
    EXPECT_FALSE(busy());
}

// A refused record asks whether to go on: No stops before the count, Yes goes on and the
// closing message names the user instead of reporting success.
struct RefusalCase {
    const char *name;
    PromptAnswer answer;
    // NC frames expected. The first of three users is refused, so No leaves 1 and Yes gives 3,
    // with no repeat of the refused record.
    int records;
    // MU frames expected: 0 when the operator stops, 1 when the send goes on, even though one user
    // is missing on the reader.
    int counts;
    // Last prompt shown. After No this is the refusal question itself, because no closing message
    // follows.
    QString last;
    // Status left behind. Stopping keeps the text of the interrupted step, finishing clears it.
    QString status;
};

class UserUploadRefusal : public UserUploadTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(UserUploadRefusal, AsksAndFollowsTheAnswer)
{
    const RefusalCase &c = GetParam();
    addReader(5, Via::Tcp);
    selectReader(5);
    // User 3 has the lowest number, so the single refusal falls on that record.
    fake.setFault("NC", FakeFault::refuse().once());
    prompt.answer(PromptAnswer::Yes);
    prompt.answer(c.answer);

    buttons->cmdSendUserAll_Click();

    EXPECT_EQ(prompt.shown.at(1), QStringLiteral("Kullanıcı No: 3 : Bu kullanıcı bilgisi gönderilemedi, "
                                                 "Devam etmek istiyor musunuz?"));
    EXPECT_EQ(fake.framesWith("NC").size(), c.records);
    EXPECT_EQ(fake.framesWith("MU").size(), c.counts);
    EXPECT_EQ(prompt.last(), c.last);
    EXPECT_EQ(status, c.status);
    EXPECT_FALSE(busy());
}

// The two cases differ only in the answer to the second prompt. The first prompt, which starts the
// send, is answered Yes in both.
INSTANTIATE_TEST_SUITE_P(
    Answers, UserUploadRefusal,
    ::testing::Values(
        RefusalCase{"NoStops", PromptAnswer::No, 1, 0,
                    QStringLiteral("Kullanıcı No: 3 : Bu kullanıcı bilgisi gönderilemedi, Devam etmek "
                                   "istiyor musunuz?"),
                    QStringLiteral("Cihaz: 5 : Kullanıcılar gönderiliyor... 1")},
        RefusalCase{"YesGoesOn", PromptAnswer::Yes, 3, 1,
                    QStringLiteral("Kullanıcı listesi tam gönderilemedi! Gönderilemeyen kullanıcılar: 3"),
                    QString()}),
    testsupport::caseName);

TEST_F(UserUploadTest, AllUsersCountRefusedSaysSoAndKeepsTheCountStep)
{
    addReader(5, Via::Tcp);
    selectReader(5);
    fake.setFault("MU", FakeFault::refuse());

    buttons->cmdSendUserAll_Click();

    EXPECT_EQ(prompt.last(), QStringLiteral("Kullanıcılar gönderildi, Ancak kullanıcı sayısı gönderilemedi. "
                                            "Tekrar deneyiniz?"));
    // The status keeps the step that failed, while the progress display and the busy state are
    // ended as usual.
    EXPECT_EQ(status, QStringLiteral("Cihaz: 5 : Kullanıcı sayısı gönderiliyor..."));
    EXPECT_FALSE(progressShown);
    EXPECT_FALSE(busy());
}

TEST_F(UserUploadTest, OneUserGoesToTheCurrentReaderWithItsOwnRightsAndTheHighestId)
{
    addReader(5, Via::Tcp);
    addReader(9, Via::Tcp);
    selectReader(5);
    deviceList->setCurrentDevice(9); // the list is not read
    selectUser(7);

    buttons->cmdSendUserSelected_Click();

    // The record has both flags set, which are the rights of user 7 at reader 5. Taking them from
    // reader 9 would give 00.
    EXPECT_EQ(fake.framesWith("NC"), QList<QByteArray>{frame("NC", 5, user7)});
    // The count is still 12, the highest number in the table, although the one user sent is number
    // 7.
    EXPECT_EQ(fake.framesWith("MU"), QList<QByteArray>{frame("MU", 5, "00012")});
    EXPECT_EQ(prompt.last(), QStringLiteral("Kullanıcı No: 7 : Kullanıcı bilgisi gönderildi"));
    EXPECT_EQ(status, QString());
    EXPECT_FALSE(busy());
}

// In Arabic the result names the user in the digits the grids show him in; the frames keep
// their own digits.
TEST_F(UserUploadTest, OneUserSentInArabicIsNamedInArabicIndicDigits)
{
    addReader(5, Via::Tcp);
    selectReader(5);
    selectUser(7);
    // A default-constructed QLocale holds the current default. It is put back before the checks
    // because the default is shared by the whole process and would change the digits in later
    // tests.
    const QLocale kept;
    QLocale::setDefault(QLocale(QStringLiteral("ar")));

    buttons->cmdSendUserSelected_Click();

    QLocale::setDefault(kept);
    EXPECT_EQ(fake.framesWith("NC"), QList<QByteArray>{frame("NC", 5, user7)});
    EXPECT_EQ(prompt.last(), QStringLiteral("Kullanıcı No: ٧ : Kullanıcı bilgisi gönderildi"));
}

TEST_F(UserUploadTest, OneUserRefusedSendsNoCount)
{
    addReader(5, Via::Tcp);
    selectReader(5);
    selectUser(3);
    fake.setFault("NC", FakeFault::refuse());

    buttons->cmdSendUserSelected_Click();

    // The count follows an accepted record. Without one the reader's stored number is left alone.
    EXPECT_TRUE(fake.framesWith("MU").isEmpty());
    EXPECT_EQ(prompt.last(), QStringLiteral("Kullanıcı No: 3 : Kullanıcı bilgisi gönderilemedi"));
    EXPECT_FALSE(busy());
}

TEST_F(UserUploadTest, ADeadReaderShowsOnlyTheConnectMessage)
{
    addReader(5, Via::Tcp, true);
    selectReader(5);

    buttons->cmdSendUserAll_Click();

    // The size is asserted before the prompts are indexed. Two entries mean the failed connection
    // is not followed by a second message about the users.
    ASSERT_EQ(prompt.shown.size(), 2);
    EXPECT_EQ(prompt.shown[0], QStringLiteral("Kullanıcı listesini göndermek istiyor musunuz? "));
    // The comparison stops at the colon, so the port number that follows does not matter.
    EXPECT_TRUE(prompt.shown[1].startsWith(QStringLiteral("TCPIP Port Açılamadı: Cihaz No 5, 127.0.0.1:")))
        << prompt.shown[1].toStdString();
    EXPECT_EQ(connectRuns, 1);
    EXPECT_EQ(status, QString());
    EXPECT_TRUE(fake.frames().isEmpty());
    EXPECT_FALSE(busy());
}

TEST_F(UserUploadTest, NoAtTheQuestionSendsNothing)
{
    addReader(5, Via::Tcp);
    selectReader(5);
    selectUser(3);
    // One No for each of the four handlers called below.
    for (int i = 0; i < 4; ++i)
        prompt.answer(PromptAnswer::No);

    buttons->cmdSendUserAll_Click();
    buttons->cmdSendUserSelected_Click();
    buttons->cmdSendAllUsersAllDevices_Click();
    buttons->cmdSelectedUserDelete_Click();

    EXPECT_EQ(prompt.shown.size(), 4);
    EXPECT_TRUE(fake.frames().isEmpty());
    // The question comes before the connection, so a No costs no attempt to reach the reader.
    EXPECT_EQ(connectRuns, 0);
}

TEST_F(UserUploadTest, AnEmptyUsersTableEndsWithItsMessage)
{
    addReader(5, Via::Tcp);
    selectReader(5);
    run(QStringLiteral("Delete * From Users"));
    // The open recordset has to be read again, or it would still hold the users just deleted.
    ASSERT_TRUE(data->UsersRecordset.requery());

    buttons->cmdSendUserAll_Click();
    buttons->cmdSendUserSelected_Click();
    buttons->cmdSendAllUsersAllDevices_Click();
    buttons->cmdSelectedUserDelete_Click();

    // Each handler asks first and then reports the empty list, so the questions are at 0, 2, 4, 6
    // and the messages at 1, 3, 5, 7. value() gives an empty text for a missing entry, which fails
    // the check without reading out of range.
    for (int i = 1; i < 8; i += 2)
        EXPECT_EQ(prompt.shown.value(i), QStringLiteral("Kullanıcı listesi boş")) << i;
    EXPECT_TRUE(fake.frames().isEmpty());
    EXPECT_FALSE(busy());
}

// Users that cannot be read (another program holds the database past the wait) are said with
// the file and the reason, never taken for an empty list or a highest number of 0.
TEST_F(UserUploadTest, UsersThatCannotBeReadAreSaidAndNothingIsSent)
{
    addReader(5, Via::Tcp);
    selectReader(5);
    const int wait = platform::db::Session::busyTimeoutMs();
    // A wait of 100 ms lets the locked database fail quickly. The setting is static, so the former
    // value is kept and put back after the block.
    platform::db::Session::setBusyTimeoutMs(100);
    {
        // The hold lasts to the end of this block, so both clicks meet the locked database.
        testsupport::HeldDatabase held(data->databasePath());
        ASSERT_TRUE(held.held());
        buttons->cmdSendUserAll->click();
        buttons->cmdSendUserSelected->click();
    }
    platform::db::Session::setBusyTimeoutMs(wait);

    // Each button gives its question and then an error, so the errors are at indexes 1 and 3.
    ASSERT_EQ(prompt.shown.size(), 4);
    for (int i = 1; i < 4; i += 2) {
        EXPECT_TRUE(prompt.shown.value(i).startsWith(QStringLiteral("Hata oluştu"))) << prompt.shown.value(i).toStdString();
        EXPECT_TRUE(prompt.shown.value(i).contains(QFileInfo(data->databasePath()).fileName())) << i;
        EXPECT_TRUE(prompt.shown.value(i).contains(
            QStringLiteral("Veritabanı başka bir program tarafından kullanılıyor"))) << i;
    }
    EXPECT_TRUE(fake.frames().isEmpty());
    EXPECT_FALSE(busy());
}

TEST_F(UserUploadTest, ViewOnlyOperatorsFindTheButtonsDisabledAndRefused)
{
    addReader(5, Via::Tcp);
    selectReader(5);
    buttons->setFullRights(false);

    EXPECT_FALSE(buttons->cmdSendUserAll->isEnabled());
    EXPECT_FALSE(buttons->cmdReceiveTimeZones->isEnabled());
    // Calling the handlers directly bypasses the disabled buttons, so this checks that the
    // handlers refuse on their own, before any question.
    buttons->cmdSendUserAll_Click();
    buttons->cmdSelectedUserDelete_Click();
    EXPECT_TRUE(prompt.shown.isEmpty());
    EXPECT_TRUE(fake.frames().isEmpty());
}

// Deleting the selected user on the current reader: the number in five digits, the database
// untouched, and a reader that does not answer reported.
struct DeleteCase {
    const char *name;
    qint64 id;
    // True makes the reader ignore the delete, false makes it answer.
    bool silent;
    QByteArray payload;
    QString message;
};

class UserDeleteTest : public UserUploadTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(UserDeleteTest, SendsTheNumberAndKeepsTheDatabase)
{
    const DeleteCase &c = GetParam();
    // 60000 uses all five digits and lies beyond the signed 16-bit range, so a narrower number
    // type would spoil the frame.
    addUser(60000, 777, 1, QStringLiteral("Son"), QStringLiteral("Kisi"));
    addReader(9, Via::Tcp);
    selectReader(9);
    selectUser(c.id);
    // A silent reader's time-out costs no waiting.
    testsupport::TestClock clock;
    // The clock is replaced in the silent case alone, hence the optional. It is declared after the
    // clock and so destroyed before it.
    std::optional<testsupport::ScopedClock> simulated;
    if (c.silent) {
        simulated.emplace(clock);
        fake.setFault("DC", FakeFault::silence());
    } else
        fake.reader(9)->users.insert(int(c.id), "x");
    // Users and their rights are both captured, since a delete on the reader must leave the two
    // tables as they were.
    const QStringList before = rows(QStringLiteral("Select * From Users Order By ID"))
        + rows(QStringLiteral("Select * From UsersAccess Order By ID"));

    buttons->cmdSelectedUserDelete_Click();

    // Exactly one frame is expected in the silent case too, so an unanswered delete is not sent
    // again.
    EXPECT_EQ(fake.framesWith("DC"), QList<QByteArray>{frame("DC", 9, c.payload)});
    EXPECT_EQ(prompt.last(), c.message);
    if (!c.silent) {
        EXPECT_FALSE(fake.reader(9)->users.contains(int(c.id)));
    }
    EXPECT_EQ(rows(QStringLiteral("Select * From Users Order By ID"))
                  + rows(QStringLiteral("Select * From UsersAccess Order By ID")),
              before);
    EXPECT_EQ(status, QString());
    EXPECT_FALSE(busy());
}

INSTANTIATE_TEST_SUITE_P(
    Users, UserDeleteTest,
    ::testing::Values(
        DeleteCase{"User7", 7, false, "00007", QStringLiteral("Kullanıcı No: 7 : Kullanıcı cihazdan silindi")},
        DeleteCase{"User60000", 60000, false, "60000",
                   QStringLiteral("Kullanıcı No: 60000 : Kullanıcı cihazdan silindi")},
        DeleteCase{"NoAnswer", 3, true, "00003",
                   QStringLiteral("Kullanıcı No: 3 : Kullanıcı cihazdan silinemedi")}),
    testsupport::caseName);

} // namespace
} // namespace transfertest

namespace transfertest {
namespace {

TEST_F(UserUploadTest, ANameWithFrameCharactersIsRefusedAndNamed)
{
    // The percent sign opens a frame, so it must not appear inside a payload. Number 5 puts this
    // user between 3 and 7, with others still to send after the refusal.
    addUser(5, 555, 5, QStringLiteral("A%B"), QStringLiteral("C"));
    addReader(5, Via::Tcp);
    selectReader(5);

    buttons->cmdSendUserAll_Click();

    // The reason comes first at index 1, then the usual question whether to go on at index 2.
    EXPECT_EQ(prompt.shown.value(1), reader::UnsafeTextMessage());
    EXPECT_EQ(prompt.shown.value(2), QStringLiteral("Kullanıcı No: 5 : Bu kullanıcı bilgisi gönderilemedi, "
                                                    "Devam etmek istiyor musunuz?"));
    // Four users but three frames: the record of user 5 is stopped before it reaches the link,
    // while 3, 7 and 12 are sent.
    EXPECT_EQ(fake.framesWith("NC").size(), 3);
    EXPECT_FALSE(fake.reader(5)->users.contains(5));
    EXPECT_EQ(prompt.last(), QStringLiteral("Kullanıcı listesi tam gönderilemedi! Gönderilemeyen kullanıcılar: 5"));
}

} // namespace
} // namespace transfertest
