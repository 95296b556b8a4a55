/*
 * Describes two report designs as fixed measurements in twips and hands each out as one shared,
 * constant object. ReportPages reads the heights and vertical margins to decide how many rows fit
 * on a page, while ReportPainter places labels and text boxes from the columns and finds their
 * data by field name.
 */
#include "admin/records/reports/ReportLayout.h"

namespace {

const QString Arial = QStringLiteral("Arial");
const QString ArialNarrow = QStringLiteral("Arial Narrow");

ReportLayout makeGenelRapor()
{
    ReportLayout l;
    l.name = QStringLiteral("GenelRapor");
    l.previewCaption = QStringLiteral("Genel Geçiş Raporu");
    l.reportWidth = 11100;
    l.leftMargin = 350;
    l.rightMargin = 250;
    l.topMargin = 1440;
    l.bottomMargin = 1440;
    // Labels start at columnTop, 567 by default, and the tallest is 500 high: they end at 1067,
    // above the rule at 1100.
    l.pageHeaderHeight = 1100;
    l.pageHeaderTitle = {567, 0, 10205, 300, {Arial, 12, true}, true};
    l.labelFont = {ArialNarrow, 8.25, true};
    l.boxFont = {ArialNarrow, 8.25, false};
    // Each entry gives left, label width, box width, label height, caption and field; a field the
    // rows lack prints nothing. The label 500 high exceeds detailHeight (240), so its caption
    // wraps, and the true on the last column has stored text read as a moment.
    l.columns = {
        {0, 450, 450, 240, QStringLiteral("ID:"), QStringLiteral("ID")},
        {460, 900, 900, 240, QStringLiteral("Kart No:"), QStringLiteral("Kart ID")},
        {1375, 1150, 1150, 240, QStringLiteral("Adı:"), QStringLiteral("Adi")},
        {2550, 1150, 1150, 240, QStringLiteral("Soyadı:"), QStringLiteral("Soyadi")},
        {3735, 1000, 1000, 240, QStringLiteral("Grup:"), QStringLiteral("Grup Adi")},
        {4775, 1000, 1000, 240, QStringLiteral("Şirket:"), QStringLiteral("Sirket")},
        {5825, 1000, 1000, 240, QStringLiteral("Bölüm:"), QStringLiteral("Bolum")},
        {6875, 1000, 1000, 240, QStringLiteral("Departman:"), QStringLiteral("Departman")},
        {7900, 700, 700, 240, QStringLiteral("Kart Tipi:"), QStringLiteral("Kart Tipi")},
        {8625, 450, 450, 240, QStringLiteral("Cihaz:"), QStringLiteral("Cihaz ID")},
        {9120, 550, 550, 500, QStringLiteral("1:Giriş 2:Çıkış"), QStringLiteral("Gecis Tipi")},
        {9700, 1395, 1395, 240, QStringLiteral("Tarih:"), QStringLiteral("Tarih"), true},
    };
    l.pageRuleTop = 1100;
    l.pageRuleWidth = 11100;
    l.footerHeight = 435;
    l.footerRuleWidth = 11100;
    l.totalCaption = QStringLiteral("Toplam Geçiş Sayısı:");
    l.totalLabel = {0, 100, 1900, 240, {Arial, 9, true}, false};
    l.totalValue = {2000, 100, 1440, 240, {Arial, 9, true}, false};
    return l;
}

ReportLayout makePersonelRapor()
{
    ReportLayout l;
    l.name = QStringLiteral("PersonelRapor");
    l.previewCaption = QStringLiteral("Personel Raporu");
    l.reportWidth = 10650;
    l.leftMargin = 500;
    l.rightMargin = 500;
    l.topMargin = 1440;
    l.bottomMargin = 1440;
    // Counts on the first page alone: rows there start at 1440 + 585 + 915 = 2940, on later pages
    // at 1440 + 915 = 2355.
    l.reportHeaderHeight = 585;
    // The first page prints the title twice, here and again in the page header.
    l.titleInReportHeader = true;
    l.reportHeaderTitle = {567, 0, 9638, 570, {Arial, 12, true}, true};
    l.pageHeaderHeight = 915;
    l.pageHeaderTitle = {0, 0, 5669, 255, {Arial, 9, true}, false};
    l.labelFont = {Arial, 8.25, true};
    l.boxFont = {ArialNarrow, 8.25, false};
    // The last box ends at 9638 + 990 = 10628, inside reportWidth, the width that right-to-left
    // pages are mirrored across.
    l.columns = {
        {0, 567, 567, 240, QStringLiteral("ID:"), QStringLiteral("ID")},
        {567, 1125, 1134, 240, QStringLiteral("Kart ID:"), QStringLiteral("Kart ID")},
        {1701, 1500, 1500, 240, QStringLiteral("Adı:"), QStringLiteral("Adi")},
        {3225, 1500, 1500, 240, QStringLiteral("Soyadı:"), QStringLiteral("Soyadi")},
        {4800, 1350, 1350, 240, QStringLiteral("Geçiş Grubu:"), QStringLiteral("Grup Adi")},
        {6236, 1140, 1134, 240, QStringLiteral("Şirket:"), QStringLiteral("Sirket")},
        {7370, 1134, 1125, 240, QStringLiteral("Bölüm:"), QStringLiteral("Bolum")},
        {8504, 1140, 1140, 240, QStringLiteral("Departman:"), QStringLiteral("Departman")},
        {9638, 990, 990, 240, QStringLiteral("Kart Tipi:"), QStringLiteral("Kart Tipi")},
    };
    l.pageRuleTop = 850;
    l.pageRuleWidth = 10500;
    l.footerHeight = 420;
    l.footerRuleWidth = 10500;
    l.totalCaption = QStringLiteral("Toplam Personel:");
    l.totalLabel = {0, 100, 1900, 240, {Arial, 9, true}, false};
    l.totalValue = {2000, 100, 1440, 240, {Arial, 9, true}, false};
    return l;
}

} // namespace

// Kept in column order, because the painter pairs captions with columns by position.
QStringList ReportLayout::captions() const
{
    QStringList list;
    for (const ReportColumn &c : columns)
        list << c.caption;
    return list;
}

const ReportLayout &GenelRapor()
{
    // Built on the first call and kept until the program ends, so a report may hold its address.
    static const ReportLayout layout = makeGenelRapor();
    return layout;
}

const ReportLayout &PersonelRapor()
{
    static const ReportLayout layout = makePersonelRapor();
    return layout;
}
