#include "reader/link/LineFile.h"

#include <QFile>

#include <cerrno>

namespace reader {

LineFile::LineFile(const QString &path) : m_path(path) {}

LineFile::~LineFile() = default;

bool LineFile::open()
{
    if (m_file)
        return true;
    auto file = std::make_unique<QFile>(m_path);
    errno = 0;
    // Unbuffered: each append is one write() to a file opened for appending.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        m_failure = platform::db::reasonOfSystemError(errno);
        return false;
    }
    m_file = std::move(file);
    return true;
}

bool LineFile::append(const QByteArray &text)
{
    if (!m_file)
        return false;
    errno = 0;
    const qint64 written = m_file->write(text);
    if (written == text.size())
        return true;
    m_failure = platform::db::reasonOfSystemError(errno);
    // The part that went in is the end of the file: it is cut off again.
    if (written > 0)
        m_file->resize(m_file->size() - written);
    return false;
}

qint64 LineFile::size() const
{
    return m_file ? m_file->size() : 0;
}

bool LineFile::cutBack(qint64 size)
{
    if (!m_file)
        return true;
    return m_file->size() <= size || m_file->resize(size);
}

} // namespace reader
