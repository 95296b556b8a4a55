#pragma once

#include "admin/records/reports/ReportRows.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <vector>

// The rows of a report as the first pass read them, kept for the passes after it and for
// reading a page's rows by their position: a preview and the print made from it show the
// same rows, and the statement runs once. They are kept compactly, so that a million rows
// take tens of megabytes: a whole number in the bytes it needs, a stored moment
// ("yyyy-MM-dd HH:mm:ss") as one number, a short text that comes back (a name, a lookup) once
// in a bounded list, in blocks of whole rows (no block is copied as the rows grow).
class KeptReportRows : public ReportRows {
public:
    explicit KeptReportRows(ReportRows &source) : m_source(source) {}

    QStringList columns() const override { return m_source.columns(); }
    // The first call reads the source from its first row; once a pass has been kept, the
    // calls read the kept rows.
    bool first() override;
    bool next() override;
    QVariant value(int column) const override;

    // The rows kept so far.
    int count() const { return m_count; }
    // Moves to a kept row by its position (0 the first); false when there is none.
    bool seek(int row);
    // What the kept rows take in memory.
    qint64 bytes() const;
    // Rows whose values were read back from what is kept.
    qint64 rowsReadBack() const { return m_readBack; }

private:
    // Where a kept row starts: its block and the byte in it.
    struct Place {
        int block = 0;
        qsizetype at = 0;
    };

    void keepCurrent();
    void putText(const QString &text);
    Place after(Place row) const;
    void decode() const;

    ReportRows &m_source;
    bool m_kept = false;    // a whole pass has been kept
    bool m_keeping = false; // the first pass is under way
    int m_width = 0;        // values a row holds
    int m_count = 0;
    std::vector<QByteArray> m_blocks;
    std::vector<Place> m_marks; // where every IndexStep-th row starts
    QList<QString> m_texts;     // the texts kept once
    QHash<QString, quint32> m_textIds; // their numbers, while the rows are kept
    QByteArray m_row;                  // the row being kept

    int m_at = -1; // the current kept row
    Place m_place;
    mutable QVariantList m_current; // its values, once read
    mutable qint64 m_readBack = 0;
};
