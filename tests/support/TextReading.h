#pragma once

// How a message is read once drawn: whether a part of it (a file's path) stands on the line
// in the order it is written, left to right, when the message is laid out in the window's
// direction.

#include <QFont>
#include <QGlyphRun>
#include <QString>
#include <QTextLayout>

#include <limits>

namespace testsupport {

inline bool readsLeftToRight(const QString &text, const QString &part, Qt::LayoutDirection direction,
                             const QFont &font)
{
    const qsizetype start = text.indexOf(part);
    if (start < 0 || part.isEmpty())
        return false;
    QTextOption option;
    option.setTextDirection(direction);
    QTextLayout layout(text, font);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    // Each character's glyph stands right of the one before it (or with it, in a ligature).
    qreal before = -std::numeric_limits<qreal>::max();
    for (qsizetype i = start; i < start + part.size(); ++i) {
        const QList<QGlyphRun> runs = layout.glyphRuns(int(i), 1);
        if (runs.isEmpty() || runs.first().positions().isEmpty())
            return false;
        const qreal x = runs.first().positions().first().x();
        if (x < before)
            return false;
        before = x;
    }
    return true;
}

} // namespace testsupport
