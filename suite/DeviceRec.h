#pragma once

#include <QByteArray>
#include <QString>

#include <array>

// One reader's link and reader settings as Config.cfg stores them: 159 bytes, little-endian,
// fields in file order. Text fields are fixed-width Windows-1254 bytes; the reserved fields
// mean nothing to the program and are kept as read.
struct DeviceRec {
    static constexpr qsizetype Size = 159;

    qint16 Active = 0;
    qint16 Reserved2 = 0;
    qint16 ParityIndex = 0;
    qint16 Reserved6 = 0;
    qint16 PortNumberIndex = 0;
    qint16 PortType = 0;
    qint32 TCPPort = 0;
    std::array<char, 17> IPAddress{};
    qint16 OfflineRecordType = 0;
    qint16 RelayTime = 0;
    qint16 RunMode = 0;
    qint16 SubReaderType = 0;
    qint16 AllCardsMode = 0;
    qint16 AccessMode = 0;
    qint16 Reserved45 = 0;
    qint16 SameUserBlock = 0;
    std::array<char, 16> LCDLine1{};
    std::array<qint16, 4> GateWayAddress{};
    std::array<qint16, 4> LocalIPAddress{};
    qint16 LocalTCPPort = 0;
    std::array<qint16, 4> LocalSubnetMask{};
    std::array<qint16, 5> Reserved91{};
    qint16 KeypadActive = 0;
    qint32 MenuPassword = 0;
    qint16 RS485SubReaderActive = 0;
    qint16 WiegandSubReaderActive = 0;
    qint16 WIGReaderType = 0;
    qint16 MIFARESubReaderActive = 0;
    qint16 MIFAREReaderType = 0;
    qint16 UDPGlobalUpdate = 0;
    qint16 UseSingleCounter = 0;
    qint16 CancelAccessCounterClear = 0;
    qint16 SameUserBlockType = 0;
    qint16 CancelAccessCount = 0;
    std::array<char, 32> Reserved127{};

    bool operator==(const DeviceRec &) const = default;

    // Exactly Size bytes.
    QByteArray toBytes() const;
    // Size bytes from data; bytes past available read as zero.
    static DeviceRec fromBytes(const char *data, qsizetype available);

    // A text field as shown: its bytes up to the first zero byte (a never written field is empty).
    template <std::size_t N>
    static QString text(const std::array<char, N> &field) { return textOf(field.data(), N); }
    // A text stored as the program writes it: cut to the width, padded with blanks.
    template <std::size_t N>
    static void setText(std::array<char, N> &field, const QString &value)
    {
        setTextOf(field.data(), N, value);
    }

private:
    static QString textOf(const char *field, qsizetype width);
    static void setTextOf(char *field, qsizetype width, const QString &value);
};
