/*
 * Converts between UTF-16 text and Windows-1254 bytes; toByte serves both the encoder and the fit
 * test, and the kHigh80 table is shared by both directions. Values below 0x80 pass unchanged both
 * ways. The six Turkish letters are listed in highChar and again in toByte, so the two lists must
 * stay in step.
 */
#include "platform/text/Cp1254.h"

#include <array>

namespace platform {

namespace {

// 0x80..0x9F; 0 marks an unused byte.
constexpr std::array<char16_t, 32> kHigh80 = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0, 0x0178};

// Bytes 0xA0..0xFF equal Latin-1 except these six Turkish letters.
char16_t highChar(unsigned char b)
{
    switch (b) {
    case 0xD0: return 0x011E; // Ğ
    case 0xDD: return 0x0130; // İ
    case 0xDE: return 0x015E; // Ş
    case 0xF0: return 0x011F; // ğ
    case 0xFD: return 0x0131; // ı
    case 0xFE: return 0x015F; // ş
    default: return b;
    }
}

int toByte(char16_t c)
{
    if (c < 0x80)
        return c;
    if (c >= 0xA0 && c <= 0xFF) {
        switch (c) {
        case 0xD0: case 0xDD: case 0xDE: case 0xF0: case 0xFD: case 0xFE:
            return -1; // these bytes hold Turkish letters instead
        default:
            return c;
        }
    }
    switch (c) {
    case 0x011E: return 0xD0;
    case 0x0130: return 0xDD;
    case 0x015E: return 0xDE;
    case 0x011F: return 0xF0;
    case 0x0131: return 0xFD;
    case 0x015F: return 0xFE;
    default: break;
    }
    // The index is the offset from 0x80: U+20AC is found at 0 and becomes 0x80, U+0178 at 31 and
    // becomes 0x9F.
    for (int i = 0; i < 32; ++i)
        if (kHigh80[i] != 0 && kHigh80[i] == c)
            return 0x80 + i;
    return -1;
}

} // namespace

QByteArray toCp1254(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    // The loop goes by UTF-16 unit, so a character stored as a surrogate pair becomes two question
    // marks.
    for (QChar ch : text) {
        int b = toByte(ch.unicode());
        out.append(static_cast<char>(b < 0 ? '?' : b));
    }
    return out;
}

QString fromCp1254(const char *data, qsizetype size)
{
    QString out;
    out.reserve(size);
    for (qsizetype i = 0; i < size; ++i) {
        // Without the unsigned cast, bytes from 0x80 up would be negative where char is signed and
        // would pass the test for plain ASCII.
        auto b = static_cast<unsigned char>(data[i]);
        if (b < 0x80)
            out.append(QChar(b));
        else if (b < 0xA0)
            out.append(QChar(kHigh80[b - 0x80] ? kHigh80[b - 0x80] : u'?'));
        else
            out.append(QChar(highChar(b)));
    }
    return out;
}

QString fromCp1254(const QByteArray &bytes)
{
    return fromCp1254(bytes.constData(), bytes.size());
}

bool fitsCp1254(const QString &text)
{
    for (QChar ch : text)
        if (toByte(ch.unicode()) < 0)
            return false;
    return true;
}

} // namespace platform
