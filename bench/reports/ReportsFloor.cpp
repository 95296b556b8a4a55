// The floor of the printed access report: a minimal QPdfWriter program that draws the same A4
// page as the report (in twips: left margin 350, top and bottom 1440; a page header with the
// title in Arial 12 bold, twelve captions in Arial Narrow 8.25 bold and a rule; rows of 240
// twips in Arial Narrow 8.25; a total at the end) with the cell texts of a file, one row a
// line, cells separated by tabs. Prints the milliseconds the drawing took and the pages. It
// uses no code of the suite.
//
//   bench_reports_floor <rows file> <pdf>

#include <QFile>
#include <QElapsedTimer>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

#include <cstdio>
#include <vector>

namespace {

struct Column {
    int left;
    int width;
    const char *caption;
};

// The access report's columns: left and width in twips, the Turkish caption.
const Column kColumns[] = {{0, 450, "ID:"},          {460, 900, "Kart No:"},   {1375, 1150, "Adı:"},
                           {2550, 1150, "Soyadı:"},  {3735, 1000, "Grup:"},    {4775, 1000, "Şirket:"},
                           {5825, 1000, "Bölüm:"},   {6875, 1000, "Departman:"}, {7900, 700, "Kart Tipi:"},
                           {8625, 450, "Cihaz:"},    {9120, 550, "1:Giriş 2:Çıkış"}, {9700, 1395, "Tarih:"}};
constexpr double kLeft = 350;
constexpr double kTop = 1440;
constexpr double kBottomMargin = 1440;
constexpr double kRow = 240;

QFont font(const char *family, double points, bool bold)
{
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(qRound(points * 20));
    f.setBold(bold);
    if (QByteArray(family).endsWith(" Narrow"))
        f.setStretch(QFont::Condensed);
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 3)
        return 2;
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly))
        return 1;
    std::vector<QStringList> rows;
    for (const QByteArray &line : in.readAll().split('\n'))
        if (!line.isEmpty())
            rows.push_back(QString::fromUtf8(line).split(QLatin1Char('\t')));

    QElapsedTimer timer;
    timer.start();
    QPdfWriter writer(QString::fromLocal8Bit(argv[2]));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    const double sx = writer.logicalDpiX() / 1440.0;
    const double sy = writer.logicalDpiY() / 1440.0;
    painter.scale(sx, sy);
    const double bottom = writer.height() / sy - kBottomMargin;
    const QFont title = font("Arial", 12, true);
    const QFont label = font("Arial Narrow", 8.25, true);
    const QFont box = font("Arial Narrow", 8.25, false);
    const QFontMetricsF metrics(box, &writer);
    int pages = 1;
    double y = kTop;
    auto header = [&] {
        painter.setFont(title);
        painter.drawText(QRectF(kLeft + 567, y, 10205, 300), Qt::AlignHCenter | Qt::AlignTop,
                         QStringLiteral("Genel Geçiş Raporu"));
        painter.setFont(label);
        for (const Column &c : kColumns)
            painter.drawText(QRectF(kLeft + c.left, y + 567, c.width, c.width == 550 ? 500 : 240),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, QString::fromUtf8(c.caption));
        painter.drawLine(QPointF(kLeft, y + 1100), QPointF(kLeft + 11100, y + 1100));
        y += 1100;
    };
    header();
    painter.setFont(box);
    for (const QStringList &cells : rows) {
        if (y + kRow > bottom) {
            writer.newPage();
            ++pages;
            y = kTop;
            header();
            painter.setFont(box);
        }
        const double baseline = y + (kRow + metrics.ascent() - metrics.descent()) / 2;
        for (int i = 0; i < 12 && i < cells.size(); ++i)
            if (!cells[i].isEmpty())
                painter.drawText(QPointF(kLeft + kColumns[i].left, baseline), cells[i]);
        y += kRow;
    }
    if (y + 435 > bottom) {
        writer.newPage();
        ++pages;
        y = kTop;
        header();
    }
    painter.drawLine(QPointF(kLeft, y + 50), QPointF(kLeft + 11100, y + 50));
    painter.setFont(font("Arial", 9, true));
    painter.drawText(QRectF(kLeft, y + 100, 1900, 240), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("Toplam Geçiş Sayısı:"));
    painter.drawText(QRectF(kLeft + 2000, y + 100, 1440, 240), Qt::AlignLeft | Qt::AlignTop,
                     QString::number(rows.size()));
    painter.end();
    std::printf("%.1f %d\n", timer.nsecsElapsed() / 1e6, pages);
    return 0;
}
