#include "reader/link/UnreadRecordFile.h"

#include "reader/link/Formatters.h"
#include "reader/link/LineFile.h"

#include <QDir>

namespace reader {

UnreadRecordFile::UnreadRecordFile(const QString &programFolder)
    : m_file(std::make_unique<LineFile>(QDir(programFolder).filePath(fileName())))
{
}

UnreadRecordFile::~UnreadRecordFile() = default;

QByteArray UnreadRecordFile::line(qint16 device, const UnreadText &part)
{
    QByteArray text = FormatZeroPadded(device, 3).toLatin1() + ','
        + part.read.toString(QStringLiteral("yyyy/MM/dd,hh:mm:ss")).toLatin1() + ',';
    for (const char c : part.text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '\\')
            text += "\\x" + QByteArray::number(byte, 16).toUpper().rightJustified(2, '0');
        else
            text += c;
    }
    return text;
}

bool UnreadRecordFile::append(qint16 device, const QList<UnreadText> &parts)
{
    m_mark = -1;
    if (parts.isEmpty())
        return true;
    if (!m_file->open())
        return false;
    m_mark = m_file->size();
    QByteArray lines;
    for (const UnreadText &part : parts)
        lines += line(device, part) + "\r\n";
    // One write: the download's lines go in together or not at all.
    return m_file->append(lines);
}

bool UnreadRecordFile::cutBack()
{
    return m_mark < 0 || m_file->cutBack(m_mark);
}

} // namespace reader
