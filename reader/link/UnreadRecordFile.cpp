#include "reader/link/UnreadRecordFile.h"

#include "reader/link/Formatters.h"

namespace reader {

QByteArray UnreadRecordFile::written(const UnreadText &part)
{
    QByteArray text;
    text.reserve(part.text.size());
    for (const char c : part.text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '\\')
            text += "\\x" + QByteArray::number(byte, 16).toUpper().rightJustified(2, '0');
        else
            text += c;
    }
    return text;
}

QByteArray UnreadRecordFile::line(qint16 device, const UnreadText &part)
{
    return FormatZeroPadded(device, 3).toLatin1() + ','
        + part.read.toString(QStringLiteral("yyyy/MM/dd,hh:mm:ss")).toLatin1() + ','
        + written(part);
}

QByteArray UnreadRecordFile::lines(qint16 device, const QList<UnreadText> &parts)
{
    QByteArray text;
    for (const UnreadText &part : parts)
        text += line(device, part) + "\r\n";
    return text;
}

QList<QByteArray> UnreadRecordFile::writtenParts(const QByteArray &lines)
{
    QList<QByteArray> parts;
    for (const QByteArray &one : lines.split('\n')) {
        if (one.isEmpty())
            continue;
        // The reader, the date and the time hold no comma; the part follows the third.
        qsizetype at = -1;
        for (int comma = 0; comma < 3; ++comma)
            at = one.indexOf(',', at + 1);
        parts << one.mid(at + 1).chopped(one.endsWith('\r') ? 1 : 0);
    }
    return parts;
}

} // namespace reader
