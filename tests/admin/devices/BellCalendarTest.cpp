/*
 * Checks the weekly bell calendar page and its transfer between the ZilTakvimi table and a reader,
 * with a fake reader on the other end of the link. The fixture fills the table from known() and
 * the fake reader from inReader(), so a test can tell by value which side a slot came from.
 * Actions go through the page's handlers or buttons; results are read back from the frames the
 * fake reader received, a new query on the table, the prompts shown and the recorded progress
 * calls. Answers to prompts have to be queued before the action that asks.
 */
#include "ReaderPageFixture.h"

#include "admin/devices/BellCalendarPage.h"
#include "admin/devices/BellCalendarTransfer.h"
#include "admin/devices/BellSlot.h"
#include "platform/db/Recordset.h"
#include "tests/support/UnusableMainDb.h"
#include "tests/support/CaseName.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimeEdit>

#include <array>
#include <tuple>
#include <vector>

namespace {

using namespace BellSlot;
using platform::db::Recordset;

// One bell slot in a form that can be compared, whether it came from the table, the page or a
// formula. Day and Calendar are arrays of it, so comparing two days compares the three fields of
// every slot.
struct Slot {
    bool active = false;
    QTime time;
    int duration = 0;
    bool operator==(const Slot &o) const
    {
        return active == o.active && time == o.time && duration == o.duration;
    }
};

// GoogleTest finds this operator when a comparison fails and prints a slot as, for example, "on
// 08:05 5" instead of raw bytes. It must stay in the namespace of Slot to be found.
std::ostream &operator<<(std::ostream &os, const Slot &s)
{
    return os << (s.active ? "on " : "off ") << qPrintable(s.time.toString(QStringLiteral("HH:mm")))
              << " " << s.duration;
}

using Day = std::array<Slot, SlotCount>;
using Calendar = std::array<Day, DayCount>;

// The calendar in the database before a test: Monday carries the wire's edge values.
Slot known(int day, int slot)
{
    if (day == 1 && slot == 1)
        return {true, QTime(8, 5), 5};
    if (day == 1 && slot == 2)
        return {true, QTime(23, 59), 99};
    if (day == 1 && slot == 3)
        return {false, QTime(0, 0), 7};
    // The remaining slots get values that vary with day and slot, so a mixed-up day or slot shows.
    // Slot 2:1 gives (2 + 1) % 3 = 0, so off, at 11:29 for 2. The remainders keep the hour below
    // 24, the minute below 60 and the duration within two digits.
    return {(day + slot) % 3 != 0, QTime((day * 5 + slot) % 24, (day * 11 + slot * 7) % 60),
            (day * slot) % 100};
}

// The slots the fake reader holds, unlike the database's.
Slot inReader(int day, int slot)
{
    // No slot here equals the one from known(). For the computed slots the hours differ by 4 * day
    // - 3, which is odd and so never a multiple of 24; the three fixed Monday slots have hours 8,
    // 23 and 0 against 5, 6 and 7 here. A change to either formula must keep this, or a slot that
    // was not transferred could pass as transferred.
    return {slot % 2 == 1, QTime((day + slot + 3) % 24, (slot * 13 + day) % 60), (day + slot * 2) % 100};
}

// Pads to two digits but does not cut: 5 becomes "05", 120 stays "120".
QByteArray two(int value)
{
    return QByteArray::number(value).rightJustified(2, '0');
}

// The ten characters of one slot on the wire: day, two digits of slot, on flag, two digits each of
// duration, hour and minute. Monday's first slot, on at 08:05 for 5, gives "1011050805". The first
// three characters also serve as the fake reader's key for the slot.
QByteArray block(int day, int slot, const Slot &s)
{
    return QByteArray::number(day) + two(slot) + (s.active ? "1" : "0")
           + two(s.duration).left(2) + two(s.time.hour()) + two(s.time.minute());
}

class BellCalendarFixture : public ReaderPageFixture {
protected:
    void SetUp() override
    {
        ReaderPageFixture::SetUp();
        for (int day = 1; day <= DayCount; ++day)
            writeDay(day, [day](int slot) { return known(day, slot); });
        // The key is one digit of day and two of slot, so day 2, slot 5 is "205", the same as the
        // first three characters of a frame's payload.
        for (int day = 1; day <= DayCount; ++day)
            for (int slot = 1; slot <= SlotCount; ++slot)
                fake.reader(CurrentReader)->bellSlots.insert(two(day).right(1) + two(slot),
                                                             block(day, slot, inReader(day, slot)));
        // Opened only after the rows are written, so that the page starts from the known() values.
        ASSERT_TRUE(calendar.open(db, calendarSql(), Recordset::LockType::Optimistic));
        bellPage = std::make_unique<BellCalendarPage>(db, calendar);
        transfer = std::make_unique<BellCalendarTransfer>(db, *page, *link, *commands, connectStep());
        transfer->setStatusLabel(&lblStatus);
        // Records the progress calls in order, so tests can check the first, the last and how many
        // there were.
        transfer->setProgress([this](int value, int maximum, bool visible) {
            progress.emplace_back(value, maximum, visible);
        });
        bellPage->setTransfer(transfer.get());
        bellPage->setFullRights(true);
    }
    // The page was given a plain pointer to the transfer, so it goes first. The transfer in turn
    // was built on objects of the base fixture and has to go before the base tears down.
    void TearDown() override
    {
        bellPage.reset();
        transfer.reset();
        ReaderPageFixture::TearDown();
    }

    // Writes a day's 24 slots in a single UPDATE, three parameters per slot plus the day for the
    // WHERE clause, 73 in all. slotOf is called with slot numbers from 1. The parameters must be
    // added in the order of the placeholders, and exactly one row must change.
    template <class F>
    void writeDay(int day, F slotOf)
    {
        QString sql = QStringLiteral("UPDATE ZilTakvimi SET ");
        QVariantList params;
        for (int slot = 1; slot <= SlotCount; ++slot) {
            const Slot s = slotOf(slot);
            sql += QStringLiteral("[%1] = ?, [%2] = ?, [%3] = ?%4")
                       .arg(activeColumn(slot), timeColumn(slot), durationColumn(slot),
                            slot < SlotCount ? QStringLiteral(", ") : QString());
            params << s.active << storedTime(s.time) << s.duration;
        }
        params << day;
        ASSERT_EQ(db.execute(sql + QStringLiteral(" WHERE [Haftanin Gunu] = ?"), params), 1);
    }

    // Reads the table through a recordset of its own, so the result is what was really stored and
    // not what the page still holds. The first row becomes index 0. If rows are missing, their
    // days stay at default slots and fail the comparison.
    Calendar stored()
    {
        Calendar c{};
        Recordset rs;
        EXPECT_TRUE(rs.open(db, calendarSql()));
        bool moved = true;
        // moveNext() runs after each row, the last one too, so stepping past the end must also
        // report success. A step that fails leaves its error text for the check below the loop.
        for (int day = 0; day < DayCount && !rs.eof(); ++day, moved = rs.moveNext())
            for (int slot = 1; slot <= SlotCount; ++slot)
                c[day][slot - 1] = {rs.value(activeColumn(slot)).toInt() != 0,
                                    rs.value(timeColumn(slot)).toDateTime().time(),
                                    rs.value(durationColumn(slot)).toInt()};
        EXPECT_TRUE(moved) << qPrintable(rs.errorText());
        return c;
    }

    static Day dayOf(Slot (*f)(int, int), int day)
    {
        Day d{};
        for (int slot = 1; slot <= SlotCount; ++slot)
            d[slot - 1] = f(day, slot);
        return d;
    }

    // The day as the widgets show it now. QString::toInt() reads only the digits of the C locale,
    // so under Arabic the durations would come out as 0; that test compares the boxes' texts
    // instead.
    Day shownOnPage() const
    {
        Day d{};
        for (int i = 0; i < SlotCount; ++i)
            d[i] = {bellPage->chkTimeUsed[i]->isChecked(), bellPage->dtTime[i]->time(),
                    bellPage->txtRingTime[i]->text().toInt()};
        return d;
    }

    Recordset calendar;
    std::unique_ptr<BellCalendarPage> bellPage;
    std::unique_ptr<BellCalendarTransfer> transfer;
    std::vector<std::tuple<int, int, bool>> progress;
};

// Prompts are compared as whole strings, so the space at the end of both questions is part of the
// expected text.
const QString SendQuestion = QStringLiteral("Zil takvimini göndermek istiyor musunuz? ");
const QString ReceiveQuestion = QStringLiteral("Zil takvimini almak istiyor musunuz? ");

// ---- Send ----

TEST_F(BellCalendarFixture, SendPutsEverySlotOnTheWireInDayAndSlotOrder)
{
    bellPage->cmdSendCalendar_Click();

    QList<QByteArray> expected;
    for (int day = 1; day <= DayCount; ++day)
        for (int slot = 1; slot <= SlotCount; ++slot)
            expected << "%ZW009" + block(day, slot, known(day, slot)) + "**\r";
    EXPECT_EQ(fake.framesWith("ZW"), expected);
    // The edges: 08:05 for 5, 23:59 for 99, 00:00 off.
    EXPECT_EQ(expected.mid(0, 3), QList<QByteArray>({"%ZW009101105" "0805**\r",
                                                      "%ZW009102199" "2359**\r",
                                                      "%ZW009103007" "0000**\r"}));
    EXPECT_EQ(prompt.shown, QStringList({SendQuestion, QStringLiteral("Zil takvimi gönderildi!")}));
    ASSERT_FALSE(progress.empty());
    // One call shows the bar at 0, one follows for each of the 168 slots (7 days of 24), and a
    // last one hides it, which makes 170.
    EXPECT_EQ(progress.front(), std::make_tuple(0, 168, true));
    EXPECT_EQ(progress.back(), std::make_tuple(168, 168, false));
    EXPECT_EQ(progress.size(), 170u);
    EXPECT_TRUE(lblStatus.text().isEmpty());
    EXPECT_FALSE(link->busy().isBusy());
}

// A reader that refuses day 2, slot 5.
void refuseSlot(testsupport::FakeReader &fake, const QByteArray &daySlot)
{
    // Replaces the reader's answer to "ZW". The payload's first three characters name the slot:
    // the chosen one is answered with "E" and not stored, any other is kept under its key and
    // acknowledged.
    fake.setHandler("ZW", [daySlot](const testsupport::FakeFrame &f, testsupport::FakeReaderState &s) {
        if (f.payload.left(3) == daySlot)
            return QByteArray("$ZW" + f.device + "E**\r");
        s.bellSlots.insert(f.payload.left(3), f.payload);
        return testsupport::FakeReader::ack(f);
    });
}

const QString SendFailurePrompt = QStringLiteral(
    "Haftanın Günü: 2 : Bu güne ilişkin zil takvimi gönderilemedi, Devam etmek istiyor musunuz?");

TEST_F(BellCalendarFixture, SendGoingOnAfterAFailureNamesTheFailedSlot)
{
    refuseSlot(fake, "205");
    bellPage->cmdSendCalendar_Click();
    // The refused slot is sent once and not repeated, and the slots after it still go out, so the
    // count is the full 168.
    EXPECT_EQ(fake.framesWith("ZW").size(), 168);
    EXPECT_EQ(prompt.shown,
              QStringList({SendQuestion, SendFailurePrompt,
                           QStringLiteral("Zil takvimi tam gönderilemedi! Gönderilemeyen "
                                          "gün:zaman: 2:5")}));
    EXPECT_EQ(std::get<0>(progress.back()), 168);
}

TEST_F(BellCalendarFixture, SendStoppedAfterAFailureSendsNothingMore)
{
    refuseSlot(fake, "205");
    // Answers are used up in order: the first is for the opening question, the second for the
    // question after the failure.
    prompt.answer(platform::PromptAnswer::Yes);
    prompt.answer(platform::PromptAnswer::No);
    bellPage->cmdSendCalendar_Click();
    // The 24 slots of day 1 and five of day 2, the fifth being the refused one. Progress stops at
    // 28, the slots that succeeded, with the bar still visible, and the status label keeps naming
    // 2:5.
    EXPECT_EQ(fake.framesWith("ZW").size(), 24 + 5);
    EXPECT_EQ(prompt.shown, QStringList({SendQuestion, SendFailurePrompt}));
    EXPECT_EQ(lblStatus.text(), QStringLiteral("Cihaz: 9 : Zil takvimi gönderiliyor... 2:5"));
    EXPECT_EQ(progress.back(), std::make_tuple(28, 168, true));
    EXPECT_FALSE(link->busy().isBusy());
}

// A stored duration the two-digit field cannot carry (a sign, three digits, no number) is
// not sent cut or signed: that slot is not sent and is named, the others go out.
TEST_F(BellCalendarFixture, SendLeavesOutADurationItsFieldCannotCarry)
{
    ASSERT_EQ(db.execute(QStringLiteral("UPDATE ZilTakvimi SET [Zaman-2 Sure] = ?, [Zaman-4 Sure] = ?, "
                                        "[Zaman-5 Sure] = ? WHERE [Haftanin Gunu] = 1"),
                         {-5, 120, 214748364}),
              1);
    // SetUp opened this recordset before the update above, so it has to be read again to carry the
    // three new durations.
    ASSERT_TRUE(calendar.requery());
    bellPage->cmdSendCalendar->click();

    const QList<QByteArray> frames = fake.framesWith("ZW");
    EXPECT_EQ(frames.size(), 168 - 3);
    for (const QByteArray &frame : frames) {
        EXPECT_FALSE(frame.contains('-')) << frame.constData();
        // Six characters of header ("%ZW009"), ten of slot and three of ending. A duration of
        // three digits would make it 20.
        EXPECT_EQ(frame.size(), 19) << frame.constData();
    }
    EXPECT_EQ(prompt.shown.last(), QStringLiteral("Zil takvimi tam gönderilemedi! Gönderilemeyen "
                                                  "gün:zaman: 1:2, 1:4, 1:5"));
}

// ---- Receive ----

TEST_F(BellCalendarFixture, ReceiveStoresTheReaderSlotsAndShowsThem)
{
    // Tab positions count from 0, so position 3 is day 4, the day expected on the page at the end.
    bellPage->TabRingDays->setCurrentIndex(3);
    bellPage->cmdReceiveCalendar_Click();

    const Calendar c = stored();
    for (int day = 1; day <= DayCount; ++day)
        EXPECT_EQ(c[day - 1], dayOf(inReader, day)) << "day " << day;
    EXPECT_EQ(fake.framesWith("ZR").size(), 168);
    // Position 33 is 24 requests for day 1 and nine for day 2 before it, so it asks for day 2,
    // slot 10.
    EXPECT_EQ(fake.framesWith("ZR").at(33), QByteArray("%ZR009210**\r"));
    EXPECT_EQ(prompt.shown, QStringList({ReceiveQuestion, QStringLiteral("Zil takvimi alındı!")}));
    EXPECT_EQ(progress.back(), std::make_tuple(168, 168, false));
    // The page shows the stored day of the selected tab.
    EXPECT_EQ(shownOnPage(), dayOf(inReader, 4));
}

// A reader whose answer to one slot is no "ZR" reply.
void breakSlot(testsupport::FakeReader &fake, const QByteArray &daySlot)
{
    // Only the command letters are wrong, in lower case; device number, slot block and ending are
    // as in a good reply. The test thus shows that the letters themselves are checked.
    fake.setHandler("ZR", [daySlot](const testsupport::FakeFrame &f, testsupport::FakeReaderState &s) {
        const QByteArray key = f.payload.left(3);
        const QByteArray letters = key == daySlot ? "zr" : "ZR";
        return "$" + letters + f.device + "O" + s.bellSlots.value(key) + "**\r";
    });
}

TEST_F(BellCalendarFixture, ReceiveStoppedOnDayThreeKeepsDaysOneAndTwo)
{
    breakSlot(fake, "310");
    prompt.answer(platform::PromptAnswer::Yes);
    prompt.answer(platform::PromptAnswer::No);
    bellPage->cmdReceiveCalendar_Click();

    const Calendar c = stored();
    EXPECT_EQ(c[0], dayOf(inReader, 1));
    EXPECT_EQ(c[1], dayOf(inReader, 2));
    // Slots 3:1 to 3:9 arrived before the failure, yet day 3 keeps its old values: when the
    // operator stops, the unfinished day is not stored in part.
    for (int day = 3; day <= DayCount; ++day)
        EXPECT_EQ(c[day - 1], dayOf(known, day)) << "day " << day;
    EXPECT_EQ(prompt.shown,
              QStringList({ReceiveQuestion,
                           QStringLiteral("3 gününe ilişkin zil takvimi alınamadı, Devam etmek "
                                          "istiyor musunuz?")}));
    EXPECT_EQ(lblStatus.text(), QStringLiteral("Cihaz: 9 : Zil takvimi alınıyor... 3:10"));
    // Two whole days and nine slots of the third: 48 + 9 = 57.
    EXPECT_EQ(progress.back(), std::make_tuple(57, 168, true));
    EXPECT_EQ(shownOnPage(), dayOf(inReader, 1)); // the page was reloaded
    EXPECT_FALSE(link->busy().isBusy());
}

TEST_F(BellCalendarFixture, ReceiveStoresNothingFromAnAnswerThatIsNoSlotOfItsOwn)
{
    // Slot 1:2 is answered with slot 1:5's block; slot 1:3 holds the hour 25, slot 1:4
    // letters in its minute, slot 1:6 a sign in its duration.
    fake.setHandler("ZR", [](const testsupport::FakeFrame &f, testsupport::FakeReaderState &s) {
        const QByteArray key = f.payload.left(3);
        return "$ZR" + f.device + "O" + s.bellSlots.value(key == "102" ? "105" : key) + "**\r";
    });
    // The blocks keep their ten characters, so length alone does not give them away. "1031422530"
    // splits into day 1, slot 03, on, duration 42, hour 25, minute 30; "1061-50830" has "-5" where
    // the duration belongs.
    fake.reader(CurrentReader)->bellSlots["103"] = "1031422530";
    fake.reader(CurrentReader)->bellSlots["104"] = "104105083A";
    fake.reader(CurrentReader)->bellSlots["106"] = "1061-50830";
    bellPage->cmdReceiveCalendar_Click();

    const Calendar c = stored();
    // When the transfer goes on, a refused slot keeps its stored value while the good slots of the
    // same day are stored, as slot 5 below shows.
    for (int slot : {2, 3, 4, 6})
        EXPECT_EQ(c[0][slot - 1], known(1, slot)) << "slot " << slot;
    EXPECT_EQ(c[0][4], inReader(1, 5));
    EXPECT_EQ(c[6], dayOf(inReader, 7));
    EXPECT_EQ(prompt.shown.last(),
              QStringLiteral("Zil takvimi tam alınamadı! Alınamayan gün:zaman: 1:2, 1:3, 1:4, 1:6"));
}

TEST_F(BellCalendarFixture, EmptyCalendarIsReportedBeforeTheLink)
{
    // The rows go away behind the recordset opened in SetUp, and the test does not read it again,
    // so the empty table has to be noticed at the click.
    ASSERT_EQ(db.execute(QStringLiteral("Delete * From ZilTakvimi")), 7);
    for (auto handler : {&BellCalendarPage::cmdSendCalendar_Click,
                         &BellCalendarPage::cmdReceiveCalendar_Click}) {
        prompt.shown.clear();
        (bellPage.get()->*handler)();
        EXPECT_EQ(prompt.shown.last(), QStringLiteral("Zil Takvimi boş"));
    }
    // The connect step never ran, so the calendar is checked before the reader is contacted.
    EXPECT_EQ(connectRuns, 0);
    EXPECT_TRUE(fake.frames().isEmpty());
}

// A calendar that cannot be read (another program holds the file) is said with the file and why,
// in the interface language, not taken for an empty one; nothing goes to the reader.
TEST_F(BellCalendarFixture, CalendarThatCannotBeReadIsSaidNotTakenForEmpty)
{
    // A translation and the two pieces of message it should produce. The second case puts angle
    // brackets around what it is given, which shows that the failure text and the reason are
    // looked up separately and the file path is not looked up at all.
    struct Case {
        const char *name;
        Translator translate;
        QString failed;
        QString why;
    };
    const Case cases[] = {
        {"Turkish", untranslated, QStringLiteral("Hata oluştu"),
         QStringLiteral("Veritabanı başka bir program tarafından kullanılıyor")},
        {"Translated", [](const QString &text) { return QStringLiteral("<") + text + QStringLiteral(">"); },
         QStringLiteral("<Hata oluştu>"), QStringLiteral("<Veritabanı başka bir program tarafından kullanılıyor>")},
    };
    const QString file = folder.file(QStringLiteral("TQ200IP_DB10.mdb"));
    for (const Case &c : cases) {
        BellCalendarTransfer translated(db, *page, *link, *commands, connectStep(), c.translate);
        bellPage->setTransfer(&translated);
        prompt.shown.clear();
        {
            // Holds the database file only until the end of this block; the page must meet it
            // while it is held.
            unusabledb::Holder holder(file, true);
            ASSERT_TRUE(holder.ok(true));
            bellPage->cmdSendCalendar->click();
        }
        EXPECT_EQ(prompt.last(), c.failed + QStringLiteral(": ") + file + QStringLiteral(" (") + c.why + QStringLiteral(")"))
            << c.name;
    }
    // The transfer made in the loop is gone after each pass, so the page must get the fixture's
    // own one back before it is used again.
    bellPage->setTransfer(transfer.get());
    EXPECT_EQ(connectRuns, 0);
    EXPECT_TRUE(fake.frames().isEmpty());
}

TEST_F(BellCalendarFixture, UnreachableReaderEndsWithoutProgressOrMessage)
{
    connectFails = true;
    bellPage->cmdSendCalendar_Click();
    // The failed connect step adds no message here. The cleared label and the released link show
    // that the transfer still tidied up after itself.
    EXPECT_EQ(prompt.shown, QStringList{SendQuestion});
    EXPECT_TRUE(progress.empty());
    EXPECT_TRUE(lblStatus.text().isEmpty());
    EXPECT_FALSE(link->busy().isBusy());
}

TEST_F(BellCalendarFixture, DeclinedTransferDoesNothing)
{
    prompt.answer(platform::PromptAnswer::No);
    bellPage->cmdReceiveCalendar_Click();
    EXPECT_EQ(connectRuns, 0);
    // The label still has the text it had before the test, so a declined question leaves even the
    // status alone.
    EXPECT_EQ(lblStatus.text(), QStringLiteral("before"));
    EXPECT_EQ(stored()[0], dayOf(known, 1));
}

// ---- The page ----

TEST_F(BellCalendarFixture, CopyFromMondayIsOffOnMondayOnly)
{
    EXPECT_FALSE(bellPage->cmdCopyFromMonday->isEnabled());
    EXPECT_EQ(shownOnPage(), dayOf(known, 1));
    bellPage->TabRingDays->setCurrentIndex(1);
    EXPECT_TRUE(bellPage->cmdCopyFromMonday->isEnabled());
    EXPECT_EQ(shownOnPage(), dayOf(known, 2));
    bellPage->TabRingDays->setCurrentIndex(0);
    EXPECT_FALSE(bellPage->cmdCopyFromMonday->isEnabled());
}

TEST_F(BellCalendarFixture, CopyFromMondayStoresMondayOnTheShownDay)
{
    // Position 4 is day 5, index 4 in the stored calendar. Its neighbours 3 and 5 and the source,
    // Monday, are checked for being unchanged.
    bellPage->TabRingDays->setCurrentIndex(4);
    bellPage->cmdCopyFromMonday_Click();
    const Calendar c = stored();
    EXPECT_EQ(c[4], dayOf(known, 1));
    EXPECT_EQ(c[0], dayOf(known, 1));
    EXPECT_EQ(c[3], dayOf(known, 4));
    EXPECT_EQ(c[5], dayOf(known, 6));
    EXPECT_EQ(shownOnPage(), dayOf(known, 1));
}

TEST_F(BellCalendarFixture, EditsAreStoredWhenAnotherDayIsChosen)
{
    bellPage->TabRingDays->setCurrentIndex(1);
    // known(2, 1) is off, so the click below turns it on; the expected value is taken from here
    // instead of being written out.
    const Slot first = known(2, 1);
    bellPage->chkTimeUsed[0]->click();
    bellPage->dtTime[2]->setTime(QTime(7, 45));
    bellPage->txtRingTime[4]->clear();
    QTest::keyClicks(bellPage->txtRingTime[4], QStringLiteral("15"));
    // Choosing another tab is what stores the edits; no Save button is pressed in this test.
    bellPage->TabRingDays->setCurrentIndex(2);

    Day expected = dayOf(known, 2);
    expected[0].active = !first.active;
    expected[2].time = QTime(7, 45);
    expected[4].duration = 15;
    EXPECT_EQ(stored()[1], expected);

    // Reloads and comes back to the day, so that the page has to show the edits again after a
    // fresh read.
    bellPage->ReloadBellCalendar();
    bellPage->TabRingDays->setCurrentIndex(1);
    EXPECT_EQ(shownOnPage(), expected);
}

TEST_F(BellCalendarFixture, SaveStoresTheShownDay)
{
    bellPage->txtRingTime[0]->clear();
    QTest::keyClicks(bellPage->txtRingTime[0], QStringLiteral("33"));
    bellPage->cmdUpdateZilTakvimi_Click();
    EXPECT_EQ(stored()[0][0].duration, 33);
}

// A save the database refuses names the file and says why, and keeps the edit for the next Save.
TEST_F(BellCalendarFixture, SaveRefusedByTheDatabaseSaysWhyAndKeepsTheEdit)
{
    bellPage->txtRingTime[0]->clear();
    QTest::keyClicks(bellPage->txtRingTime[0], QStringLiteral("33"));
    {
        unusabledb::Holder holder(folder.file(QStringLiteral("TQ200IP_DB10.mdb")), true);
        ASSERT_TRUE(holder.ok(true));
        bellPage->cmdUpdateZilTakvimi->click();
    }
    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("Kayıt yapılamadı: ") + folder.file(QStringLiteral("TQ200IP_DB10.mdb"))
                                        + QStringLiteral(" (Veritabanı başka bir program tarafından kullanılıyor)")});
    // The file is free again at this point, so this reads what the refused save left behind:
    // Monday as it was.
    EXPECT_EQ(stored()[0], dayOf(known, 1));

    // Nothing is typed again. The second save stores 33 from the edit that was kept, and the
    // prompt count stays at the one earlier refusal.
    bellPage->cmdUpdateZilTakvimi->click();
    EXPECT_EQ(prompt.shown.size(), 1);
    EXPECT_EQ(stored()[0][0].duration, 33);
}

// Typing into a duration box, keystroke by keystroke: only a whole number of two digits is
// stored. Anything else keeps the value the slot had before (5 for Monday's first slot), never
// a part typed on the way or nothing, and the box shows what is stored once it is left and
// says why, as the other number boxes do.
struct DurationTyping {
    const char *name;
    const char *typed;
    // What the table must hold after Save. It cannot replace the refused flag: typing 5 and typing
    // letters both end at 5, but only the letters bring up the message.
    int stored;
    bool refused;
};

const QString DurationRefused = QStringLiteral("Zil süresi, 0-99 arasında bir sayı olmalıdır!");

class BellDurationTyping : public BellCalendarFixture,
                           public ::testing::WithParamInterface<DurationTyping> {};

TEST_P(BellDurationTyping, StoresAWholeNumberOfTwoDigitsOrKeepsTheStoredValue)
{
    QLineEdit *box = bellPage->txtRingTime[0];
    box->setFocus();
    // Each keystroke's text, as the box reports it to the page (the test's keys cannot type
    // every script).
    box->clear();
    // QLineEdit emits textEdited only for edits by the user, not for clear() or setText(), so the
    // test emits it itself.
    emit box->textEdited(QString());
    const QString typed = QString::fromUtf8(GetParam().typed);
    // Reports each beginning of the text in turn: "123" arrives as "1", "12" and "123". The first
    // two are valid durations, and neither may remain stored once the whole is refused. An empty
    // text skips the loop and leaves only the report above.
    for (qsizetype n = 1; n <= typed.size(); ++n) {
        box->setText(typed.left(n));
        emit box->textEdited(typed.left(n));
    }
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(prompt.shown, GetParam().refused ? QStringList{DurationRefused} : QStringList());
    bellPage->cmdUpdateZilTakvimi->click();

    Recordset rs;
    ASSERT_TRUE(rs.open(db, calendarSql()));
    // Read as a raw value, because toInt() turns a null into 0 and an emptied field would look
    // like the typed duration 0.
    const QVariant stored = rs.value(durationColumn(1));
    ASSERT_FALSE(stored.isNull()) << "typed " << GetParam().typed;
    EXPECT_EQ(stored.toInt(), GetParam().stored);
    EXPECT_EQ(box->text(), QString::number(GetParam().stored));
    // What goes to the reader is what is stored.
    prompt.shown.clear();
    bellPage->cmdSendCalendar->click();
    ASSERT_FALSE(fake.framesWith("ZW").isEmpty());
    // The frame of slot 1:1 with only the duration replaced: 15 gives "%ZW0091011150805**\r".
    EXPECT_EQ(fake.framesWith("ZW").front(),
              "%ZW0091011" + QByteArray::number(GetParam().stored).rightJustified(2, '0') + "0805**\r");
}

// The long numbers pass the limits of 32-bit and 64-bit integers, where a conversion could wrap or
// fail. "5e1" and the halves would be numbers if read as reals. "123" must not be cut to 12.
INSTANTIATE_TEST_SUITE_P(
    Typed, BellDurationTyping,
    ::testing::Values(DurationTyping{"Whole", "15", 15, false}, DurationTyping{"Highest", "99", 99, false},
                      DurationTyping{"Zero", "0", 0, false}, DurationTyping{"ThreeDigits", "123", 5, true},
                      DurationTyping{"BeyondThirtyTwoBits", "2147483648", 5, true},
                      DurationTyping{"TwentyNines", "99999999999999999999", 5, true},
                      DurationTyping{"TwelveDigits", "123456789012", 5, true},
                      DurationTyping{"Negative", "-5", 5, true}, DurationTyping{"Letters", "abc", 5, true},
                      // The digits the box shows in Arabic are read as their number.
                      DurationTyping{"ArabicIndicDigits", "١٥", 15, false},
                      DurationTyping{"DevanagariDigits", "१५", 5, true},
                      DurationTyping{"CommaHalf", "3,5", 5, true}, DurationTyping{"PointHalf", "1.5", 5, true},
                      DurationTyping{"Exponent", "5e1", 5, true}, DurationTyping{"Emptied", "", 5, true},
                      DurationTyping{"TheStoredValueAgain", "5", 5, false}),
    testsupport::caseName);

// In Arabic the boxes show the durations in the digits the grids use; a duration typed in
// them is stored as its number and goes to the reader in the frame's digits.
TEST_F(BellCalendarFixture, ArabicShowsTheDurationsInArabicIndicDigits)
{
    // The default locale belongs to the whole process, so it is kept here and put back below. The
    // checks in between are EXPECT and not ASSERT, as a failed ASSERT would return before the
    // locale is restored.
    const QLocale kept;
    QLocale::setDefault(QLocale(QStringLiteral("ar")));
    // The boxes were filled under the earlier locale; the refresh fills them again with the new
    // digits.
    bellPage->cmdRefreshZilTakvimi->click();
    EXPECT_EQ(bellPage->txtRingTime[0]->text(), QStringLiteral("٥"));
    EXPECT_EQ(bellPage->txtRingTime[1]->text(), QStringLiteral("٩٩"));
    QLineEdit *box = bellPage->txtRingTime[0];
    box->setFocus();
    box->setText(QStringLiteral("٤٢"));
    emit box->textEdited(box->text());
    QTest::keyClick(box, Qt::Key_Return);
    bellPage->cmdUpdateZilTakvimi->click();
    QLocale::setDefault(kept);
    EXPECT_TRUE(prompt.shown.isEmpty());
    EXPECT_EQ(stored()[0][0].duration, 42);
    bellPage->cmdSendCalendar->click();
    ASSERT_FALSE(fake.framesWith("ZW").isEmpty());
    EXPECT_EQ(fake.framesWith("ZW").front(), "%ZW0091011420805**\r");
}

TEST_F(BellCalendarFixture, ViewOnlyOperatorCannotChangeTheCalendar)
{
    bellPage->setFullRights(false);
    // On Monday the copy button is off anyway. On day 5 only the missing rights can explain that
    // it is disabled.
    bellPage->TabRingDays->setCurrentIndex(4);
    for (QWidget *w : {static_cast<QWidget *>(bellPage->cmdCopyFromMonday),
                       static_cast<QWidget *>(bellPage->cmdUpdateZilTakvimi),
                       static_cast<QWidget *>(bellPage->cmdSendCalendar),
                       static_cast<QWidget *>(bellPage->cmdReceiveCalendar),
                       static_cast<QWidget *>(bellPage->chkTimeUsed[0]),
                       static_cast<QWidget *>(bellPage->txtRingTime[0])})
        EXPECT_FALSE(w->isEnabled()) << qPrintable(w->objectName());
    // Calls the handlers directly, past the disabled buttons: each must check the rights itself
    // and end before it even asks its question.
    bellPage->cmdCopyFromMonday_Click();
    bellPage->cmdReceiveCalendar_Click();
    bellPage->cmdSendCalendar_Click();
    EXPECT_TRUE(prompt.shown.isEmpty());
    EXPECT_EQ(stored()[4], dayOf(known, 5));
    // Refreshing only reads, so it stays open to an operator who may not change anything.
    EXPECT_TRUE(bellPage->cmdRefreshZilTakvimi->isEnabled());
}

} // namespace
