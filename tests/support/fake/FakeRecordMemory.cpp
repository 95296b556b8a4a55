/*
 * Gives the fake line a store for user and group records. Each handler reads the number at the
 * front of the payload and works on the state of the reader addressed, passed in with the frame,
 * so readers do not share records. Whole payloads are stored, number included, and a read returns
 * them unchanged or builds an empty record instead.
 */
#include "tests/support/fake/FakeRecordMemory.h"

#include "tests/support/fake/FakeReader.h"

namespace testsupport {

namespace {

constexpr int kUserRecordSize = 61;
constexpr int kGroupRecordSize = 21;
const QString kUserCount = QStringLiteral("userCount");

// The number at the start of a payload, when all its digits are digits.
int numberAt(const QByteArray &payload, int width)
{
    bool ok = false;
    const int number = payload.left(width).toInt(&ok);
    // The size check catches a short payload that still converts: "12" at width 5 gives -1, not
    // 12.
    return ok && payload.size() >= width ? number : -1;
}

QByteArray reply(const FakeFrame &frame, const QByteArray &data)
{
    return "$" + frame.letters + frame.device + data + "**\r";
}

// A record of the wrong length, or one whose number does not read, is refused.
QByteArray store(const FakeFrame &frame, QMap<int, QByteArray> &memory, int size, int width)
{
    const int number = numberAt(frame.payload, width);
    if (frame.payload.size() != size || number < 0)
        return reply(frame, "E");
    // A second record with the same number replaces the first.
    memory.insert(number, frame.payload);
    return FakeReader::ack(frame);
}

} // namespace

void FakeRecordMemory::install(FakeReader &fake)
{
    fake.setHandler("NC", [](const FakeFrame &f, FakeReaderState &s) {
        return store(f, s.users, kUserRecordSize, 5);
    });
    fake.setHandler("UC", [](const FakeFrame &f, FakeReaderState &s) {
        const int number = numberAt(f.payload, 5);
        // value() inserts nothing, so reading an empty slot leaves the map unchanged.
        return reply(f, s.users.value(number, emptyUserRecord(number)));
    });
    fake.setHandler("DC", [](const FakeFrame &f, FakeReaderState &s) {
        // Removing a number that is not stored does nothing and is still acknowledged.
        s.users.remove(numberAt(f.payload, 5));
        return FakeReader::ack(f);
    });
    fake.setHandler("MU", [](const FakeFrame &f, FakeReaderState &s) {
        s.extra.insert(kUserCount, numberAt(f.payload, 5));
        return FakeReader::ack(f);
    });
    fake.setHandler("TN", [](const FakeFrame &f, FakeReaderState &s) {
        return store(f, s.groups, kGroupRecordSize, 3);
    });
    fake.setHandler("TS", [](const FakeFrame &f, FakeReaderState &s) {
        const int number = numberAt(f.payload, 3);
        return reply(f, s.groups.value(number, emptyGroupRecord(number)));
    });
    fake.setHandler("TE", [](const FakeFrame &f, FakeReaderState &s) {
        s.groups.clear();
        return FakeReader::ack(f);
    });
}

int FakeRecordMemory::userCount(const FakeReaderState &state)
{
    return state.extra.value(kUserCount, -1).toInt();
}

QByteArray FakeRecordMemory::emptyUserRecord(int number)
{
    // The widths 5 + 10 + 8 + 15 + 2 + 3 + 18 add up to kUserRecordSize, 61, so an empty slot
    // reads back as long as a stored record.
    return QByteArray::number(number).rightJustified(5, '0') + "4294967295"
        + QByteArray(8, '0') + QByteArray(15, ' ') + "00" + "001" + QByteArray(18, '0');
}

QByteArray FakeRecordMemory::emptyGroupRecord(int number)
{
    // 3 + 18 characters match kGroupRecordSize, 21.
    return QByteArray::number(number).rightJustified(3, '0') + QByteArray(18, '0');
}

} // namespace testsupport
