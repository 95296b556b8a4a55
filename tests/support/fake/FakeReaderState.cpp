/*
 * Builds a 142-character settings block from fixed-width fields, where only the zero-padded reader
 * number varies: 7 is written as 007.
 */
#include "tests/support/fake/FakeReaderState.h"

namespace testsupport {

QByteArray defaultSettingsBlock(int number)
{
    const QByteArray id = QByteArray::number(number).rightJustified(3, '0');
    return QByteArray("01") + "1" + id + "0" + "0" + "0000" + "0" + "00" + "0"
        + "FAKE READER     " + "192168001001" + "192168001100" + "255255255000" + "05600"
        + "0" + "00000000" + "0000000000" + QByteArray(50, '0');
}

} // namespace testsupport
