/*
 * Thin wrappers that fix the collector's link choices and leave the work to the given ReaderLink.
 */
#include "collector/TransferRecordsModule.h"

#include "reader/link/ReaderLink.h"

namespace collector {

int OpenSerialPortFixed(reader::ReaderLink &link, qint16 PortNumberIndex)
{
    // The index is zero-based: 0 gives COM1.
    return link.OpenSerialPortWith(PortNumberIndex + 1, QString::fromLatin1(CollectorSerialSettings));
}

void ConnectTcpOnce(reader::ReaderLink &link, const QString &host, qint16 port)
{
    link.ConnectTcp(host, port, 1);
}

void ClosePortQuiet(reader::ReaderLink &link)
{
    link.CloseTransports();
}

} // namespace collector
