/*
 * Converts the program settings record to and from its byte layout and moves it between memory and
 * the file. Encoding and decoding walk the same fields in the same order: fixed blocks,
 * little-endian 16-bit numbers, and texts led by their byte count. Nothing in the bytes marks a
 * field, so both directions must change together. Reading does not check the language index;
 * ValidateLanguageIndex has to be called for that.
 */
#include "suite/ProgConfig.h"

#include "suite/RecordFile.h"

#include <QDir>
#include <QtEndian>

#include <cstring>

namespace {

// Takes fields off the front of the file's bytes; once one cannot be read whole, the rest
// are not read either.
class FieldReader {
public:
    // Keeps a reference, so the bytes must outlive the reader.
    explicit FieldReader(const QByteArray &bytes) : m_bytes(bytes) {}

    template <std::size_t N>
    void read(std::array<char, N> &field)
    {
        if (!take(N))
            return;
        std::memcpy(field.data(), m_bytes.constData() + m_pos - N, N);
    }

    void read(qint16 &field)
    {
        if (take(2))
            field = qFromLittleEndian<qint16>(m_bytes.constData() + m_pos - 2);
    }

    void readText(QByteArray &text)
    {
        if (!take(2))
            return;
        const auto count = qFromLittleEndian<quint16>(m_bytes.constData() + m_pos - 2);
        const qsizetype available = qMin<qsizetype>(count, m_bytes.size() - m_pos);
        text = m_bytes.mid(m_pos, available);
        m_pos += available;
        if (available < count)
            m_ended = true;
    }

private:
    bool take(qsizetype width)
    {
        // The end is remembered because a shorter field could still fit: after a 10-byte field
        // fails with 5 bytes left, the next text count would be taken from those 5 bytes.
        if (m_ended || m_bytes.size() - m_pos < width) {
            m_ended = true;
            return false;
        }
        m_pos += width;
        return true;
    }

    const QByteArray &m_bytes;
    qsizetype m_pos = 0;
    bool m_ended = false;
};

template <std::size_t N>
void append(QByteArray &out, const std::array<char, N> &field)
{
    out.append(field.data(), N);
}

void append(QByteArray &out, qint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void appendText(QByteArray &out, const QByteArray &text)
{
    // The cut keeps the count and the stored bytes in step. The cast below keeps the two bytes of
    // a large count: 40000 becomes -25536 and readText, reading it unsigned, gets 40000 again.
    const QByteArray stored = text.left(0xFFFF);
    append(out, static_cast<qint16>(stored.size()));
    out.append(stored);
}

} // namespace

// With both leading texts empty, LanguageIndex stands at byte 16, after 12 fixed bytes and two
// counts; longer texts push it and all later fields back.
QByteArray encodeProgConfig(const ProgConfigRecord &record)
{
    QByteArray out;
    append(out, record.Reserved0);
    appendText(out, record.Text1);
    appendText(out, record.Text2);
    append(out, record.LanguageIndex);
    append(out, record.Reserved18);
    append(out, record.Reserved22);
    append(out, record.Reserved32);
    appendText(out, record.Text3);
    return out;
}

void decodeProgConfig(const QByteArray &bytes, ProgConfigRecord &record)
{
    record.Text1.clear();
    record.Text2.clear();
    record.Text3.clear();
    FieldReader reader(bytes);
    reader.read(record.Reserved0);
    reader.readText(record.Text1);
    reader.readText(record.Text2);
    reader.read(record.LanguageIndex);
    reader.read(record.Reserved18);
    reader.read(record.Reserved22);
    reader.read(record.Reserved32);
    reader.readText(record.Text3);
}

void ReadProgConfig(const QString &programFolder, ProgConfigRecord &record)
{
    // An empty file leaves the numbers and fixed blocks as the caller passed them, so the record
    // should come in holding its defaults.
    decodeProgConfig(RecordFile(ProgConfigPath(programFolder)).read(ProgConfigMaxSize), record);
}

bool SaveProgConfig(const QString &programFolder, const ProgConfigRecord &record,
                    platform::db::Reason *reason)
{
    return RecordFile(ProgConfigPath(programFolder)).write(encodeProgConfig(record), reason);
}

QString ProgConfigPath(const QString &programFolder)
{
    return QDir(programFolder).filePath(QString::fromLatin1(ProgConfigFileName));
}

void ValidateLanguageIndex(ProgConfigRecord &record)
{
    if (record.LanguageIndex < 0 || record.LanguageIndex > 50)
        record.LanguageIndex = 0;
}
