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
                                        const QString &column) const
{
    if (LangConnection.state() != 1)
        return std::nullopt;
    Recordset rs;
    if (!rs.open(LangConnection, sql, Recordset::LockType::ReadOnly, keys) || rs.eof())
        return std::nullopt;
    const QVariant value = rs.value(column);
    if (value.isNull())
        return std::nullopt;
    return value.toString();
}

QString Language::Translate(const QString &text) const
{
    const auto found = lookUp(QStringLiteral("SELECT * FROM ChLS WHERE Turkce = ?"),
                              {trimBlanks(text)}, currentColumn());
    if (!found || isBlank(*found))
        return text;
    return *found;
}

QString Language::GetFormText(const QString &formName, const QString &objectKey) const
{
    return lookUp(QStringLiteral("SELECT * FROM ChPO WHERE FName = ? AND OName = ?"),
                  {trimBlanks(formName), trimBlanks(objectKey)}, currentColumn())
        .value_or(QString());
}

QString Language::TranslateToTurkish(const QString &text) const
{
    if (LanguageIndex < 1 || LanguageIndex > 10)
        return text;
    // The column name comes from the fixed list, never from the caller.
    const QString sql = QStringLiteral("SELECT * FROM ChLS WHERE [") + currentColumn()
                        + QStringLiteral("] = ?");
    return lookUp(sql, {trimBlanks(text)}, QStringLiteral("Turkce")).value_or(text);
}
