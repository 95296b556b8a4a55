#include "reader/link/ReplyTests.h"

#include "platform/text/Cp1254.h"

namespace reader {

namespace {

const QString kError = QStringLiteral("ERROR");

QString text(const QByteArray &bytes)
{
    return platform::fromCp1254(bytes);
}

} // namespace

int LettersOrZero(const ReplyFrame &reply)
{
    return reply.lettersMatch() ? 1 : 0;
}

int LettersOrRefused(const ReplyFrame &reply)
{
    return reply.lettersMatch() ? 1 : -1;
}

int LettersFound(const ReplyFrame &reply)
{
    return reply.found() ? 1 : -1;
}

int StatusAccepted(const ReplyFrame &reply)
{
    return reply.field(6, 1) == "O" ? 1 : -1;
}

int DeviceAcknowledged(const ReplyFrame &reply)
{
    // The letters decide, unless the reader says it refused ("E" after its number).
    return reply.lettersMatch() && reply.echoIsAddressed() && reply.field(6, 1) != "E" ? 1 : -1;
}

int LogCountField(const ReplyFrame &reply)
{
    if (!reply.lettersMatch())
        return -1;
    bool ok = false;
    const qlonglong count = reply.field(6, 6).trimmed().toLongLong(&ok);
    if (!ok || count <= 0)
        return -1;
    return int(count - 1);
}

QString CounterField(const ReplyFrame &reply)
{
    if (!reply.lettersMatch())
        return kError;
    // Three counters of three digits each: anything else is line noise, not a count.
    const QByteArray counters = reply.field(6, 9);
    if (counters.size() != 9)
        return kError;
    for (char c : counters)
        if (c < '0' || c > '9')
            return kError;
    return text(counters);
}

QString LastCardField(const ReplyFrame &reply)
{
    return reply.letters().trimmed() == reply.requestLetters() ? text(reply.field(6, 10)) : kError;
}

QString WholeReplyIfAccepted(const ReplyFrame &reply)
{
    return reply.field(6, 1) == "O" ? text(reply.text()) : kError;
}

int DeviceClockReply(const ReplyFrame &reply)
{
    if (!reply.lettersMatch())
        return 0;
    const QByteArray digits = reply.field(6, 12);
    if (digits.size() != 12)
        return 0;
    for (char c : digits)
        if (c < '0' || c > '9')
            return 0;
    return 1;
}

QString DeviceClockText(const ReplyFrame &reply)
{
    const QString d = text(reply.from(6));
    return d.mid(0, 2) + QLatin1Char('/') + d.mid(2, 2) + QStringLiteral("/20") + d.mid(4, 2)
        + QLatin1Char(' ') + d.mid(6, 2) + QLatin1Char(':') + d.mid(8, 2) + QLatin1Char(':')
        + d.mid(10, 2);
}

QString SettingsReplyText(const ReplyFrame &reply)
{
    return text(reply.from(3));
}

} // namespace reader
