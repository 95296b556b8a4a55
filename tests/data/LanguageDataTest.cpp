// The shipped language database: every row in every language, a row for every text the sources
// look up, and the build step that merges the language files.
#include "tests/data/LanguageDb.h"
#include "tests/support/CaseName.h"

#include "reader/link/ReaderCommands.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "suite/Language.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>

#include <gtest/gtest.h>

#ifndef SUITE_SOURCE_DIR
#error SUITE_SOURCE_DIR must name the source tree
#endif
#ifndef MKDB_PATH
#error MKDB_PATH must name the mkdb tool
#endif

using platform::db::Recordset;

namespace {

// ---- The texts the sources pass to the lookup ----

struct SourceText {
    // The text with its escapes resolved, as the running program hands it to the lookup.
    QString text;
    // Line of the opening quote, counted from 1, for the messages.
    int line;
};

// The source with its comments blanked out (line breaks kept), strings and characters as written.
QString withoutComments(const QString &source)
{
    // Characters are replaced and never removed, so every position and line number in the copy
    // also holds for the source.
    QString out = source;
    enum class State { Code, String, Char, LineComment, BlockComment } state = State::Code;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        // A null character stands in behind the last one, so that the tests for two-character
        // marks need no bounds check of their own.
        const QChar next = i + 1 < out.size() ? out[i + 1] : QChar();
        switch (state) {
        case State::Code:
            if (c == u'"')
                state = State::String;
            else if (c == u'\'')
                state = State::Char;
            else if (c == u'/' && (next == u'/' || next == u'*')) {
                state = next == u'/' ? State::LineComment : State::BlockComment;
                out[i] = out[i + 1] = u' ';
                ++i;
            }
            break;
        case State::String:
        case State::Char:
            // The escaped character is skipped, so the quote in "a\"b" does not end the string.
            // Because strings are followed to their end, the slashes in "a//b" are not taken for a
            // comment.
            if (c == u'\\')
                ++i;
            else if (c == (state == State::String ? u'"' : u'\''))
                state = State::Code;
            break;
        case State::LineComment:
            if (c == u'\n')
                state = State::Code;
            else
                out[i] = u' ';
            break;
        case State::BlockComment:
            if (c == u'*' && next == u'/') {
                out[i] = out[i + 1] = u' ';
                ++i;
                state = State::Code;
            } else if (c != u'\n') {
                out[i] = u' ';
            }
            break;
        }
    }
    return out;
}

// The string literals inside the argument list of every call to a lookup: Translate, translate,
// T, Tx and m_translate. The argument list is the balanced parentheses after the name.
QList<SourceText> lookedUpLiterals(const QString &rawSource)
{
    // The lookbehind refuses a name that is only the tail of a longer one, such as MyT, and the
    // parenthesis refuses one that goes on, such as TranslateForm. A dot before the name is
    // accepted, so member calls count. m_translate needs its own entry, since the underscore rules
    // out the match on translate.
    static const QRegularExpression call(
        QStringLiteral(R"((?<![A-Za-z0-9_])(?:Translate|translate|T|Tx|m_translate)\s*\()"));
    const QString source = withoutComments(rawSource);
    QList<SourceText> found;
    // The search goes on right after the opening parenthesis, so a lookup nested in the arguments
    // of another is a match of its own.
    for (auto m = call.globalMatch(source); m.hasNext();) {
        const auto match = m.next();
        // The match has already taken the opening parenthesis. For T(f("a")) the depth goes 1, 2,
        // 1, 0, and the scan stops at the last parenthesis.
        int depth = 1;
        for (qsizetype i = match.capturedEnd(); i < source.size() && depth > 0; ++i) {
            const QChar c = source[i];
            if (c == u'(') {
                ++depth;
            } else if (c == u')') {
                --depth;
            } else if (c == u'\'') {
                // Character literals are passed over whole, so that '(' does not change the depth
                // and '"' does not open a string.
                for (++i; i < source.size() && source[i] != u'\''; ++i)
                    if (source[i] == u'\\')
                        ++i;
            } else if (c == u'"') {
                const int line = int(source.left(i).count(u'\n')) + 1;
                QString text;
                // The loop uses the outer index and stops on the closing quote, so parentheses
                // inside the text never reach the depth count.
                for (++i; i < source.size() && source[i] != u'"'; ++i) {
                    // \n, \t and \r become their control characters, and any other escaped
                    // character stands for itself, as in \" or \\.
                    if (source[i] == u'\\' && i + 1 < source.size()) {
                        const QChar e = source[++i];
                        text += e == u'n' ? QChar(u'\n') : e == u't' ? QChar(u'\t')
                                : e == u'r' ? QChar(u'\r') : e;
                    } else {
                        text += source[i];
                    }
                }
                // Separators such as ": " hold no letter and need no translation, so they are left
                // out.
                if (std::any_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.isLetter(); }))
                    found.append({text, line});
            }
        }
    }
    return found;
}

struct ScanCase {
    const char *name;
    const char *source;
    // In the order of the source, since the lists are compared element by element.
    QStringList expected;
};

class LookupScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(LookupScan, FindsTheLiteralsPassedToTheLookup)
{
    QStringList texts;
    for (const SourceText &t : lookedUpLiterals(QString::fromUtf8(GetParam().source)))
        texts << t.text;
    EXPECT_EQ(texts, GetParam().expected);
}

// The raw strings have the delimiter src because the samples themselves contain a parenthesis
// followed by a quote. In the fourth sample the text has one closing parenthesis too many and a
// single apostrophe. If the scan took either for code, it would lose its place.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookupScan,
    ::testing::Values(
        ScanCase{"PiecesOutsideTheCallAreLeft",
                 R"src(show(T(QStringLiteral("Cihaz")) + QStringLiteral(": ") + n);)src",
                 {QStringLiteral("Cihaz")}},
        ScanCase{"BothSidesOfAChoice",
                 R"src(T(ok ? QStringLiteral("Saat Gönderildi") : QStringLiteral("Hata")))src",
                 {QStringLiteral("Saat Gönderildi"), QStringLiteral("Hata")}},
        ScanCase{"MemberAndPlainCalls",
                 R"src(m_language.Translate(QStringLiteral("A b")); Tx("C"); m_translate(u"D");)src",
                 {QStringLiteral("A b"), QStringLiteral("C"), QStringLiteral("D")}},
        ScanCase{"ParenthesesAndQuotesInsideTheText",
                 R"src(T(QString::fromUtf8("(0: x) \"q\" y')")) + T(QStringLiteral("Kapat")))src",
                 {QStringLiteral("(0: x) \"q\" y')"), QStringLiteral("Kapat")}},
        ScanCase{"CommentsAndOtherNamesAreLeft",
                 "// T(\"Yorum\")\n/* Translate(\"Blok\") */ TranslateForm(w); "
                 "TranslateToTurkish(QStringLiteral(\"Ters\")); MyT(\"Başka\"); "
                 "T(QStringLiteral(\"Gerçek\")); T(QStringLiteral(\": \"))",
                 {QStringLiteral("Gerçek")}},
        ScanCase{"ADefinitionHasNoText",
                 "QString frmMain::T(const QString &text) const { return m_language.Translate(text); }",
                 {}}),
    testsupport::caseName);

// Every text in the program's sources that goes to the lookup, with the files it stands in.
QMap<QString, QStringList> sourceTexts()
{
    // Sorted by text, so the list of missing rows comes out in a steady order. A text used in
    // several places has one entry with all of them.
    QMap<QString, QStringList> texts;
    const QDir root(QStringLiteral(SUITE_SOURCE_DIR));
    // Only these folders are searched, and a new source folder has to be added by hand. The tests
    // are not among them, so sample texts like those above are not taken for texts of the program.
    for (const char *folder : {"admin", "cardadmin", "collector", "suite", "platform", "reader",
                               "passback"}) {
        QDirIterator it(root.filePath(QLatin1String(folder)), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString path = root.relativeFilePath(file.fileName());
            for (const SourceText &t : lookedUpLiterals(QString::fromUtf8(file.readAll())))
                texts[t.text] << path + QLatin1Char(':') + QString::number(t.line);
        }
    }
    return texts;
}

TEST(ShippedLanguageData, EveryTextTheSourcesLookUpHasARow)
{
    // A scan that found nothing would leave the list of missing texts empty and pass, which is why
    // a few known texts are asked for first.
    const QMap<QString, QStringList> texts = sourceTexts();
    // The scan reaches the sources: texts of the login, the settings page and a choice.
    for (const char *known : {"Geçersiz şifre", "Ayarlar alınamadı", "Zil takvimi gönderildi"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(known))) << known;

    langdb::ShippedTables shipped;
    ASSERT_TRUE(shipped.open());
    QStringList missing;
    // Each missing text is listed with the places that use it, so that a single run shows all the
    // rows to add.
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        if (!shipped.hasText(it.key()))
            missing << QStringLiteral("\"%1\" (%2)").arg(it.key(), it.value().join(QStringLiteral(", ")));
    // Texts the program passes through a variable.
    for (const QString &text : {reader::ReaderCommands::unsafeTextMessage()})
        if (!shipped.hasText(text))
            missing << QStringLiteral("\"%1\"").arg(text);
    EXPECT_TRUE(missing.isEmpty()) << "ChLS has no row for:\n  "
                                   << missing.join(QStringLiteral("\n  ")).toStdString();
}

// ---- The rows ----

TEST(ShippedLanguageData, EveryRowHasAWordingInEveryLanguage)
{
    langdb::ShippedTables shipped;
    ASSERT_TRUE(shipped.open());
    QStringList incomplete;
    for (const char *table : {"ChLS", "ChPO"}) {
        Recordset rs;
        ASSERT_TRUE(rs.open(shipped.db, QStringLiteral("Select * From ") + QLatin1String(table)));
        // An empty table would run through the loop below without a complaint.
        EXPECT_GT(rs.recordCount(), 0) << table;
        // Keeps the result of the last move. If a move fails and the loop ends early, the check
        // after the loop reports it and the unread rows do not count as good. The move stands in
        // the loop header, so the continue below still advances.
        bool moved = true;
        for (; !rs.eof(); moved = rs.moveNext()) {
            QStringList empty;
            // A null value and one of blanks alone both count as missing.
            for (const QString &column : Language::columnNames())
                if (rs.value(column).toString().trimmed().isEmpty())
                    empty << column;
            if (empty.isEmpty())
                continue;
            // The Turkish text names a row of ChLS. In ChPO the same text can stand on several
            // forms, so form and object name go before it, as in frmA/cmdSave Kaydet.
            QString key = rs.value(QStringLiteral("Turkce")).toString();
            if (QLatin1String(table) == QLatin1String("ChPO"))
                key = rs.value(QStringLiteral("FName")).toString() + QLatin1Char('/')
                      + rs.value(QStringLiteral("OName")).toString() + QLatin1Char(' ') + key;
            incomplete << QStringLiteral("%1 \"%2\": %3")
                              .arg(QLatin1String(table), key, empty.join(QStringLiteral(", ")));
        }
        EXPECT_TRUE(moved) << qPrintable(rs.errorText());
    }
    EXPECT_TRUE(incomplete.isEmpty()) << "Rows without a wording:\n  "
                                      << incomplete.join(QStringLiteral("\n  ")).toStdString();
}

// Keys that differ only in letter case ("Onaylıyor musunuz" and "ONAYLIYOR MUSUNUZ") each give
// their own row's wording; in Turkish every text shows as the program wrote it.
TEST(ShippedLanguageData, EveryKeyGivesItsOwnRowsWording)
{
    langdb::ShippedTables shipped;
    ASSERT_TRUE(shipped.open());
    // Opened on the folder of the same shipped copy that the recordset reads, so both sides see
    // the same rows.
    Language language(shipped.folder.path());
    ASSERT_TRUE(language.open());
    Recordset rs;
    ASSERT_TRUE(rs.open(shipped.db, QStringLiteral("Select * From ChLS")));
    QStringList wrong;
    int caseTwins = 0;
    bool moved = true;
    for (; !rs.eof(); moved = rs.moveNext()) {
        const QString key = rs.value(QStringLiteral("Turkce")).toString();
        // Every row whose key is found more than once adds 1, so a pair of twins adds 2.
        caseTwins += shipped.rowCount(key) > 1 ? 1 : 0;
        for (int index = 0; index < Language::LanguageCount; ++index) {
            language.setLanguageIndex(index);
            // For index 0 the key itself is expected and not a column value, since Turkish shows
            // the text as it was passed in.
            const QString own = index == 0 ? key : rs.value(Language::columnNames().at(index)).toString();
            if (language.Translate(key) != own)
                wrong << QStringLiteral("%1 in %2: %3").arg(key, Language::columnNames().at(index),
                                                            language.Translate(key));
        }
    }
    EXPECT_TRUE(moved) << qPrintable(rs.errorText());
    // Without such twins in the data the test would no longer prove that they are kept apart.
    EXPECT_GE(caseTwins, 6);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QStringLiteral("\n")).toStdString();
}

// The link indicator keeps its texts in every language, so neither table holds them.
TEST(ShippedLanguageData, TheLinkIndicatorTextsAreNotInTheTables)
{
    langdb::ShippedTables shipped;
    ASSERT_TRUE(shipped.open());
    for (const char *text : {"On-Line", "Off-Line", "Kes", "Bağlan"}) {
        // hasText answers for ChLS, and the query below covers ChPO. Being at the end right after
        // opening means that no row was found.
        EXPECT_FALSE(shipped.hasText(QString::fromUtf8(text))) << text;
        Recordset rs;
        ASSERT_TRUE(rs.open(shipped.db, QStringLiteral("Select * From ChPO Where Turkce = ?"),
                            Recordset::LockType::ReadOnly, {QString::fromUtf8(text)}));
        EXPECT_TRUE(rs.eof()) << text;
    }
}

// Arabic, Macedonian and Russian are written in their own scripts, Bosnian in Latin letters.
TEST(ShippedLanguageData, EachLanguageIsWrittenInItsScript)
{
    langdb::ShippedTables shipped;
    ASSERT_TRUE(shipped.open());
    // One letter of the script is enough, so a Russian text may still contain a Latin
    // abbreviation. Digits and signs are not letters and prove nothing.
    auto hasScript = [](const QString &text, QChar::Script script) {
        return std::any_of(text.cbegin(), text.cend(),
                           [script](QChar c) { return c.isLetter() && c.script() == script; });
    };
    QStringList wrong;
    for (const char *table : {"ChLS", "ChPO"}) {
        Recordset rs;
        ASSERT_TRUE(rs.open(shipped.db, QStringLiteral("Select * From ") + QLatin1String(table)));
        bool moved = true;
        for (; !rs.eof(); moved = rs.moveNext()) {
            // The language menu names each language in its own words.
            if (rs.value(QStringLiteral("OName")).toString().startsWith(QLatin1String("mnuChangeLanguage")))
                continue;
            const QString turkish = rs.value(QStringLiteral("Turkce")).toString();
            for (const char *column : {"Arabic", "Macedonian", "Russian", "Bosnian"}) {
                const QString text = rs.value(QLatin1String(column)).toString();
                // Missing wordings are the concern of the row test above.
                if (text.trimmed().isEmpty())
                    continue;
                // Bosnian is checked the other way round: it must have no Cyrillic letter, so a
                // text of digits alone passes. In the other three, "TCP/IP" passes when the
                // Turkish is the same, while "Save" for "Kaydet" is reported.
                const bool latin = QLatin1String(column) == QLatin1String("Bosnian");
                // Names, units and numbers that read the same in Turkish need no letters of
                // the script.
                const bool ok = latin ? !hasScript(text, QChar::Script_Cyrillic)
                                      : text == turkish
                                            || hasScript(text, QLatin1String(column) == QLatin1String("Arabic")
                                                                   ? QChar::Script_Arabic
                                                                   : QChar::Script_Cyrillic);
                if (!ok)
                    wrong << QStringLiteral("%1 %2 \"%3\": \"%4\"")
                                 .arg(QLatin1String(table), QLatin1String(column), turkish, text);
            }
        }
        EXPECT_TRUE(moved) << qPrintable(rs.errorText());
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QStringLiteral("\n  ")).toStdString();
}

// ---- The build step ----

class LanguageMerge : public ::testing::Test {
protected:
    // The file is closed when f goes out of scope, so the content is on disk before mkdb is
    // started.
    void write(const QString &name, const QString &content)
    {
        QFile f(folder.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content.toUtf8());
    }

    // Runs mkdb on the given files of the folder; its exit code.
    int make(const QStringList &files, QString *errors = nullptr)
    {
        // The database to make comes first, then the schema of the source tree, then the data
        // files in the order given.
        QStringList args{folder.file(QStringLiteral("Lang.mdb")),
                         QDir(QStringLiteral(SUITE_SOURCE_DIR)).filePath(QStringLiteral("data/lang/schema.sql"))};
        for (const QString &f : files)
            args << folder.file(f);
        QProcess mkdb;
        mkdb.start(QStringLiteral(MKDB_PATH), args);
        // Waits at most 30 seconds. A tool that cannot be started or hangs makes the test fail
        // here and does not block it.
        EXPECT_TRUE(mkdb.waitForFinished(30000));
        if (errors)
            *errors = QString::fromUtf8(mkdb.readAllStandardError());
        return mkdb.exitCode();
    }

    // Gives every row as a list of texts. If the database or the query cannot be opened the list
    // is empty, which then differs from the expected rows.
    QList<QStringList> rows(const QString &sql)
    {
        platform::db::Connection db;
        QList<QStringList> out;
        if (!db.open(folder.file(QStringLiteral("Lang.mdb"))))
            return out;
        Recordset rs;
        if (!rs.open(db, sql))
            return out;
        bool moved = true;
        for (; !rs.eof(); moved = rs.moveNext()) {
            QStringList row;
            // Null is spelled out, so that a cell never filled can be told from one filled with an
            // empty text.
            for (int i = 0; i < rs.fieldCount(); ++i)
                row << (rs.value(i).isNull() ? QStringLiteral("<null>") : rs.value(i).toString());
            out << row;
        }
        EXPECT_TRUE(moved) << qPrintable(rs.errorText());
        return out;
    }

    testsupport::TempFolder folder;
};

TEST_F(LanguageMerge, FillsTheLanguagesByKeyAndTakesOutTheUntranslatedCaptions)
{
    // Kaydet stands there twice on purpose: a line of the language file must reach both rows.
    write(QStringLiteral("ChLS.tsv"), QStringLiteral("Turkce\tEnglish\nKaydet\tSave\nKapat\tClose\n"
                                                     "Kaydet\tSave again\n"));
    write(QStringLiteral("ChPO.tsv"),
          QStringLiteral("FName\tOName\tTurkce\tEnglish\nfrmA\tcmdSave\tKaydet\tSave\n"
                         "frmA\tcmdLink\tBağlan\tConnect\nfrmB\tcmdSave\tKaydet\tStore\n"));
    // A line whose row has gone is reported and left out.
    write(QStringLiteral("ChLS.languages.tsv"),
          QStringLiteral("Turkce\tRussian\tArabic\nKaydett\tСохранитьь\tx\nKaydet\tСохранить\tحفظ\n"));
    // Two ChPO rows have the text Kaydet on cmdSave and only the form differs. Just the frmB row
    // may get the Russian wording.
    write(QStringLiteral("ChPO.languages.tsv"),
          QStringLiteral("FName\tOName\tTurkce\tRussian\nfrmB\tcmdSave\tKaydet\tЗаписать\n"));
    // The first line names a row that is to be taken out. The second names none, and that must not
    // fail the build.
    write(QStringLiteral("ChPO.untranslated.tsv"),
          QStringLiteral("FName\tOName\tTurkce\nfrmA\tcmdLink\tBağlan\nfrmA\tgone\tYok\n"));
    QString errors;
    // The tables come before the files that add to them, while ChPO and ChLS are mixed. The exit
    // code is 0 although a language line found no row.
    ASSERT_EQ(make({QStringLiteral("ChPO.tsv"), QStringLiteral("ChLS.tsv"),
                    QStringLiteral("ChPO.languages.tsv"), QStringLiteral("ChLS.languages.tsv"),
                    QStringLiteral("ChPO.untranslated.tsv")},
                   &errors),
              0)
        << errors.toStdString();
    EXPECT_TRUE(errors.contains(QLatin1String("ChLS.languages.tsv:2: no ChLS row has this key")))
        << errors.toStdString();

    const QList<QStringList> chls = rows(QStringLiteral("Select Turkce, English, Russian, Arabic, Polish From ChLS"));
    // Rows keep the order of the file. No file has a Polish column, so it is null throughout, and
    // Kapat is null wherever no language file named it.
    const QList<QStringList> expectedChls = {
        {QStringLiteral("Kaydet"), QStringLiteral("Save"), QStringLiteral("Сохранить"), QStringLiteral("حفظ"), QStringLiteral("<null>")},
        {QStringLiteral("Kapat"), QStringLiteral("Close"), QStringLiteral("<null>"), QStringLiteral("<null>"), QStringLiteral("<null>")},
        {QStringLiteral("Kaydet"), QStringLiteral("Save again"), QStringLiteral("Сохранить"), QStringLiteral("حفظ"), QStringLiteral("<null>")}};
    EXPECT_EQ(chls, expectedChls);
    const QList<QStringList> chpo = rows(QStringLiteral("Select FName, OName, English, Russian From ChPO"));
    // cmdLink is gone, and the cmdSave row of frmA has kept its null.
    const QList<QStringList> expectedChpo = {
        {QStringLiteral("frmA"), QStringLiteral("cmdSave"), QStringLiteral("Save"), QStringLiteral("<null>")},
        {QStringLiteral("frmB"), QStringLiteral("cmdSave"), QStringLiteral("Store"), QStringLiteral("Записать")}};
    EXPECT_EQ(chpo, expectedChpo);
}

struct BadMergeCase {
    const char *name;
    const char *languages;
    // A part of the expected message, so the test also shows that the build failed for the
    // intended reason.
    const char *error;
};

class LanguageMergeFailure : public LanguageMerge,
                             public ::testing::WithParamInterface<BadMergeCase> {};

// A malformed language file fails the build and leaves no database behind.
TEST_P(LanguageMergeFailure, FailsTheBuildAndLeavesNoDatabase)
{
    // The table file is sound, so the failure can come only from the language file.
    write(QStringLiteral("ChLS.tsv"), QStringLiteral("Turkce\tEnglish\nKaydet\tSave\n"));
    write(QStringLiteral("ChLS.languages.tsv"), QString::fromUtf8(GetParam().languages));
    QString errors;
    EXPECT_NE(make({QStringLiteral("ChLS.tsv"), QStringLiteral("ChLS.languages.tsv")}, &errors), 0);
    EXPECT_TRUE(errors.contains(QLatin1String(GetParam().error))) << errors.toStdString();
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("Lang.mdb"))));
    // The name with .new is looked for as well, so that no partly made database stays beside the
    // final name.
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("Lang.mdb.new"))));
}

// In the first case the header has three columns and the row two cells. In the second every row is
// complete, but without the Turkce column no line can be matched to a row.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageMergeFailure,
    ::testing::Values(
        BadMergeCase{"MissingCell", "Turkce\tRussian\tArabic\nKaydet\tСохранить\n", "2 cells, 3 expected"},
        BadMergeCase{"NoKeyColumn", "English\tRussian\nSave\tСохранить\n", "needs Turkce"}),
    testsupport::caseName);

} // namespace
