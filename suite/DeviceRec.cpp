/*
 * Turns a device record into a block of Size bytes and back. A single field list drives both
 * directions: Writer and Reader walk it with a pointer that moves on by each field's width,
 * numbers in little-endian order on every machine. The text helpers work on the fixed-width
 * character fields, in Windows-1254.
 */
#include "suite/DeviceRec.h"

#include "platform/text/Cp1254.h"

#include <QtEndian>

#include <cstring>

namespace {

// The one list of the record's fields in file order, walked by the writer and the reader.
template <typename Rec, typename Visitor>
void visitFields(Rec &r, Visitor &&v)
{
    // The order of these calls is the file layout: a field moved, added or resized shifts all
    // those behind it. The widths together must not exceed Size, as neither visitor checks for the
    // end of its buffer.
    v(r.Active);
    v(r.Reserved2);
    v(r.ParityIndex);
    v(r.Reserved6);
    v(r.PortNumberIndex);
    v(r.PortType);
    v(r.TCPPort);
    v(r.IPAddress);
    v(r.OfflineRecordType);
    v(r.RelayTime);
    v(r.RunMode);
    v(r.SubReaderType);
    v(r.AllCardsMode);
    v(r.AccessMode);
    v(r.Reserved45);
    v(r.SameUserBlock);
    v(r.LCDLine1);
    v(r.GateWayAddress);
    v(r.LocalIPAddress);
    v(r.LocalTCPPort);
    v(r.LocalSubnetMask);
    v(r.Reserved91);
    v(r.KeypadActive);
    v(r.MenuPassword);
    v(r.RS485SubReaderActive);
    v(r.WiegandSubReaderActive);
    v(r.WIGReaderType);
    v(r.MIFARESubReaderActive);
    v(r.MIFAREReaderType);
    v(r.UDPGlobalUpdate);
    v(r.UseSingleCounter);
    v(r.CancelAccessCounterClear);
    v(r.SameUserBlockType);
    v(r.CancelAccessCount);
    v(r.Reserved127);
}

struct Writer {
    char *out;

    template <typename Int>
    void operator()(Int value) requires std::is_integral_v<Int>
    {
        qToLittleEndian(value, out);
        out += sizeof(Int);
    }
    template <std::size_t N>
    void operator()(const std::array<char, N> &bytes)
    {
        std::memcpy(out, bytes.data(), N);
        out += N;
    }
    template <std::size_t N>
    void operator()(const std::array<qint16, N> &values)
    {
        // Each element goes through the integer overload, so array values get the same byte order
        // as single ones.
        for (qint16 value : values)
            (*this)(value);
    }
};

struct Reader {
    const char *in;

    template <typename Int>
    void operator()(Int &value) requires std::is_integral_v<Int>
    {
        value = qFromLittleEndian<Int>(in);
        in += sizeof(Int);
    }
    template <std::size_t N>
    void operator()(std::array<char, N> &bytes)
    {
        std::memcpy(bytes.data(), in, N);
        in += N;
    }
    template <std::size_t N>
    void operator()(std::array<qint16, N> &values)
    {
        for (qint16 &value : values)
            (*this)(value);
    }
};

} // namespace

QByteArray DeviceRec::toBytes() const
{
    QByteArray bytes(Size, '\0');
    visitFields(*this, Writer{bytes.data()});
    return bytes;
}

DeviceRec DeviceRec::fromBytes(const char *data, qsizetype available)
{
    // Short input leaves the remaining fields zero, input beyond Size is ignored, and a count of
    // zero or less never touches data.
    char buffer[Size] = {};
    if (available > 0)
        std::memcpy(buffer, data, qMin(available, Size));
    DeviceRec rec;
    visitFields(rec, Reader{buffer});
    return rec;
}

QString DeviceRec::textOf(const char *field, qsizetype width)
{
    // Text that fills its field has no zero byte, so the width is then its length.
    const auto end = static_cast<const char *>(std::memchr(field, '\0', width));
    return platform::fromCp1254(field, end ? end - field : width);
}

void DeviceRec::setTextOf(char *field, qsizetype width, const QString &value)
{
    // The cut comes after conversion, so width counts bytes. "AB" in a field of four is stored
    // with two blanks and no zero byte, and textOf() returns those blanks too.
    const QByteArray bytes = platform::toCp1254(value).left(width);
    std::memset(field, ' ', width);
    std::memcpy(field, bytes.constData(), bytes.size());
}
