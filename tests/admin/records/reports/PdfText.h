#pragma once

#include "admin/records/reports/ReportPrinter.h"

#include <QString>
#include <QStringList>

// The printed reports of a test, written to PDF files and read back with pdftotext.
namespace pdftext {

// Whether pdftotext can be run here.
bool available();
// The text of a PDF file, laid out as on the page; pages end with a form feed.
QString read(const QString &pdfPath);
// The text's pages.
QStringList pages(const QString &text);
// The lines of a text whose words are these, in order, blanks between them ignored.
int countLines(const QString &text, const QString &words);

// A word as pdftotext places it on its page, in points from the top left.
struct Word {
    QString text;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};
// The words of a PDF file's first page with their boxes.
QList<Word> words(const QString &pdfPath);

// A report output for the windows: each report becomes the next numbered PDF file in
// folder; texts holds their text.
class Collector {
public:
    explicit Collector(const QString &folder) : m_folder(folder) {}
    ReportOutput output();
    QStringList texts;
    QStringList titles;
    QStringList previewCaptions;

private:
    QString m_folder;
};

} // namespace pdftext
