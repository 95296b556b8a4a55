#include "suite/Language.h"

#include "suite/NumericText.h"
#include "suite/ProgConfig.h"
#include "platform/db/Recordset.h"

#include <QDir>


using platform::db::Recordset;

namespace {
// The lookups key their texts with blanks (not tabs or line ends) cut at both ends.
using NumericText::trimBlanks;

bool isBlank(const QString &text)
{
    return trimBlanks(text).isEmpty();
}
} // namespace

const QStringList &Language::columnNames()
{
    static const QStringList names = {
        QStringLiteral("Turkce"),   QStringLiteral("English"),       QStringLiteral("Arabic"),
        QStringLiteral("Bosnian"),  QStringLiteral("Macedonian"),    QStringLiteral("Albanian"),
        QStringLiteral("Spanish"),  QStringLiteral("Polish"),        QStringLiteral("Romanian"),
        QStringLiteral("Russian"),  QStringLiteral("Bahasa Melayu")};
    return names;
}

Language::Language(const QString &programFolder) : m_programFolder(programFolder) {}

bool Language::startUp(ProgConfigRecord &config)
{
    ValidateLanguageIndex(config);
    LanguageIndex = config.LanguageIndex;
    return open();
}

bool Language::open()
{
    return LangConnection.open(QDir(m_programFolder).filePath(fileName()))
           && LangConnection.state() == 1;
}

QString Language::openFailureMessage() const
{
    return Translate(QStringLiteral("Dil seçenekleri veritabanına bağlantı sağlanamadı"))
           + QStringLiteral(". ") + Translate(QStringLiteral("Program kapatılacak"))
           + QLatin1Char('!');
}

QString Language::currentColumn() const
{
    return columnNames().at(LanguageIndex >= 1 && LanguageIndex <= 10 ? LanguageIndex : 0);
}

std::optional<QString> Language::lookUp(const QString &sql, const QVariantList &keys,
                                        const QStringList &keyColumns, const QString &column) const
{
    if (LangConnection.state() != 1)
        return std::nullopt;
    Recordset rs;
    if (!rs.open(LangConnection, sql, Recordset::LockType::ReadOnly, keys) || rs.eof())
        return std::nullopt;
    const auto exactRow = [&rs, &keys, &keyColumns] {
        for (qsizetype k = 0; k < keyColumns.size(); ++k)
            if (trimBlanks(rs.value(keyColumns.at(k)).toString()) != keys.at(k).toString())
                return false;
        return true;
    };
    QVariant value = rs.value(column);
    for (; !rs.eof(); rs.moveNext()) {
        if (exactRow()) {
            value = rs.value(column);
            break;
        }
    }
    if (value.isNull())
        return std::nullopt;
    return value.toString();
}

QString Language::Translate(const QString &text) const
{
    // Turkish is the program's own wording: no row can improve on it, and a row whose key
    // differs only in letter case would change it.
    if (LanguageIndex < 1 || LanguageIndex > 10)
        return text;
    const auto found = lookUp(QStringLiteral("SELECT * FROM ChLS WHERE Turkce = ?"),
                              {trimBlanks(text)}, {QStringLiteral("Turkce")}, currentColumn());
    if (!found || isBlank(*found))
        return text;
    return *found;
}

QString Language::GetFormText(const QString &formName, const QString &objectKey) const
{
    return lookUp(QStringLiteral("SELECT * FROM ChPO WHERE FName = ? AND OName = ?"),
                  {trimBlanks(formName), trimBlanks(objectKey)},
                  {QStringLiteral("FName"), QStringLiteral("OName")}, currentColumn())
        .value_or(QString());
}

QString Language::TranslateToTurkish(const QString &text) const
{
    if (LanguageIndex < 1 || LanguageIndex > 10)
        return text;
    // The column name comes from the fixed list, never from the caller.
    const QString sql = QStringLiteral("SELECT * FROM ChLS WHERE [") + currentColumn()
                        + QStringLiteral("] = ?");
    return lookUp(sql, {trimBlanks(text)}, {currentColumn()}, QStringLiteral("Turkce"))
        .value_or(text);
}
