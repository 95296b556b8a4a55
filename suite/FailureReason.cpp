/*
 * Builds failure messages from what failed, the file concerned and a worded reason. ReasonText
 * turns a Reason into text, namedFailure sets the layout that includes a path, and the other
 * functions choose the wording to hand them. The work is done in the Translator versions; those
 * that take a Language wrap it with translatorOf and pass the call on. Apart from filesFailed,
 * which DownloadStoreFailure translates itself, a caller's text for what failed is used as given,
 * so it must already be in the interface language.
 */
#include "suite/FailureReason.h"

#include "platform/text/PathInText.h"
#include "suite/Language.h"

using platform::db::Reason;

QString ReasonText(const Translator &T, Reason reason)
{
    // The switch has no default: None, Other and a value without a case all reach the general text
    // below it.
    switch (reason) {
    case Reason::TooLarge:
        return T(QStringLiteral("Değer bu alan için çok uzun veya çok büyük"));
    case Reason::WrongType:
        return T(QStringLiteral("Değer bu alanın türüne uymuyor"));
    case Reason::Duplicate:
        return T(QStringLiteral("Bu değer başka bir kayıtta zaten var"));
    case Reason::InUse:
        return T(QStringLiteral("Veritabanı başka bir program tarafından kullanılıyor"));
    case Reason::ReadOnly:
        return T(QStringLiteral("Dosya veya klasör salt okunur"));
    case Reason::DiskFull:
        return T(QStringLiteral("Diskte yer kalmadı"));
    case Reason::FolderMissing:
        return T(QStringLiteral("Klasör bulunamadı"));
    case Reason::FileMissing:
        return T(QStringLiteral("Dosya bulunamadı"));
    case Reason::NotAFile:
        return T(QStringLiteral("Bu bir klasör, dosya değil"));
    case Reason::NotADatabase:
        return T(QStringLiteral("Dosya bir veritabanı değil veya bozuk"));
    case Reason::NoAccess:
        return T(QStringLiteral("Dosyayı okuma izni yok"));
    case Reason::None:
    case Reason::Other:
        break;
    }
    return T(QStringLiteral("Beklenmeyen bir veritabanı hatası oluştu"));
}

QString FailureWithReason(const QString &failed, const Translator &T, Reason reason)
{
    return failed + QStringLiteral(": ") + ReasonText(T, reason);
}

namespace {
QString namedFailure(const QString &failed, const QString &path, const QString &why)
{
    return failed + QStringLiteral(": ") + platform::PathInText(path, failed) + QStringLiteral(" (") + why
           + QLatin1Char(')');
}
} // namespace

QString FileFailureText(const QString &failed, const QString &path, const Translator &T, Reason reason)
{
    // The database's catch-all reason does not fit a file.
    const QString why = reason == Reason::Other || reason == Reason::None
                            ? T(QStringLiteral("Beklenmeyen bir dosya hatası oluştu"))
                            : ReasonText(T, reason);
    return namedFailure(failed, path, why);
}

QString DownloadStoreFailure(const Translator &T, Reason rowsReason, const QString &filesFailed,
                             const QString &file, Reason fileReason)
{
    // File failures take precedence over rows: rowsReason is used only when filesFailed is empty,
    // and fileReason only when a file is named as well.
    if (filesFailed.isEmpty())
        return ReasonText(T, rowsReason);
    const QString failed = T(filesFailed);
    return file.isEmpty() ? failed : FileFailureText(failed, file, T, fileReason);
}

namespace {
Translator translatorOf(const Language &language)
{
    // The lambda keeps a reference, so the translator must not outlive language; the callers here
    // use it up within one call.
    return [&language](const QString &text) { return language.Translate(text); };
}
} // namespace

QString ReasonText(const Language &language, Reason reason)
{
    return ReasonText(translatorOf(language), reason);
}

QString FailureWithReason(const QString &failed, const Language &language, Reason reason)
{
    return FailureWithReason(failed, translatorOf(language), reason);
}

QString DatabaseFailureText(const QString &failed, const QString &path, const Translator &T, Reason reason)
{
    // Other and None keep the database wording of ReasonText here, whereas FileFailureText
    // replaces it with one about files.
    return namedFailure(failed, path, ReasonText(T, reason));
}

QString DatabaseFailureText(const QString &failed, const QString &path, const Language &language,
                            Reason reason)
{
    return DatabaseFailureText(failed, path, translatorOf(language), reason);
}

QString SaveFailureText(const Translator &T, const QString &databasePath, Reason reason)
{
    // The heading is translated before it is passed on, because DatabaseFailureText uses it as
    // given. In Turkish, Reason::DiskFull ends the message with "(Diskte yer kalmadı)" after the
    // path.
    return DatabaseFailureText(T(QStringLiteral("Kayıt yapılamadı")), databasePath, T, reason);
}

QString SaveFailureText(const Language &language, const QString &databasePath, Reason reason)
{
    return SaveFailureText(translatorOf(language), databasePath, reason);
}

QString ReadFailureText(const Translator &T, const QString &databasePath, Reason reason)
{
    return DatabaseFailureText(T(QStringLiteral("Hata oluştu")), databasePath, T, reason);
}

QString ReadFailureText(const Language &language, const QString &databasePath, Reason reason)
{
    return ReadFailureText(translatorOf(language), databasePath, reason);
}
