/*
 * Runs the pdftotext program on PDF files and turns its output into page texts, word boxes and
 * line counts. The Collector uses the same path: it writes each report to a file and reads the
 * text back at once.
 */
#include "tests/admin/records/reports/PdfText.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace pdftext {

bool available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

QString read(const QString &pdfPath)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), pdfPath, QStringLiteral("-")});
    // Also false when the program could not be started, so a missing pdftotext gives an empty
    // text.
    if (!p.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QList<Word> words(const QString &pdfPath)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-l"), QStringLiteral("1"),
                                          QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdfPath,
                                          QStringLiteral("-")});
    if (!p.waitForFinished(60000))
        return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<Word> found;
    // The attributes come before the word in the output, so the text is capture 5 and the box
    // captures 1 to 4.
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        found.append({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                      m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return found;
}

QStringList pages(const QString &text)
{
    // "a\fb\f" splits into "a", "b" and an empty rest, which is dropped. An empty text gives no
    // pages.
    QStringList list = text.split(QLatin1Char('\f'));
    // pdftotext ends the last page with a form feed too.
    if (!list.isEmpty() && list.last().trimmed().isEmpty())
        list.removeLast();
    return list;
}

static QString squeeze(const QString &line)
{
    return line.simplified();
}

int countLines(const QString &text, const QString &words)
{
    int n = 0;
    // Whole lines are compared, so a line with further words doesn't count.
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (squeeze(line) == squeeze(words))
            ++n;
    return n;
}

ReportOutput Collector::output()
{
    // The function keeps a pointer to this Collector, which must outlive it.
    return [this](const PrintedReport &report) {
        // The number comes from the texts kept so far, so the first report is report1.pdf. The
        // path must be made before the new text is added.
        const QString path =
            QDir(m_folder).filePath(QStringLiteral("report%1.pdf").arg(texts.size() + 1));
        ReportPrinter::writePdf(report, path);
        texts << read(path);
        titles << report.title;
        previewCaptions << report.previewCaption;
    };
}

} // namespace pdftext
