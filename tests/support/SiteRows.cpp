/*
 * Replaces the lookup names and numbered groups, then adds users, their rights and access records,
 * all in one transaction. The values come from fixed lists and loop counters, so each run offers
 * the same rows. A single flag carries the outcome from step to step: the first failed statement
 * stops the later ones and is handed to the end of the transaction.
 */
#include "tests/support/SiteRows.h"

#include "platform/db/Connection.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace siterows {

namespace {

bool run(platform::db::Connection &db, const QString &sql, const QVariantList &params = {})
{
    // Only a negative result is a failure; zero passes.
    return db.execute(sql, params) >= 0;
}

// The table name goes into the SQL text, as a name cannot be a bound parameter. Only Adi is given,
// so the table numbers the rows itself, while fill() points at them by position from 1.
bool replaceNames(platform::db::Connection &db, const QString &table, const QStringList &names)
{
    if (!run(db, QStringLiteral("Delete * From ") + table))
        return false;
    for (const QString &name : names)
        if (!run(db, QStringLiteral("INSERT INTO %1 (Adi) VALUES (?)").arg(table), {name}))
            return false;
    return true;
}

} // namespace

bool fill(platform::db::Connection &db)
{
    const QStringList companies = {
        QString::fromUtf8(LongestCompany),
        QStringLiteral("Marmara Gıda Ürünleri Pazarlama ve Dış Ticaret Limited Şirketi"),
        QStringLiteral("Ege Tekstil"), QStringLiteral("Karadeniz Yapı Malzemeleri A.Ş."),
        QStringLiteral("Merkez Ofis")};
    const QStringList sections = {
        QStringLiteral("Üretim Planlama ve Kalite Güvence Bölümü Vardiya Koordinasyonu"),
        QStringLiteral("Bilgi İşlem ve Teknik Destek Bölümü"), QStringLiteral("Muhasebe"),
        QStringLiteral("Sevkiyat"), QStringLiteral("Depo")};
    const QStringList departments = {
        QStringLiteral("İnsan Kaynakları, Bordro ve Personel Özlük İşleri Departmanı"),
        QStringLiteral("Satın Alma ve Tedarik Zinciri Yönetimi Departmanı"), QStringLiteral("Satış"),
        QStringLiteral("Güvenlik")};
    // Card types are kept in a CHAR(50) column.
    const QStringList cardTypes = {QStringLiteral("Taşeron Firma Personeli Geçici Giriş Kartı"),
                                   QStringLiteral("Personel"), QStringLiteral("Ziyaretçi"),
                                   QStringLiteral("Stajyer")};
    const QStringList groups = {
        QStringLiteral("Merkez Bina Üretim Vardiyası Gece Ekibi ve Bakım Onarım Personeli"),
        QStringLiteral("Yönetim Katı ve Toplantı Salonları Erişim Grubu"), QStringLiteral("Depo"),
        QStringLiteral("Ziyaretçiler")};
    if (!db.beginTrans())
        return false;
    // Groups numbered 0 or below are kept.
    bool ok = replaceNames(db, QStringLiteral("Sirketler"), companies)
              && replaceNames(db, QStringLiteral("Bolumler"), sections)
              && replaceNames(db, QStringLiteral("Departmanlar"), departments)
              && replaceNames(db, QStringLiteral("KartTipleri"), cardTypes)
              && run(db, QStringLiteral("Delete * From Groups Where [Grup No] > 0"));
    // Numbers are given here, 1 to 4, to match the users' 1 + k % 4.
    for (int g = 0; ok && g < groups.size(); ++g)
        ok = run(db, QStringLiteral("INSERT INTO Groups ([Grup No], [Grup Adi]) VALUES (?, ?)"),
                 {g + 1, groups.at(g)});

    const QStringList first = {QStringLiteral("Mehmet"), QStringLiteral("Ayşe"), QStringLiteral("Mustafa"),
                               QStringLiteral("Fatma"), QStringLiteral("Ahmet"), QStringLiteral("Zeynep"),
                               QStringLiteral("Hüseyin"), QStringLiteral("Elif"), QStringLiteral("İbrahim"),
                               QStringLiteral("Gülşen")};
    // Nine last names against ten first names: a full name repeats only after 90 users.
    const QStringList last = {QStringLiteral("Yılmaz"), QStringLiteral("Kaya"), QStringLiteral("Demir"),
                              QStringLiteral("Şahin"), QStringLiteral("Çelik"), QStringLiteral("Yıldız"),
                              QStringLiteral("Öztürk"), QStringLiteral("Aydın"), QStringLiteral("Karaosmanoğlu")};
    constexpr int Users = 400;
    for (int k = 1; ok && k <= Users; ++k) {
        const int id = 1000 + k;
        // User 1 gets card 1200007919 and user 400 gets 1203167600. The access records below
        // repeat this formula, so both must change together.
        const qint64 card = 1200000000LL + qint64(k) * 7919;
        // The remainders spread users over the lists: k = 5 gives company 1, the longest name, and
        // k = 6 gives company 2. Every third user also gets Cikis.
        ok = run(db,
                 QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, Sifre, [Grup No], [Sirket No], "
                                "[Bolum No], [Departman No], [Kart Tipi No]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {id, card, first.at(k % first.size()), last.at(k % last.size()), 1000 + k % 9000,
                  1 + k % groups.size(), 1 + k % companies.size(), 1 + k % sections.size(),
                  1 + k % departments.size(), 1 + k % cardTypes.size()})
             && run(db,
                    QStringLiteral("INSERT INTO UsersAccess (ID, [Kart ID], [Cihaz No], Giris, Cikis) "
                                   "VALUES (?, ?, ?, ?, ?)"),
                    {id, card, 1 + k % 4, true, k % 3 == 0});
    }
    const QDateTime start(QDate(2024, 3, 4), QTime(7, 45, 0));
    // 3000 records go round the 400 users seven and a half times, 97 seconds apart, ending on 7
    // March at 16:33:23. As 400 divides by 4 and by 2, a user keeps the same device and passage
    // type in every round.
    for (int k = 0; ok && k < 3000; ++k) {
        const int user = 1 + k % Users;
        ok = run(db,
                 QStringLiteral("INSERT INTO AccessDatas (ID, [Kart ID], [Cihaz ID], [Gecis Tipi], Tarih) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {1000 + user, 1200000000LL + qint64(user) * 7919, 1 + k % 4, 1 + k % 2,
                  start.addSecs(qint64(k) * 97)});
    }
    // endTrans stands first so that it runs after a failure too; success needs both.
    return db.endTrans(ok) && ok;
}

} // namespace siterows
