/*
 * Builds the request line as bytes, the device number coming from FormatDeviceId.
 */
#include "reader/link/CommandFrame.h"

#include "reader/link/Formatters.h"

namespace reader {

QByteArray CommandFrame(const QByteArray &letters, qint16 device, const QByteArray &payload)
{
    return "%" + letters + FormatDeviceId(device).toLatin1() + payload + "**\r";
}

} // namespace reader
