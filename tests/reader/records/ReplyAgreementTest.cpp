// One rule for a reply: every text a command's reply test accepts is one its parser reads,
// and (for the record read-backs) every text the parser reads the test accepts. Each row's
// reply is varied by every cut, every one-character deletion, replacement and insertion, and
// a few texts put before it; all the variants must keep the two in step.

#include "reader/link/ReplyFrame.h"
#include "reader/link/ReplyTests.h"
#include "reader/records/GroupRecord.h"
#include "reader/records/RecordCommands.h"
#include "reader/records/UserRecord.h"
#include "tests/support/CaseName.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace records;

namespace {

constexpr qint16 kDevice = 1;
constexpr qint16 kGroup = 5;
constexpr qint32 kUser = 42;

// What a variant gave: accepted by the reply test, and whether the two agreed.
struct Verdict {
    bool accepted = false;
    bool agreed = true;
};

Verdict readGroup(const QByteArray &text)
{
    const QByteArray result = evaluateReadGroupReply(text, kDevice, kGroup);
    const bool accepted = result != ReplyError;
    const auto fromResult = parseGroupReply(result, kDevice);
    const auto fromText = parseGroupReply(text, kDevice);
    const bool parsesAsAsked = fromText && fromText->groupNumber == kGroup;
    return {accepted, accepted ? fromResult && fromResult->groupNumber == kGroup : !parsesAsAsked};
}

Verdict readUser(const QByteArray &text)
{
    const QByteArray result = evaluateReadUserReply(text, kDevice, kUser);
    // "INVALID" is the reader's slot without a card: an answer from a whole record.
    const bool accepted = result != ReplyError;
    const auto fromText = parseUserReply(text, kDevice);
    const bool parsesAsAsked = fromText && fromText->fields.id == kUser;
    if (!accepted)
        return {false, !parsesAsAsked};
    // Nothing is taken from a slot without a card, whatever else its record holds.
    if (result == ReplyInvalid)
        return {true, true};
    const auto fromResult = parseUserReply(result, kDevice);
    return {true, fromResult && fromResult->fields.id == kUser};
}

Verdict readClock(const QByteArray &text)
{
    const auto frame = reader::ReplyFrame::locate(text, reader::ReplyLocation::FirstDollar, "UR", kDevice);
    if (!frame || reader::DeviceClockReply(*frame) != 1)
        return {false, true};
    const QString shown = reader::DeviceClockText(*frame);
    return {true, QDateTime::fromString(shown, QStringLiteral("dd/MM/yyyy hh:mm:ss")).isValid()};
}

Verdict readCounters(const QByteArray &text)
{
    const auto frame = reader::ReplyFrame::locate(text, reader::ReplyLocation::FirstDollar, "RP", kDevice);
    if (!frame)
        return {false, true};
    const QString counters = reader::CounterField(*frame);
    if (counters == QLatin1String("ERROR"))
        return {false, true};
    // The pass-counter windows read three counters of three digits each.
    bool digits = counters.size() == 9;
    for (const QChar c : counters)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    return {true, digits};
}

struct AgreementCase {
    const char *name;
    std::function<Verdict(const QByteArray &)> read;
    QByteArray reply; // a reply the test accepts
};

// Characters a damaged line or another reader may bring.
const QByteArray kAlphabet = QByteArray("$*\r\n -+.0159AEFOacfTSUCRPz") + '\0' + '\x7f';

std::set<QByteArray> variants(const QByteArray &reply)
{
    std::set<QByteArray> out{reply};
    for (qsizetype n = 0; n <= reply.size(); ++n) {
        out.insert(reply.left(n));
        out.insert(reply.mid(n));
    }
    for (qsizetype at = 0; at < reply.size(); ++at) {
        out.insert(QByteArray(reply).remove(at, 1));
        for (const char c : kAlphabet) {
            QByteArray replaced = reply;
            replaced[at] = c;
            out.insert(replaced);
        }
    }
    for (qsizetype at = 0; at <= reply.size(); ++at)
        for (const char c : kAlphabet)
            out.insert(QByteArray(reply).insert(at, c));
    for (const QByteArray &ahead : {QByteArray("$"), QByteArray("**\r"), reply.left(3), reply.left(9),
                                    reply.mid(1), QByteArray(reply).replace(3, 3, "002")})
        out.insert(ahead + reply);
    return out;
}

void PrintTo(const AgreementCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReplyAgreement : public ::testing::TestWithParam<AgreementCase> {};

TEST_P(ReplyAgreement, EveryAcceptedVariantIsRead)
{
    const AgreementCase &c = GetParam();
    ASSERT_TRUE(c.read(c.reply).accepted);
    int accepted = 0;
    int refused = 0;
    for (const QByteArray &text : variants(c.reply)) {
        const Verdict v = c.read(text);
        (v.accepted ? accepted : refused) += 1;
        EXPECT_TRUE(v.agreed) << (v.accepted ? "accepted, not read: " : "refused, yet read: ")
                              << text.toPercentEncoding().constData();
    }
    // The variants reach both sides of the test.
    EXPECT_GT(accepted, 1);
    EXPECT_GT(refused, 1);
}

const QByteArray kUserRecord = QByteArray("00042" "0004000789" "00001234" "Ali    " " " "Veli   " "11" "003")
    + "051000810800180000";

INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyAgreement,
    ::testing::Values(
        AgreementCase{"groupWeekly", readGroup, "$TS001005" "051000810800180000" "**\r"},
        AgreementCase{"groupDates", readGroup, "$TS001005" "011003101240311224" "**\r"},
        AgreementCase{"groupMonthly", readGroup, "$TS001005" "061000ff00017f0000" "**\r"},
        AgreementCase{"groupWithoutTheCarriageReturn", readGroup, "$TS001005" "000000000000000000" "**"},
        AgreementCase{"user", readUser, "$UC001" + kUserRecord + "**\r"},
        AgreementCase{"userWithoutCard", readUser,
                      "$UC001" + QByteArray("00042" "0000000000") + kUserRecord.mid(15) + "**\r"},
        AgreementCase{"userEmptySlot", readUser,
                      "$UC001" + QByteArray("00042" "4294967295") + kUserRecord.mid(15) + "**\r"},
        AgreementCase{"deviceClock", readClock, "$UR00129022423595900**\r"},
        AgreementCase{"passCounters", readCounters, "$RP001001020254**\r"}),
    testsupport::caseName);

} // namespace
