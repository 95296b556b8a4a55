/*
 * Tests the buttons that receive users from a reader into the Users and UsersAccess tables, for a
 * whole range of user numbers and for the selected user alone. A test fills the fake reader's user
 * memory, queues answers for the prompts and starts the receive. It then compares the stored rows,
 * the prompts, the status text and the UC request frames with what is expected. Bad replies, card
 * clashes, a cut link and a locked database come in through fake faults, custom UC handlers or a
 * second connection. Reader 5 on TCP is selected before each test body, and transport tests then
 * switch to reader 6.
 */
#include "LimitCases.h"
#include "TransferFixture.h"

#include "admin/transfer/TransferFrame.h"
#include "admin/transfer/UserDownload.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Session.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestClock.h"
#include "tests/support/fake/FakeRecordMemory.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace transfertest {
namespace {

using platform::PromptAnswer;
using testsupport::FakeFault;
using testsupport::FakeRecordMemory;

// Ordered by ID, as two results are compared line by line as text.
const QString UsersRows = QStringLiteral(
    "Select ID, [Kart ID], Sifre, Adi, Soyadi, [Grup No], [Gecis Sinirlama Tipi], [Ek Saat], "
    "[Gecis Sayisi], [Baslangic Tarihi], [Bitis Tarihi], [Baslangic Saati], [Bitis Saati], "
    "Pazartesi, Sali, Carsamba, Persembe, Cuma, Cumartesi, Pazar, [Gunluk Saat Siniri], "
    "[Pazartesi Baslangic Saati], [Pazartesi Bitis Saati], Gun1, Gun2, Gun7, Gun8, Gun9, Gun16, "
    "Gun17, Gun24, Gun25, Gun30, Gun31, [Baslangic Saati 1], [Baslangic Saati 2], "
    "[Baslangic Saati 3], [Departman No] From Users Order By ID");
const QString RightsRows =
    QStringLiteral("Select ID, [Cihaz No], Giris, Cikis From UsersAccess Order By ID, [Cihaz No]");

// A user record as a reader holds it, group 1.
QByteArray slot(int id, const QByteArray &card, const QByteArray &first = "Ali")
{
    // Layout by position: number 0-4, card 5-14, password 15-22, first name 23-29, a blank, last
    // name 31-37, entry and exit rights at 38 and 39, group 40-42, then 18 zeros, 61 bytes in all.
    // The card is not padded here, so callers must pass exactly ten bytes or everything behind it
    // shifts. Names are padded but not cut, so they may have at most seven bytes.
    return QByteArray::number(id).rightJustified(5, '0') + card + "00000042"
        + first.leftJustified(7, ' ') + ' ' + QByteArray("Kaya").leftJustified(7, ' ') + "10"
        + "001" + QByteArray(18, '0');
}

class UserDownloadTest : public TransferFixture {
protected:
    void SetUp() override
    {
        // The base must run first, since it creates the fake line and the device list that
        // addReader works on.
        TransferFixture::SetUp();
        addReader(5, Via::Tcp);
        selectReader(5);
    }

    void download(int n)
    {
        // Calls the handler directly, without going through the button's click.
        buttons->txtUserNumber->setText(QString::number(n));
        buttons->cmdReceiveUser_Click();
    }
};

class UserRoundTrip : public UserDownloadTest, public ::testing::WithParamInterface<Via> {};

// What the upload writes, the download reads back: every limit type, every weekday, the card
// codings beyond 2^31, the rights at the reader.
TEST_P(UserRoundTrip, UploadThenDownloadGivesTheSameRows)
{
    addReader(6, GetParam());
    selectReader(6);
    const QList<QVariantMap> limits = limitCases();
    // The rights vary with the number: user 1 has neither, user 2 entry only, user 3 exit only and
    // user 6 both.
    for (int i = 0; i < limits.size(); ++i) {
        const qint64 id = i + 1;
        addUser(id, 1000 + id, 111 * id, QStringLiteral("Ad%1").arg(id), QStringLiteral("Şoy%1").arg(id), 0);
        setUserColumns(id, limits.at(i));
        addRights(id, 6, id % 2 == 0, id % 3 == 0);
    }
    // The subtraction gives -2147483648, which is 2^31 held in a signed 32-bit value. The empty
    // last name is a case of its own.
    addUser(40, qint64(2147483648LL) - 4294967296LL, 7, QStringLiteral("Çağla"), QString(), 5);
    addRights(40, 6, true, true);
    // The upper ends: the largest positive 32-bit card, a password that fills all eight digits,
    // and group 255.
    addUser(41, 2147483647, 99999999, QStringLiteral("Max"), QStringLiteral("Kart"), 255);
    addRights(41, 6, false, false);
    addRights(41, 2, true, true); // another reader's row stays as it is

    buttons->cmdSendUserAll_Click();
    // An ASSERT, because comparing the rows means nothing if the upload did not finish.
    ASSERT_EQ(prompt.last(), QStringLiteral("Kullanıcı bilgileri gönderme işlemi tamamlandı!"));
    // Taken after the upload and before the deletes, so this is the state the download has to
    // restore.
    const QStringList users = rows(UsersRows);
    const QStringList rights = rows(RightsRows);
    run(QStringLiteral("Delete * From Users"));
    // Only reader 6's rights are removed. User 41's row for reader 2 must still be there,
    // unchanged, when the rights are compared.
    run(QStringLiteral("Delete * From UsersAccess Where [Cihaz No] = 6"));

    // The count is the highest user number to ask for, not the number of users held, so 41 is
    // needed to reach the last one.
    download(41);

    EXPECT_EQ(prompt.last(), QStringLiteral("Kullanıcı bilgileri alındı"));
    EXPECT_EQ(rows(UsersRows), users);
    EXPECT_EQ(rows(RightsRows), rights);
    // The rights row carries the card as well, and it must have the same signed form as in Users.
    EXPECT_EQ(rows(QStringLiteral("Select [Kart ID] From UsersAccess Where ID = 40 And [Cihaz No] = 6")),
              QStringList{QStringLiteral("Kart ID=-2147483648")});
    EXPECT_EQ(status, QString());
    EXPECT_FALSE(progressShown);
    EXPECT_FALSE(busy());
}

INSTANTIATE_TEST_SUITE_P(Transports, UserRoundTrip, ::testing::Values(Via::Tcp, Via::Serial), viaName);

TEST_F(UserDownloadTest, EmptySlotsArePassedOverWithoutAQuestion)
{
    // Four kinds of empty: the fake's own empty record, a card of zeros, a zero with a minus sign,
    // and a number the reader does not hold. Only slot 1 has a real card.
    auto &memory = fake.reader(5)->users;
    memory.insert(1, slot(1, "0000001234"));
    memory.insert(2, FakeRecordMemory::emptyUserRecord(2));
    memory.insert(3, slot(3, "0000000000"));
    memory.insert(4, slot(4, "-000000000"));
    // 5 is not held: the reader answers with an empty slot.

    download(5);

    // Empty slots are still requested one by one; they are skipped only once the reply is in.
    EXPECT_EQ(fake.framesWith("UC").size(), 5);
    EXPECT_EQ(prompt.shown, (QStringList{QStringLiteral("Kullanıcı listesini almak istiyor musunuz? \r\n"
                                                        "Önemli Not: Mevcut kullanıcı listesi güncellenecek!"),
                                         QStringLiteral("Kullanıcı bilgileri alındı")}));
    EXPECT_EQ(rows(QStringLiteral("Select ID, [Kart ID], Adi From Users")),
              QStringList{QStringLiteral("ID=1|Kart ID=1234|Adi=Ali")});
    // An entry right of "1" in the record is stored as -1, the database's value for true.
    EXPECT_EQ(rows(QStringLiteral("Select ID, [Cihaz No], Giris, Cikis From UsersAccess")),
              QStringList{QStringLiteral("ID=1|Cihaz No=5|Giris=-1|Cikis=0")});
}

// A user that cannot be read, or whose card another user holds, asks whether to go on: No
// stops where it is and says how many users were stored, Yes goes on and the closing message
// names the user.
struct FailureCase {
    const char *name;
    // True gives user 2 the card that user 9 already holds. False makes the reply to user 2 carry
    // another user's number.
    bool clash;
    // Answers the second prompt, the one about user 2; the first prompt always gets Yes.
    PromptAnswer answer;
    QString question;
    QStringList stored;
    QString last;
    // After No the text stays at the user where the receive stopped; after Yes the run reaches its
    // end and the text is cleared.
    QString status;
};

class UserDownloadFailure : public UserDownloadTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(UserDownloadFailure, AsksAndFollowsTheAnswer)
{
    const FailureCase &c = GetParam();
    // User 9 lies outside the range 1 to 3 that is read, so both the row and its card 5555 must
    // survive in every case.
    addUser(9, 5555, 1, QStringLiteral("Eski"), QStringLiteral("Kişi"));
    auto &memory = fake.reader(5)->users;
    memory.insert(1, slot(1, "0000001111"));
    memory.insert(2, slot(2, c.clash ? "0000005555" : "0000002222"));
    memory.insert(3, slot(3, "0000003333"));
    if (!c.clash)
        fake.setHandler("UC", [](const testsupport::FakeFrame &f, testsupport::FakeReaderState &s) {
            const int n = f.payload.toInt();
            // User 2 is answered with a well-formed record whose number says 3. mid(5) drops the
            // old five-digit number before the new one is put in front, so nothing but the number
            // gives the reply away.
            const QByteArray data = n == 2 ? QByteArray("00003") + s.users.value(3).mid(5) : s.users.value(n);
            return "$UC" + f.device + data + "**\r";
        });
    prompt.answer(PromptAnswer::Yes);
    prompt.answer(c.answer);

    download(3);

    // value(1) is the second prompt. It gives an empty string if there was none, so the test fails
    // in the comparison instead of stopping on a bad index.
    EXPECT_EQ(prompt.shown.value(1), c.question);
    EXPECT_EQ(rows(QStringLiteral("Select ID From Users Order By ID")), c.stored);
    EXPECT_EQ(rows(QStringLiteral("Select [Kart ID] From Users Where ID = 9")),
              QStringList{QStringLiteral("Kart ID=5555")});
    EXPECT_EQ(prompt.last(), c.last);
    EXPECT_EQ(status, c.status);
    EXPECT_FALSE(progressShown);
    EXPECT_FALSE(busy());
}

// The number that ends the closing message changes meaning with the answer. After No it is a
// count, 1, because only user 1 was stored. After Yes it is a user number, 2, the one that was
// passed over while user 3 was still stored.
INSTANTIATE_TEST_SUITE_P(
    Answers, UserDownloadFailure,
    ::testing::Values(
        FailureCase{"UnreadNo", false, PromptAnswer::No,
                    QStringLiteral("Kullanıcı No: 2 : Kullanıcı bilgileri alınamadı, Devam etmek istiyor musunuz?"),
                    {QStringLiteral("ID=1"), QStringLiteral("ID=9")},
                    QStringLiteral("Kullanıcı bilgileri tam alınamadı! Alınan kullanıcı sayısı: 1"),
                    QStringLiteral("Cihaz: 5 : Kullanıcılar alınıyor... 2")},
        FailureCase{"UnreadYes", false, PromptAnswer::Yes,
                    QStringLiteral("Kullanıcı No: 2 : Kullanıcı bilgileri alınamadı, Devam etmek istiyor musunuz?"),
                    {QStringLiteral("ID=1"), QStringLiteral("ID=3"), QStringLiteral("ID=9")},
                    QStringLiteral("Kullanıcı bilgileri tam alınamadı! Alınamayan kullanıcılar: 2"), QString()},
        FailureCase{"ClashNo", true, PromptAnswer::No,
                    QStringLiteral("Kullanıcı No: 2 : Kart ID listedeki diğer bir kullanıcı ile çakıştı, "
                                   "Devam etmek istiyor musunuz?"),
                    {QStringLiteral("ID=1"), QStringLiteral("ID=9")},
                    QStringLiteral("Kullanıcı bilgileri tam alınamadı! Alınan kullanıcı sayısı: 1"),
                    QStringLiteral("Cihaz: 5 : Kullanıcılar alınıyor... 2")},
        FailureCase{"ClashYes", true, PromptAnswer::Yes,
                    QStringLiteral("Kullanıcı No: 2 : Kart ID listedeki diğer bir kullanıcı ile çakıştı, "
                                   "Devam etmek istiyor musunuz?"),
                    {QStringLiteral("ID=1"), QStringLiteral("ID=3"), QStringLiteral("ID=9")},
                    QStringLiteral("Kullanıcı bilgileri tam alınamadı! Alınamayan kullanıcılar: 2"), QString()}),
    testsupport::caseName);

// The write transactions committed on the database file so far: SQLite counts them in the
// file's header (the change counter, 4 bytes at offset 24).
qint64 commitsOf(const QString &path)
{
    // Gives -1 if the file cannot be read or is too short.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(24))
        return -1;
    const QByteArray counter = file.read(4);
    // The counter is stored with the highest byte first, so the bytes 0, 0, 1, 2 give 258. Going
    // through quint8 keeps a byte above 127 from being sign-extended.
    return counter.size() == 4 ? qint64(quint32(quint8(counter[0])) << 24 | quint32(quint8(counter[1])) << 16
                                        | quint32(quint8(counter[2])) << 8 | quint32(quint8(counter[3])))
                               : -1;
}

// Users 1..count as reader 5 holds them, with scattered cards; entry on for the odd ones.
void holdUsers(testsupport::FakeReader &fake, int count)
{
    // The records go to reader 5 only; tests on reader 6 copy the whole memory over.
    auto &memory = fake.reader(5)->users;
    for (int id = 1; id <= count; ++id) {
        // 1000003 is prime and does not divide 7919, so different numbers below it get different
        // cards and no clash arises by accident. Adding 1 keeps a card from being zero, which
        // would read as an empty slot. User 1 gets 7920, padded to "0000007920".
        QByteArray record = slot(id, QByteArray::number((id * 7919LL) % 1000003 + 1).rightJustified(10, '0'));
        // Position 38 is the entry right; the exit right behind it stays "0" from slot().
        record[38] = id % 2 ? '1' : '0';
        memory.insert(id, record);
    }
}

class UserDownloadOver : public UserDownloadTest, public ::testing::WithParamInterface<Via> {
protected:
    void SetUp() override
    {
        // Reader 5 stays on the line, but reader 6 with the transport under test becomes the
        // selected one.
        UserDownloadTest::SetUp();
        addReader(6, GetParam());
        selectReader(6);
    }
    void press(int n)
    {
        buttons->txtUserNumber->setText(QString::number(n));
        // click() does nothing on a disabled button, so this also needs the button to be enabled
        // and connected to its handler.
        buttons->cmdReceiveUser->click();
    }

    // Declared before scopedClock, which takes it by reference. As members, both are in place
    // before SetUp runs and remain until after TearDown.
    testsupport::TestClock clock;
    testsupport::ScopedClock scopedClock{clock};
};

// Every user the reader holds is stored with his rights at the reader, and the users are
// committed together: no more commits than one a quarter second of the run, however many users
// come (each reply here takes 100 ms of the test clock). The count under way is drawn at the
// send's pace too, not for every user.
TEST_P(UserDownloadOver, StoresEveryUserWithAFewCommits)
{
    constexpr int Users = 120;
    holdUsers(fake, Users);
    // Copies the records; they name a user but no device, so they fit either reader.
    fake.reader(6)->users = fake.reader(5)->users;
    // 120 replies of 100 ms make the run at least 12000 ms long on the test clock, long enough for
    // the time-based limits below to mean something.
    fake.setFault("UC", FakeFault::late(100));
    // Read just before the press, so commits made by the set-up are not counted.
    const qint64 commitsBefore = commitsOf(data->databasePath());
    const qint64 start = clock.monotonicMs();

    press(Users);

    const qint64 commits = commitsOf(data->databasePath()) - commitsBefore;
    const qint64 elapsed = clock.monotonicMs() - start;
    EXPECT_EQ(prompt.last(), QStringLiteral("Kullanıcı bilgileri alındı"));
    // Comparing the count and the sum of the cards shows a lost user or a wrong card in either
    // table without listing 120 rows.
    EXPECT_EQ(rows(QStringLiteral("Select Count(*) As N, Sum([Kart ID]) As Cards From Users")),
              rows(QStringLiteral("Select Count(*) As N, Sum([Kart ID]) As Cards From UsersAccess "
                                  "Where [Cihaz No] = 6")));
    EXPECT_EQ(rows(QStringLiteral("Select Count(*) As N From Users")), QStringList{QStringLiteral("N=120")});
    // Half of the 120 users have odd numbers, and those hold the entry right.
    EXPECT_EQ(rows(QStringLiteral("Select Count(*) As N From UsersAccess Where [Cihaz No] = 6 And Giris <> 0")),
              QStringList{QStringLiteral("N=60")});
    EXPECT_EQ(rows(QStringLiteral("Select Count(*) As N From UsersAccess Where Cikis <> 0")),
              QStringList{QStringLiteral("N=0")});
    // One user checked by value: 77 * 7919 = 609763, which is below 1000003, plus 1.
    EXPECT_EQ(rows(QStringLiteral("Select ID, [Kart ID] From Users Where ID = 77")),
              QStringList{QStringLiteral("ID=77|Kart ID=609764")});
    EXPECT_GE(elapsed, Users * 100);
    EXPECT_GT(commits, 0);
    // At 12000 ms the limit is 12000 / 250 + 3 = 51, well under the 120 that one commit for each
    // user would need. The check above rules out a counter that never moved.
    EXPECT_LE(commits, elapsed / 250 + 3);
    EXPECT_LE(statuses.size(), elapsed / TransferFrame::CountEveryMs + 4);
    // The last count must be drawn even though the counts in between may be left out.
    EXPECT_TRUE(statuses.contains(QStringLiteral("Cihaz: 6 : Kullanıcılar alınıyor... 120")));
    EXPECT_FALSE(busy());
}

// A receive that ends early: the reader's link is cut at user 6 (the connection dropped, the
// serial line silent), or user 6's card is held by another user. Every user before it is
// stored once, committed before the question is shown, and the stop says how many were stored.
struct StopCase {
    const char *name;
    // True puts a held card into user 6's record; false cuts the link when user 6 is requested.
    bool clash;
    QString question;
};

class UserDownloadStop : public UserDownloadTest,
                         public ::testing::WithParamInterface<std::tuple<StopCase, Via>> {};

TEST_P(UserDownloadStop, KeepsEveryUserBeforeItAndSaysTheCount)
{
    const StopCase &c = std::get<0>(GetParam());
    testsupport::TestClock clock;
    testsupport::ScopedClock scopedClock(clock);
    addReader(6, std::get<1>(GetParam()));
    selectReader(6);
    // Number 200 is outside the ten users read, and the queries below use ID < 100 to keep this
    // row out of the result.
    addUser(200, 5555, 1, QStringLiteral("Eski"), QStringLiteral("Kişi"));
    holdUsers(fake, 10);
    fake.reader(6)->users = fake.reader(5)->users;
    // Ten bytes from position 5 are the card, replaced by the one user 200 holds. The length stays
    // the same, so the record is still well formed.
    if (c.clash)
        fake.reader(6)->users[6].replace(5, 10, "0000005555");
    testsupport::FakeReader &line = fake;
    fake.setHandler("UC", [&line, &c](const testsupport::FakeFrame &f, testsupport::FakeReaderState &s) {
        const int n = f.payload.toInt();
        // The fault is set while request 6 is being served, so users 1 to 5 get normal replies
        // first.
        if (n == 6 && !c.clash)
            line.setFault("UC", FakeFault::drop());
        return "$UC" + f.device + s.users.value(n) + "**\r";
    });
    // What another program sees while the question is shown.
    QStringList committedAtQuestion;
    // A separate connection sees only what has been committed, so rows still waiting in the
    // download's transaction would be missing from its answer.
    platform::db::Connection other;
    ASSERT_TRUE(other.openReadOnly(data->databasePath()));
    prompt.whileShown = [&](const QString &text) {
        // Lets only the question about a single user through. The opening question and the closing
        // message begin with other words and are passed over.
        if (!text.startsWith(QStringLiteral("Kullanıcı No")))
            return;
        platform::db::Recordset rs;
        ASSERT_TRUE(rs.open(other, QStringLiteral("Select ID From Users Where ID < 100 Order By ID")));
        bool moved = true;
        for (; !rs.eof(); moved = rs.moveNext())
            committedAtQuestion << rs.value(0).toString();
        EXPECT_TRUE(moved) << qPrintable(rs.errorText());
    };
    // Yes starts the receive, No stops it at user 6.
    prompt.answer(PromptAnswer::Yes);
    prompt.answer(PromptAnswer::No);
    buttons->txtUserNumber->setText(QStringLiteral("10"));

    buttons->cmdReceiveUser->click();

    const QStringList before{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                             QStringLiteral("4"), QStringLiteral("5")};
    EXPECT_EQ(prompt.shown.value(1), c.question);
    // All five users must be visible from outside at this moment, while the operator may still
    // leave the question open for a long time.
    EXPECT_EQ(committedAtQuestion, before);
    EXPECT_EQ(rows(QStringLiteral("Select ID From Users Where ID < 100 Order By ID")),
              QStringList({QStringLiteral("ID=1"), QStringLiteral("ID=2"), QStringLiteral("ID=3"),
                           QStringLiteral("ID=4"), QStringLiteral("ID=5")}));
    // The rights are kept along with the users, so neither table may be ahead of the other after a
    // stop.
    EXPECT_EQ(rows(QStringLiteral("Select ID From UsersAccess Where [Cihaz No] = 6 Order By ID")),
              QStringList({QStringLiteral("ID=1"), QStringLiteral("ID=2"), QStringLiteral("ID=3"),
                           QStringLiteral("ID=4"), QStringLiteral("ID=5")}));
    EXPECT_EQ(rows(QStringLiteral("Select [Kart ID] From Users Where ID = 200")),
              QStringList{QStringLiteral("Kart ID=5555")});
    EXPECT_EQ(prompt.last(), QStringLiteral("Kullanıcı bilgileri tam alınamadı! Alınan kullanıcı sayısı: 5"));
    // The status names the user being read, 6, while the message above counts the users stored, 5.
    EXPECT_EQ(status, QStringLiteral("Cihaz: 6 : Kullanıcılar alınıyor... 6"));
    EXPECT_FALSE(busy());
}

// Combine pairs both causes with both transports, which gives four tests.
INSTANTIATE_TEST_SUITE_P(
    Stops, UserDownloadStop,
    ::testing::Combine(
        ::testing::Values(
            StopCase{"LinkCut", false,
                     QStringLiteral("Kullanıcı No: 6 : Kullanıcı bilgileri alınamadı, Devam etmek istiyor musunuz?")},
            StopCase{"CardClash", true,
                     QStringLiteral("Kullanıcı No: 6 : Kart ID listedeki diğer bir kullanıcı ile çakıştı, "
                                    "Devam etmek istiyor musunuz?")}),
        ::testing::Values(Via::Tcp, Via::Serial)),
    [](const auto &info) {
        // The parameter is a tuple, so the name is put together here, for example "LinkCutTcp".
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) == Via::Tcp ? "Tcp" : "Serial");
    });

// The same stop in English: the count is said in the interface language.
TEST_F(UserDownloadTest, AStopSaysTheCountInTheInterfaceLanguage)
{
    testsupport::TestClock clock;
    testsupport::ScopedClock scopedClock(clock);
    holdUsers(fake, 4);
    testsupport::FakeReader &line = fake;
    fake.setHandler("UC", [&line](const testsupport::FakeFrame &f, testsupport::FakeReaderState &s) {
        // Users 1 and 2 are answered; from user 3 on the line falls silent, so two users are
        // stored.
        if (f.payload.toInt() == 3)
            line.setFault("UC", FakeFault::silence());
        return "$UC" + f.device + s.users.value(f.payload.toInt()) + "**\r";
    });
    // The language file gets a folder of its own, so changing the language does not touch the
    // fixture's Language object.
    testsupport::TempFolder program;
    ASSERT_TRUE(program.copyFromProgram(Language::fileName()));
    Language inEnglish(program.path());
    ASSERT_TRUE(inEnglish.open());
    inEnglish.setLanguageIndex(1);
    // A second set of buttons on the same database, selection and link. It differs from the
    // fixture's set in the translating function, through which its texts pass. It has no display,
    // so the test looks at prompts and rows only.
    TransferButtons english(data->MainConnection, data->UsersRecordset, *selection, *link,
                            [this] { return ops->EnsureConnected(); },
                            [&inEnglish](const QString &text) { return inEnglish.Translate(text); });
    english.setFullRights(true);
    english.txtUserNumber->setText(QStringLiteral("4"));
    prompt.answer(PromptAnswer::Yes);
    prompt.answer(PromptAnswer::No);

    english.cmdReceiveUser->click();

    EXPECT_EQ(prompt.last(), QStringLiteral("The users were not received completely! Users received: 2"));
    EXPECT_EQ(rows(QStringLiteral("Select ID From Users Order By ID")),
              QStringList({QStringLiteral("ID=1"), QStringLiteral("ID=2")}));
}

INSTANTIATE_TEST_SUITE_P(Transports, UserDownloadOver, ::testing::Values(Via::Tcp, Via::Serial), viaName);

struct CountCase {
    const char *name;
    const char *text;
    // The number of UC requests, which shows the count that was really used.
    int requests;
    // The text in the field afterwards: a text that is not accepted is replaced by the default, an
    // accepted one stays as typed.
    const char *shown;
};

class UserCountText : public UserDownloadTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(UserCountText, ReadsThatManyUsers)
{
    const CountCase &c = GetParam();
    // The reader holds no users here, so the replies are empty slots and no question interrupts
    // the count.
    buttons->txtUserNumber->setText(QString::fromUtf8(c.text));
    buttons->cmdReceiveUser_Click();
    EXPECT_EQ(fake.framesWith("UC").size(), c.requests);
    EXPECT_EQ(buttons->txtUserNumber->text(), QString::fromUtf8(c.shown));
}

// Zero, letters, a blank and 60001 all fall back to 50. "2.5" is accepted and rounded half to
// even, giving 2 requests, while the field keeps "2.5".
INSTANTIATE_TEST_SUITE_P(Texts, UserCountText,
                         ::testing::Values(CountCase{"Zero", "0", 50, "50"},
                                           CountCase{"Letters", "abc", 50, "50"},
                                           CountCase{"AboveMax", "60001", 50, "50"},
                                           CountCase{"Blank", "", 50, "50"},
                                           CountCase{"HalfToEven", "2.5", 2, "2.5"},
                                           CountCase{"Three", "3", 3, "3"}),
                         testsupport::caseName);

struct SelectedCase {
    const char *name;
    QByteArray held; // empty: card 4294967295
    // Adds user 8 with card 8888, the card that the clash case then receives for user 7.
    bool otherHoldsCard;
    QString message;
    // The expected card in the form rows() writes; the text in the page is checked against the
    // same value.
    QString card;
    QByteArray stray = {}; // sent ahead of the reply
};

class UserDownloadSelected : public UserDownloadTest, public ::testing::WithParamInterface<SelectedCase> {};

TEST_P(UserDownloadSelected, RewritesTheSelectedUser)
{
    const SelectedCase &c = GetParam();
    // Starts with card 700, so a receive that must not write can be told from one that stored 777.
    addUser(7, 700, 1, QStringLiteral("Eski"), QStringLiteral("Ad"));
    if (c.otherHoldsCard)
        addUser(8, 8888, 1, QStringLiteral("Diğer"), QString());
    // Comes after both inserts, because the page rereads the users here.
    selectUser(7);
    fake.reader(5)->users.insert(7, c.held.isEmpty() ? FakeRecordMemory::emptyUserRecord(7) : c.held);
    if (!c.stray.isEmpty())
        fake.setFault("UC", FakeFault::strayBytes(c.stray));

    buttons->cmdReceiveUserSelected->click();

    // Exactly one request, for device 005 and user 00007: no other user is read and a failed reply
    // is not asked for again.
    EXPECT_EQ(fake.framesWith("UC"), QList<QByteArray>{"%UC00500007**\r"});
    EXPECT_EQ(prompt.last(), c.message);
    EXPECT_EQ(rows(QStringLiteral("Select [Kart ID] From Users Where ID = 7")), QStringList{c.card});
    // The page shows the user as stored.
    EXPECT_EQ(usersPage->txtFields[1]->text(), QStringLiteral("7"));
    // Compares the page with the database's expected card, so a page left on old values fails as
    // well.
    EXPECT_EQ(QStringLiteral("Kart ID=") + usersPage->txtFields[2]->text(), c.card);
    EXPECT_EQ(status, QString());
    EXPECT_FALSE(busy());
}

// In the stray case the bytes ahead name the right reader and user but are too short for a record
// and have no end mark. The card must stay 700: neither the stray 999 nor the 777 from the reply
// behind it may be stored.
INSTANTIATE_TEST_SUITE_P(
    Replies, UserDownloadSelected,
    ::testing::Values(
        SelectedCase{"Stored", slot(7, "0000000777", "Yeni"), false,
                     QStringLiteral("Kullanıcı No: 7 : Kullanıcı bilgileri alındı"), QStringLiteral("Kart ID=777")},
        SelectedCase{"EmptySlot", QByteArray(), false,
                     QStringLiteral("Kullanıcı No: 7 : Kullanıcı bilgileri hatalı"), QStringLiteral("Kart ID=700")},
        SelectedCase{"Clash", slot(7, "0000008888"), true,
                     QStringLiteral("7 nolu personelin Kart ID'si listedeki diğer bir kullanıcı ile çakıştı, "
                                    "İşlem iptal edildi"),
                     QStringLiteral("Kart ID=700")},
        // A short stray frame of the same reader and user ahead of the reply.
        SelectedCase{"StrayFrameAhead", slot(7, "0000000777", "Yeni"), false,
                     QStringLiteral("Kullanıcı No: 7 : Kullanıcı bilgileri alınamadı"), QStringLiteral("Kart ID=700"),
                     "$UC00500007" "0000000999"}),
    testsupport::caseName);

// Another program holds the database: the user's row is not written and the message says why,
// not that the user was stored or that his card clashed.
TEST_F(UserDownloadTest, AUserTheDatabaseCannotTakeIsSaidWithTheReason)
{
    addUser(7, 700, 1, QStringLiteral("Eski"), QStringLiteral("Ad"));
    selectUser(7);
    fake.reader(5)->users.insert(7, slot(7, "0000000777", "Yeni"));
    // The timeout is static and outlives the test, so the old value is kept and put back below.
    const int wait = platform::db::Session::busyTimeoutMs();
    // Shortens the wait for the lock to a tenth of a second, so the failure comes quickly.
    platform::db::Session::setBusyTimeoutMs(100);
    platform::db::Connection other;
    ASSERT_TRUE(other.open(data->databasePath()));
    ASSERT_TRUE(other.beginTrans());
    // The update inside an open transaction takes SQLite's write lock, and the receive then cannot
    // write. The result 1 confirms that the row was really touched.
    ASSERT_EQ(other.execute(QStringLiteral("Update Users Set Adi = 'Kilit' Where ID = 7")), 1);

    buttons->cmdReceiveUserSelected->click();
    // Frees the lock and undoes the change to the name, before rows() looks at the table.
    ASSERT_TRUE(other.rollbackTrans());
    platform::db::Session::setBusyTimeoutMs(wait);

    EXPECT_EQ(prompt.last(), QStringLiteral("Kullanıcı No: 7 : Kayıt yapılamadı: "
                                            "Veritabanı başka bir program tarafından kullanılıyor"));
    EXPECT_EQ(rows(QStringLiteral("Select [Kart ID] From Users Where ID = 7")),
              QStringList{QStringLiteral("Kart ID=700")});
    EXPECT_FALSE(busy());
}

struct HostileCase {
    const char *name;
    testsupport::FakeFault fault;
};

class UserDownloadHostile : public UserDownloadTest, public ::testing::WithParamInterface<HostileCase> {};

// A reply that is not one whole frame of digits is that user's "could not be read": asked
// about, never stored.
TEST_P(UserDownloadHostile, IsNotStored)
{
    fake.reader(5)->users.insert(1, slot(1, "0000001111"));
    fake.reader(5)->users.insert(2, slot(2, "0000002222"));
    // The fault hits one reply only. User 1 gets it, and user 2 is then answered from memory.
    fake.addFault("UC", GetParam().fault.once());

    download(2);

    EXPECT_EQ(prompt.shown.value(1),
              QStringLiteral("Kullanıcı No: 1 : Kullanıcı bilgileri alınamadı, Devam etmek istiyor musunuz?"));
    // User 2 must arrive whole, which shows that leftovers of the bad reply are not taken for the
    // next one.
    EXPECT_EQ(rows(QStringLiteral("Select ID, [Kart ID], Adi From Users Order By ID")),
              QStringList{QStringLiteral("ID=2|Kart ID=2222|Adi=Ali")});
    EXPECT_EQ(prompt.last(), QStringLiteral("Kullanıcı bilgileri tam alınamadı! Alınamayan kullanıcılar: 1"));
}

QByteArray ucFrame(const QByteArray &record)
{
    // The device is fixed to 005, the reader that the base SetUp selects.
    return "$UC005" + record + "**\r";
}

// The first two cases keep the full length and put a wrong character into the card or the
// password. The last removes byte 40 of the frame, which lies in the last name, and adds "0"
// behind the end mark. The total stays at 70 bytes, so the length alone does not show the damage.
INSTANTIATE_TEST_SUITE_P(
    Replies, UserDownloadHostile,
    ::testing::Values(
        HostileCase{"CardNotANumber", FakeFault::reply(ucFrame(slot(1, "ab12cd34ef", "Junk")))},
        HostileCase{"PasswordWithASign", FakeFault::reply(ucFrame(slot(1, "0000001111").replace(15, 8, "-0000042")))},
        HostileCase{"StrayShortFrameAhead", FakeFault::strayBytes("$UC00500001" "0000000777")},
        HostileCase{"FrameCutShort", FakeFault::reply(ucFrame(slot(1, "0000001111")).remove(40, 1) + "0")}),
    testsupport::caseName);

TEST_F(UserDownloadTest, SelectedUserOfAnEmptyTableIsUserOne)
{
    fake.reader(5)->users.insert(1, slot(1, "0000000321"));
    // The users table is empty, and the requery makes the recordset see that, so there is no
    // current user to take a number from.
    ASSERT_TRUE(data->UsersRecordset.requery());

    buttons->cmdReceiveUserSelected_Click();

    EXPECT_EQ(fake.framesWith("UC"), QList<QByteArray>{"%UC00500001**\r"});
    EXPECT_EQ(rows(QStringLiteral("Select ID, [Kart ID] From Users")),
              QStringList{QStringLiteral("ID=1|Kart ID=321")});
}

TEST_F(UserDownloadTest, NoAtTheQuestionReadsNothing)
{
    // One No for each of the two buttons.
    prompt.answer(PromptAnswer::No);
    prompt.answer(PromptAnswer::No);
    buttons->cmdReceiveUser_Click();
    buttons->cmdReceiveUserSelected_Click();
    EXPECT_TRUE(fake.frames().isEmpty());
    // The question comes before connecting, so a No must leave the link alone as well as the line.
    EXPECT_EQ(connectRuns, 0);
}

} // namespace
} // namespace transfertest
