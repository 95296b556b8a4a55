#pragma once

// Card numbers between the readers and the program. A reader writes a card as 10 unsigned
// decimal digits; the program holds it as a signed 32-bit value: 0..2147483647 as itself,
// 2147483648..4294967295 as their signed 32-bit pattern. Nothing else changes the number,
// so 32768..65535 stay as they are.

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace reader {

class CardIdCoding {
public:
    // The stored value of a reader's card digits; no value unless they are 10 decimal
    // digits of a number below 2^32.
    static std::optional<qint32> fromReaderDigits(QByteArrayView digits);
    // The reader's unsigned number of a stored value, 10 digits with leading zeros.
    static QString toReaderDigits(qint32 card);
    // The low 16 bits of a stored value as an unsigned number, 10 digits with leading zeros.
    static QString lowWordDigits(qint32 card);
};

} // namespace reader
