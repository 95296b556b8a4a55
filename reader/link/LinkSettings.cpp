/*
 * Reads the shown reader's number from the typed device text.
 */
#include "reader/link/LinkSettings.h"

#include "suite/NumericText.h"

namespace reader {

qint16 LinkSettings::shownReader() const
{
    return NumericText::wholeValue16(deviceNumberText().trimmed()).value_or(0);
}

} // namespace reader
