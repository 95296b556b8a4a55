#include "reader/link/ReplyTests.h"

#include "platform/text/Digits.h"
#include "platform/text/Cp1254.h"

#include <QDate>
#include <QTime>

namespace reader {

namespace {

const QString kError = QStringLiteral("ERROR");

QString text(const QByteArray &bytes)
{
    return platform::fromCp1254(bytes);
}

// "E" right after the device number: the reader refused the request.
bool refused(const ReplyFrame &reply)
{
    return reply.field(6, 1) == "E";
}

using platform::allDigits;

// A fixed field of digits, whole: width digits, and no further digit right behind them (a
// longer number is not this field cut short).
bool digitField(const ReplyFrame &reply, int offset, int width)
{
    const QByteArray field = reply.field(offset, width);
    const QByteArray next = reply.field(offset + width, 1);
    return field.size() == width && allDigits(field) && !(next.size() == 1 && allDigits(next));
}

} // namespace

int LettersOrZero(const ReplyFrame &reply)
{
    return reply.lettersMatch() && !refused(reply) ? 1 : 0;
}

int LettersOrRefused(const ReplyFrame &reply)
{
    return reply.lettersMatch() ? 1 : -1;
}

int LettersFound(const ReplyFrame &reply)
{
    // "$" + letters + number + "E" is the reader saying no, wherever it stands.
    return reply.found() && !(reply.field(0, 1) == "$" && refused(reply)) ? 1 : -1;
}

int StatusAccepted(const ReplyFrame &reply)
{
    return reply.field(6, 1) == "O" ? 1 : -1;
}

int DeviceAcknowledged(const ReplyFrame &reply)
{
    // The letters decide, unless the reader says it refused.
    return reply.lettersMatch() && reply.echoIsAddressed() && !refused(reply) ? 1 : -1;
}

int LogCountField(const ReplyFrame &reply)
{
    if (!reply.lettersMatch())
        return -1;
    // Six digits: a sign, a blank or a longer number is no count.
    if (!digitField(reply, 6, 6))
        return -1;
    const qlonglong count = reply.field(6, 6).toLongLong();
    if (count <= 0)
        return -1;
    return int(count - 1);
}

QString CounterField(const ReplyFrame &reply)
{
    if (!reply.lettersMatch())
        return kError;
    // Three counters of three digits each: anything else is line noise, not a count.
    if (!digitField(reply, 6, 9))
        return kError;
    return text(reply.field(6, 9));
}

QString LastCardField(const ReplyFrame &reply)
{
    if (reply.letters().trimmed() != reply.requestLetters())
        return kError;
    // Ten digits and no more; the caller refuses anything that is not a card number.
    const QByteArray card = reply.field(6, 10);
    if (allDigits(card) && card.size() == 10 && !digitField(reply, 6, 10))
        return kError;
    return text(card);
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
    if (digits.size() != 12 || !allDigits(digits))
        return 0;
    // The digits must make a date and a time of day, as the label shows them.
    const auto pair = [&digits](int at) { return digits.mid(at, 2).toInt(); };
    const QDate date(2000 + pair(4), pair(2), pair(0));
    return date.isValid() && QTime::isValid(pair(6), pair(8), pair(10)) ? 1 : 0;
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
