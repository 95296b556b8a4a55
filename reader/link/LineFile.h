#pragma once

// One text file that lines are appended to, kept open from its first line. Every line goes to
// the system in one appending write (so two programs appending to the same file never mix
// their lines), and a line the system takes only in part (a full disk) is cut back: the file
// never holds half a line, and the next line starts on a line of its own.

#include "platform/db/Error.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QFile;

namespace reader {

class LineFile {
public:
    explicit LineFile(const QString &path);
    ~LineFile();
    LineFile(const LineFile &) = delete;
    LineFile &operator=(const LineFile &) = delete;

    const QString &path() const { return m_path; }

    // Opens the file for appending, creating it when missing; false when it cannot be opened
    // (then nothing is written).
    [[nodiscard]] bool open();
    bool isOpen() const { return m_file != nullptr; }

    // Appends text (whole lines, their ends included); false when it did not go in whole,
    // and then whatever part went in is taken out again.
    [[nodiscard]] bool append(const QByteArray &text);

    // The file's size now: what cutBack takes the file back to.
    qint64 size() const;
    // Takes out everything appended beyond size; false when the file could not be cut.
    [[nodiscard]] bool cutBack(qint64 size);

    // Why the last open or append failed: read-only, disk full, folder missing or other.
    platform::db::Reason failure() const { return m_failure; }

private:
    QString m_path;
    std::unique_ptr<QFile> m_file;
    platform::db::Reason m_failure = platform::db::Reason::None;
};

} // namespace reader
