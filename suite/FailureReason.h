#pragma once

#include "platform/db/Error.h"
#include "suite/Translator.h"

#include <QString>

class Language;

// Why a database step failed, as the operator reads it: the layer's reason in the interface
// language, so that a message never carries the database engine's own English text.
QString ReasonText(const Translator &T, platform::db::Reason reason);
QString ReasonText(const Language &language, platform::db::Reason reason);

// "<what failed>: <why>", the form every database failure message takes.
QString FailureWithReason(const QString &failed, const Translator &T, platform::db::Reason reason);
QString FailureWithReason(const QString &failed, const Language &language, platform::db::Reason reason);

// "<what failed>: <file> (<why>)", for a file that could not be written: the file's full path
// and the reason in the interface language.
QString FileFailureText(const QString &failed, const QString &path, const Translator &T,
                        platform::db::Reason reason);
// Why a download's records were not stored: the database's reason for its rows when
// filesFailed (the Turkish text of what the text files did not take) is empty, else that text
// with the file and its reason when the file is known.
QString DownloadStoreFailure(const Translator &T, platform::db::Reason rowsReason, const QString &filesFailed,
                             const QString &file, platform::db::Reason fileReason);
// The same as FileFailureText for a write the database file refused: its reasons are the
// database's.
QString DatabaseFailureText(const QString &failed, const QString &path, const Translator &T,
                            platform::db::Reason reason);
QString DatabaseFailureText(const QString &failed, const QString &path, const Language &language,
                            platform::db::Reason reason);
// "Kayıt yapılamadı: <database file> (<why>)": a save the database refused.
QString SaveFailureText(const Translator &T, const QString &databasePath, platform::db::Reason reason);
QString SaveFailureText(const Language &language, const QString &databasePath, platform::db::Reason reason);
// "Hata oluştu: <database file> (<why>)": a read or a move the database refused.
QString ReadFailureText(const Translator &T, const QString &databasePath, platform::db::Reason reason);
QString ReadFailureText(const Language &language, const QString &databasePath, platform::db::Reason reason);
