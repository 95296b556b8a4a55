#pragma once

// The collector's own link procedures: the serial port opened at fixed line settings on the
// reader's COM port, one connect attempt to a TCP reader, and closing both links quietly.
// None shows anything; each reports through its result or the link's state.

#include <QString>
#include <QtGlobal>

namespace reader {
class ReaderLink;
}

namespace collector {

// The line settings of every collector serial open, whatever the reader record says.
inline constexpr char CollectorSerialSettings[] = "38400,o,8,1";

// COM port PortNumberIndex + 1: 1 open (also when the port was open already, which then
// stays on the port it was opened on), 2 failed.
int OpenSerialPortFixed(reader::ReaderLink &link, qint16 PortNumberIndex);

// One connect attempt of about a second on a fresh socket; the link is up when
// link.isSocketConnected() afterwards.
void ConnectTcpOnce(reader::ReaderLink &link, const QString &host, qint16 port);

// Closes the TCP connection and the serial port.
void ClosePortQuiet(reader::ReaderLink &link);

} // namespace collector
