/*
 * Runs a modal editor for one of four small lookup tables over a recordset of its own; an entry of
 * the setup table supplies the query, the texts and the column names. Moves and resets of that
 * recordset lead to datPrimaryRS_MoveComplete, which refills the fields from the current row.
 * AddMode marks a new row not yet saved: while it is set, the navigator, Delete, Refresh and the
 * grid are locked, until a save or a cancel ends it. showAndReread wraps a whole run and
 * afterwards reads the main window's recordset of the same table again.
 */
#include "admin/personnel/LookupTableForm.h"

#include "platform/ui/ControlName.h"
#include "admin/personnel/SaveFailure.h"
#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/Recordset.h"
#include "platform/grid/RecordsetModel.h"
#include "platform/text/Blanks.h"
#include "platform/ui/FormTranslation.h"
#include "platform/ui/Prompt.h"
#include "suite/FailureReason.h"
#include "suite/Language.h"
#include "suite/MainData.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using platform::ui::named;
using platform::db::Recordset;

// What differs between the four windows.
struct LookupTableForm::Setup {
    const char *windowName;
    const char *query;
    const char *caption;
    const char *numberLabel;
    const char *numberColumn;
    const char *nameLabel;
    const char *deletePrompt;
    // When true, the prompt goes through the translation and gets its question mark added; when
    // false, it is shown exactly as written, so it must carry its own.
    bool promptTranslated;
    int nameLength;
    // Points to the member of MainData that holds the same table, so one piece of code can re-read
    // whichever of the four belongs to the window.
    Recordset MainData::*copy;
};

namespace {

// A closed recordset is ruled out first; bof and eof then rule out an empty table and a position
// outside the rows. Values are read and rows deleted only after this test.
bool onRow(const Recordset &rs)
{
    return rs.state() == 1 && !rs.bof() && !rs.eof();
}

} // namespace

namespace {

// The enum value is the index, so the entries must stay in the order of Table: KartTipleri is 3
// and takes the fourth entry. The array is static because the form keeps a reference to its entry
// for its whole life.
const LookupTableForm::Setup &setupOf(LookupTableForm::Table table)
{
    static const LookupTableForm::Setup setups[] = {
        {"frmDepartmanlar", "select * from Departmanlar", "Departman Girişleri", "Departman No:", "Departman No",
         "Departman Adı:", "Bu departmanı silmek istiyor musunuz", true, 200, &MainData::DepartmanlarRecordset},
        {"frmBolumler", "select * from Bolumler", "Bölüm Girişleri", "Bölüm No:", "Bolum No", "Bölüm Adı:",
         "Bu bölümü silmek istiyor musunuz", true, 200, &MainData::BolumlerRecordset},
        {"frmSirketler", "select * from Sirketler", "Şirket Girişleri", "Şirket No:", "Sirket No", "Şirket Adı:",
         "Bu şirketi silmek istiyor musunuz", true, 200, &MainData::SirketlerRecordset},
        // The card-type window's prompt is always the Turkish one.
        {"frmKartTipleri", "select * from KartTipleri", "Görev Tipleri", "Görev Tipi No:", "Kart Tipi No",
         "Görev Tipi Adı:", "Bu kart tipini silmek istiyor musunuz?", false, 50, &MainData::KartTipleriRecordset},
    };
    return setups[int(table)];
}

} // namespace

LookupTableForm::LookupTableForm(Table table, platform::db::Connection &db, const Language &language,
                                 QWidget *parent)
    : QDialog(parent), m_setup(setupOf(table)), m_language(language), m_rs(std::make_unique<Recordset>()),
      m_databasePath(db.path())
{
    setObjectName(QString::fromUtf8(m_setup.windowName));
    setWindowTitle(QString::fromUtf8(m_setup.caption));
    setModal(true);
    buildControls();
    // Connected before the recordset is opened, so that signals sent during the opening already
    // reach the fields. The controls must exist by then, which is why buildControls() runs
    // earlier.
    connect(m_rs.get(), &Recordset::moveComplete, this, &LookupTableForm::datPrimaryRS_MoveComplete);
    connect(m_rs.get(), &Recordset::reset, this, &LookupTableForm::datPrimaryRS_MoveComplete);
    // A table that cannot be opened leaves the grid empty; a Save or a Delete then says why.
    (void)m_rs->open(db, QString::fromUtf8(m_setup.query), Recordset::LockType::Optimistic);
    // The grid's headers name the number and the name in the interface language.
    for (const char *column : {m_setup.numberColumn, "Adi"})
        datPrimaryRS->setColumnCaption(QString::fromUtf8(column), T(QString::fromUtf8(column)));
    datPrimaryRS->setRecordset(m_rs.get());
    platform::ui::TranslateForm(language, this);
    // The form starts read-only; the caller grants the rights afterwards, as showAndReread does
    // before exec().
    setFullRights(false);
    // Called once by hand, so that the fields and the position are right even when the opening
    // failed.
    datPrimaryRS_MoveComplete();
}

LookupTableForm::~LookupTableForm() = default;

QString LookupTableForm::T(const QString &text) const
{
    return m_language.Translate(text);
}

void LookupTableForm::buildControls()
{
    auto button = [this](const QString &name, const QString &text, void (LookupTableForm::*handler)()) {
        auto *b = named(new QPushButton(text, this), name);
        // In a dialog, Enter would otherwise press an auto-default button while the operator is
        // typing a name.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    cmdAdd = button(QStringLiteral("cmdAdd"), QStringLiteral("Yeni"), &LookupTableForm::cmdAdd_Click);
    cmdUpdate = button(QStringLiteral("cmdUpdate"), QStringLiteral("Kaydet"), &LookupTableForm::cmdUpdate_Click);
    cmdDelete = button(QStringLiteral("cmdDelete"), QStringLiteral("Sil"), &LookupTableForm::cmdDelete_Click);
    cmdRefresh = button(QStringLiteral("cmdRefresh"), QStringLiteral("Güncelle"), &LookupTableForm::cmdRefresh_Click);
    cmdClose = button(QStringLiteral("cmdClose"), QStringLiteral("Kapat"), &LookupTableForm::cmdClose_Click);
    auto *strip = new QHBoxLayout;
    for (QPushButton *b : {cmdAdd, cmdUpdate, cmdDelete, cmdRefresh, cmdClose})
        strip->addWidget(b);
    strip->addStretch();

    // The number is the database's: shown in a disabled container.
    auto *numberBox = new QWidget(this);
    // Disabling the container disables the label and the field inside it, so the number can be
    // neither edited nor focused, whatever setFullRights does to the name.
    numberBox->setEnabled(false);
    auto *numberLayout = new QHBoxLayout(numberBox);
    numberLayout->setContentsMargins(0, 0, 0, 0);
    lblLabels[0] = named(new QLabel(QString::fromUtf8(m_setup.numberLabel), numberBox), QStringLiteral("lblLabels"), 0);
    txtFields[0] = named(new QLineEdit(numberBox), QStringLiteral("txtFields"), 0);
    numberLayout->addWidget(lblLabels[0]);
    numberLayout->addWidget(txtFields[0]);
    lblLabels[1] = named(new QLabel(QString::fromUtf8(m_setup.nameLabel), this), QStringLiteral("lblLabels"), 1);
    txtFields[1] = named(new QLineEdit(this), QStringLiteral("txtFields"), 1);
    txtFields[1]->setMaxLength(m_setup.nameLength);

    datPrimaryRS = named(new platform::grid::RecordsetModel(this), QStringLiteral("datPrimaryRS"));
    grdRecords = named(new QTableView(this), QStringLiteral("grdRecords"));
    grdRecords->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdRecords->setSelectionMode(QAbstractItemView::SingleSelection);
    grdRecords->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRecords->verticalHeader()->setDefaultSectionSize(20);
    grdRecords->horizontalHeader()->setStretchLastSection(true);
    datPrimaryRS->attachView(grdRecords);

    lblPosition = named(new QLabel(this), QStringLiteral("lblPosition"));
    const char *moves[] = {"|<", "<", ">", ">|"};
    auto *navigator = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        cmdMove[i] = named(new QPushButton(QString::fromLatin1(moves[i]), this), QStringLiteral("cmdMove"), i);
        cmdMove[i]->setAutoDefault(false);
        cmdMove[i]->setMaximumWidth(40);
        connect(cmdMove[i], &QPushButton::clicked, this, [this, i] {
            // A pending new row must be saved or cancelled before the position may change; a
            // closed or empty recordset has nowhere to move.
            if (AddMode || m_rs->state() != 1 || m_rs->recordCount() < 1)
                return;
            // Stays true when a step is skipped at either end, so "<" on row 1 or ">" on row 5 of
            // 5 does nothing and shows no message. Only a move that was tried and failed is
            // reported.
            bool moved = true;
            switch (i) {
            case 0:
                moved = m_rs->moveFirst();
                break;
            case 1:
                if (m_rs->absolutePosition() > 1)
                    moved = m_rs->movePrevious();
                break;
            case 2:
                if (m_rs->absolutePosition() < m_rs->recordCount())
                    moved = m_rs->moveNext();
                break;
            default:
                moved = m_rs->moveLast();
            }
            if (!moved)
                platform::showMessage(ReadFailureText(m_language, m_databasePath, m_rs->reason()));
        });
    }
    navigator->addWidget(cmdMove[0]);
    navigator->addWidget(cmdMove[1]);
    navigator->addWidget(lblPosition, 1, Qt::AlignCenter);
    navigator->addWidget(cmdMove[2]);
    navigator->addWidget(cmdMove[3]);

    auto *fields = new QGridLayout;
    fields->addWidget(numberBox, 0, 0, 1, 2);
    fields->addWidget(lblLabels[1], 1, 0);
    fields->addWidget(txtFields[1], 1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(strip);
    layout->addLayout(fields);
    layout->addWidget(grdRecords, 1);
    layout->addLayout(navigator);
    resize(420, 360);
}

// While a new row is pending only Save and Cancel follow the rights; calling browsing() here would
// unlock Delete, Refresh and the grid too early and turn the Cancel caption back to New.
void LookupTableForm::setFullRights(bool fullRights)
{
    m_fullRights = fullRights;
    txtFields[1]->setReadOnly(!fullRights);
    if (AddMode) {
        cmdUpdate->setEnabled(fullRights);
        cmdAdd->setEnabled(fullRights);
    } else {
        browsing();
    }
}

// Overwrites both fields, so text typed but not saved is lost whenever this runs. It is also
// called directly after AddMode changes, since the position label depends on that flag and not
// only on the row.
void LookupTableForm::datPrimaryRS_MoveComplete()
{
    const bool row = onRow(*m_rs);
    txtFields[0]->setText(row ? m_rs->value(QString::fromUtf8(m_setup.numberColumn)).toString() : QString());
    txtFields[1]->setText(row ? platform::trimBlanks(m_rs->value(QStringLiteral("Adi")).toString()) : QString());
    // No row, or a new one not yet saved: no position.
    lblPosition->setText(row && !AddMode ? T(QStringLiteral("Kayıt")) + QStringLiteral(": ")
                                               + QString::number(m_rs->absolutePosition())
                                         : QString());
}

// Undoes the locks and the caption set by cmdAdd_Click. It leaves AddMode alone: callers clear the
// flag themselves, and do so before the fields are shown again.
void LookupTableForm::browsing()
{
    cmdAdd->setText(T(QStringLiteral("Yeni")));
    for (QPushButton *b : {cmdUpdate, cmdAdd, cmdDelete})
        b->setEnabled(m_fullRights);
    cmdRefresh->setEnabled(true);
    grdRecords->setEnabled(true);
}

// Only takes back the row and the flag; cmdAdd_Click then restores the buttons itself, while
// closeEvent has no need to.
void LookupTableForm::dropNewRow()
{
    if (m_rs->state() == 1)
        m_rs->cancelUpdate();
    AddMode = false;
}

// One button does both jobs: the first press starts a new row and turns the caption to Cancel, the
// second drops that row again.
void LookupTableForm::cmdAdd_Click()
{
    if (!m_fullRights || m_rs->state() != 1)
        return;
    if (AddMode) {
        dropNewRow();
        browsing();
        datPrimaryRS_MoveComplete();
        return;
    }
    // A name typed over an existing row and not saved is dropped.
    m_rs->cancelUpdate();
    if (!m_rs->addNew())
        return;
    // Set before the fields are refilled, so that the new row shows no position number.
    AddMode = true;
    datPrimaryRS_MoveComplete();
    cmdAdd->setText(T(QStringLiteral("Vazgeç")));
    cmdUpdate->setEnabled(true);
    cmdDelete->setEnabled(false);
    cmdRefresh->setEnabled(false);
    grdRecords->setEnabled(false);
}

void LookupTableForm::cmdUpdate_Click()
{
    if (!m_fullRights)
        return;
    // No row shown: the table could not be read (another program held it); said.
    if (!onRow(*m_rs)) {
        if (m_rs->state() != 1 || m_rs->errorNumber() != platform::db::Error::None)
            platform::showMessage(personnel::saveFailureMessage(m_language, m_databasePath, m_rs->reason()));
        return;
    }
    const QString name = txtFields[1]->text();
    // Forgets the error of an earlier action, so that a reason shown below belongs to this save.
    m_rs->clearError();
    // The field shows the stored name with its blanks cut, so the comparison cuts them too: a name
    // stored with padding and left untouched counts as unchanged and is not written. A new row
    // left without a name also skips the write, and update() then decides whether it is accepted.
    if (name != platform::trimBlanks(m_rs->value(QStringLiteral("Adi")).toString())
        && !m_rs->setValue(QStringLiteral("Adi"), name)) {
        platform::showMessage(personnel::refusedValueMessage(m_language, QStringLiteral("Adi"), *m_rs));
        return;
    }
    if (!m_rs->update()) {
        // The edit stays, so that it can be put right or cancelled.
        platform::showMessage(personnel::saveFailureMessage(m_language, m_databasePath, m_rs->reason()));
        return;
    }
    // Reached only after a successful update; on both refusals above, AddMode and the locks stay,
    // so a new row can still be corrected or cancelled.
    AddMode = false;
    browsing();
    datPrimaryRS_MoveComplete();
}

void LookupTableForm::cmdDelete_Click()
{
    if (!m_fullRights || AddMode || !onRow(*m_rs))
        return;
    const QString prompt = m_setup.promptTranslated
                               ? T(QString::fromUtf8(m_setup.deletePrompt)) + QStringLiteral("?")
                               : QString::fromUtf8(m_setup.deletePrompt);
    if (!platform::askYesNo(prompt, platform::PromptIcon::Question))
        return;
    // An edit still open on the row is dropped first, but only once the operator has agreed to the
    // deletion.
    m_rs->cancelUpdate();
    if (!m_rs->deleteCurrent()) {
        platform::showMessage(
            FailureWithReason(T(QStringLiteral("Kayıt silinemedi")), m_language, m_rs->reason()));
        return;
    }
    // The row is deleted; a re-read that fails is said.
    bool read = m_rs->moveNext();
    if (read && m_rs->eof()) {
        read = m_rs->requery();
        datPrimaryRS->setRecordset(m_rs.get());
        // moveLast() is tried only when the re-read worked, so the reason shown below is that of
        // the first step that failed.
        read = read && m_rs->moveLast();
    }
    if (!read)
        platform::showMessage(ReadFailureText(m_language, m_databasePath, m_rs->reason()));
    AddMode = false;
    browsing();
}

// Drops an unsaved edit without asking, then reads the table again. The button is disabled while a
// new row is pending, so that row is not lost this way.
void LookupTableForm::cmdRefresh_Click()
{
    if (m_rs->state() != 1)
        return;
    m_rs->cancelUpdate();
    if (!m_rs->requery())
        platform::showMessage(ReadFailureText(m_language, m_databasePath, m_rs->reason()));
    // The model is given the recordset again whether or not the re-read worked.
    datPrimaryRS->setRecordset(m_rs.get());
}

void LookupTableForm::cmdClose_Click()
{
    close();
}

// cmdClose_Click arrives here through close(), so the Close button and the window's own close
// control both take back a pending new row.
void LookupTableForm::closeEvent(QCloseEvent *event)
{
    if (AddMode)
        dropNewRow();
    QDialog::closeEvent(event);
}

void LookupTableForm::showAndReread(Table table, MainData &data, const Language &language, bool fullRights,
                                    QWidget *parent)
{
    {
        // The inner block ends the form's life, and with it the form's own recordset, before the
        // main window's one is read again.
        LookupTableForm form(table, data.MainConnection, language, parent);
        form.setFullRights(fullRights);
        form.exec();
    }
    Recordset &copy = data.*(setupOf(table).copy);
    // A recordset that is not open is left closed. In an open one, a pending edit is cancelled
    // before the re-read.
    if (copy.state() == 1) {
        copy.cancelUpdate();
        if (!copy.requery())
            platform::showMessage(ReadFailureText(language, data.databasePath(), copy.reason()));
    }
}
