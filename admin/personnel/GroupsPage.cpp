/*
 * Lets an operator browse, add, change, delete and search access groups. A grid and a field panel
 * share the current row of GroupsRecordset: its signals run showRow, which fills the panel, and
 * typing marks the panel as edited. Before the row is left, m_guard has the edit written by
 * saveRow or dropped by discardRow. saveRow checks the boxes, storePanel copies them into the row,
 * and the recordset's update writes it. NewRecordGr, a reference to a flag held outside the page,
 * is -1 while a new row is pending and 0 otherwise, so the row must be written or cancelled before
 * leaveAddMode clears it.
 */
#include "admin/personnel/GroupsPage.h"

#include "platform/ui/ControlName.h"
#include "admin/personnel/LookupList.h"
#include "admin/personnel/PassCountText.h"
#include "admin/personnel/SaveFailure.h"
#include "admin/personnel/frmDevicePermissions.h"
#include "admin/personnel/frmParameter.h"
#include "admin/personnel/frmTimeZoneSettings.h"
#include "platform/db/Error.h"
#include "platform/db/Recordset.h"
#include "platform/grid/RecordsetModel.h"
#include "platform/text/Blanks.h"
#include "platform/ui/Prompt.h"
#include "suite/FailureReason.h"
#include "suite/Language.h"
#include "suite/MainData.h"
#include "suite/NumericText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

using platform::ui::named;
using platform::db::Recordset;

namespace {

// These names choose the columns left visible in the grid and also the search criteria offered by
// cmdFindGroup_Click.
const char *const GridColumns[] = {"Grup No", "Grup Adi"};
// The order is that of txtGFields: box 0 is the number, 1 the name, 2 the pass count. showRow and
// storePanel pair them by index.
const char *const FieldColumns[] = {"Grup No", "Grup Adi", "Gecis Sayisi"};

void tell(const QString &text)
{
    platform::showMessage(text);
}

// The state is tested first, so bof and eof are asked only of a recordset in state 1. Callers use
// this before they read or set a field.
bool onRow(const Recordset &rs)
{
    return rs.state() == 1 && !rs.bof() && !rs.eof();
}

// Null and blank look the same in a box. storePanel compares against this same text to find out
// whether a box was changed.
QString shownText(const QVariant &value)
{
    return value.isNull() ? QString() : platform::trimBlanks(value.toString());
}

// The group number typed: blank is 0; a whole number 0..255 is itself; anything else
// (a fraction, letters, a number out of range) has none.
std::optional<qint64> typedGroupNumber(const QString &text)
{
    // Blank is caught before typedWhole so that callers can tell it from a mistyped number: 0
    // takes the personal group's path, no value is refused with a message.
    if (platform::trimBlanks(text).isEmpty())
        return 0;
    return NumericText::typedWhole(text, 0, GroupsPage::MaxGroupNo);
}

} // namespace

// The lambdas handed to m_guard use controls that buildControls creates later, so the guard must
// not be asked anything before the constructor body has run that call.
GroupsPage::GroupsPage(MainData &data, const Language &language, short &newRecordGr, QWidget *parent)
    : QWidget(parent), m_data(data), m_language(language), NewRecordGr(newRecordGr),
      m_guard({[this] { return m_edited || rowChanged(); },
               [this] {
                   // For the number 12 this gives "Grup No: 12 : ", with the caption translated;
                   // an empty number box gives no text.
                   const QString number = platform::trimBlanks(txtGFields[0]->text());
                   return number.isEmpty() ? QString()
                                           : T(QStringLiteral("Grup No")) + QStringLiteral(": ") + number
                                                 + QStringLiteral(" : ");
               },
               [this](RowGuard::Way) {
                   // Save writes nothing for a number 0 on a stored row (the personal group is
                   // never written from here) and shows the row as stored: so does the guard.
                   if (!isAdding() && typedGroupNumber(txtGFields[0]->text()) == 0) {
                       // The editor's changes to the row are written as its Close writes them.
                       if (!m_edited && rowChanged())
                           return writeEditorChanges();
                       // The panel goes back to the stored values, and true lets the caller leave
                       // the row.
                       discardRow();
                       return true;
                   }
                   return saveRow();
               },
               [this] {
                   // discardRow cancels the pending row but leaves NewRecordGr alone, so isAdding
                   // can still be asked afterwards and the mode is ended separately.
                   discardRow();
                   if (isAdding())
                       leaveAddMode();
               }},
              [this](const QString &text) { return T(text); })
{
    setObjectName(QStringLiteral("GroupsPage"));
    buildControls();
    for (QLineEdit *edit : txtGFields)
        connect(edit, &QLineEdit::textEdited, this, &GroupsPage::markEdited);
    // Like textEdited above, activated comes from the user's own action and not from a selection
    // made in code.
    connect(cmbTimeZoneID, &QComboBox::activated, this, &GroupsPage::markEdited);
    // A click on another group first writes what was typed, with Save's checks.
    datGroups->setLeaveRowGuard([this] { return m_guard.settle(RowGuard::Way::Write); });
    // The panel follows the shared recordset through its signals, so other code that moves it does
    // not have to fill the boxes.
    connect(&m_data.GroupsRecordset, &Recordset::moveComplete, this, &GroupsPage::showRow);
    connect(&m_data.GroupsRecordset, &Recordset::reset, this, &GroupsPage::showRow);
    // A refilled combo has to be set to the current row's type again, which showRow does together
    // with the other fields.
    connect(&m_data.TimeZoneIDsRecordset, &Recordset::reset, this, [this] {
        LookupList::fill(cmbTimeZoneID, m_data.TimeZoneIDsRecordset, QStringLiteral("Gecis Sinirlama Tipi"),
                         QStringLiteral("Adi"));
        showRow();
    });
    // The grid shows the number and the name only, whatever the binding brings.
    connect(datGroups, &QAbstractItemModel::modelReset, this, &GroupsPage::FormatGroupsGrid);
    // The page starts read-only until its owner grants rights. The call also gives the buttons
    // their first state, so it has to come after buildControls.
    setFullRights(false);
}

QString GroupsPage::T(const QString &text) const
{
    return m_language.Translate(text);
}

void GroupsPage::buildControls()
{
    datGroups = named(new platform::grid::RecordsetModel(this), QStringLiteral("datGroups"));
    datGroups->setRecordset(&m_data.GroupsRecordset);
    grdRecordsGroups = named(new QTableView(this), QStringLiteral("grdRecordsGroups"));
    grdRecordsGroups->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdRecordsGroups->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells cannot be typed into: changes go through the panel, where saveRow checks them.
    grdRecordsGroups->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRecordsGroups->verticalHeader()->setDefaultSectionSize(20);
    grdRecordsGroups->horizontalHeader()->setStretchLastSection(true);
    datGroups->attachView(grdRecordsGroups);

    // Each button starts as a child of the page; the two that belong among the fields are moved
    // into the panel further down.
    auto button = [this](const QString &name, const QString &text, void (GroupsPage::*handler)(), int index = -1) {
        auto *b = named(new QPushButton(text, this), name, index);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    cmdAddGroup = button(QStringLiteral("cmdAddGroup"), QStringLiteral("Yeni"), &GroupsPage::cmdAddGroup_Click);
    cmdUpdateGroup =
        button(QStringLiteral("cmdUpdateGroup"), QStringLiteral("Kaydet"), &GroupsPage::cmdUpdateGroup_Click);
    cmdDeleteGroup = button(QStringLiteral("cmdDeleteGroup"), QStringLiteral("Sil"), &GroupsPage::cmdDeleteGroup_Click);
    cmdGrupNoAta = button(QStringLiteral("cmdGrupNoAta"), QStringLiteral("Son  +1"), &GroupsPage::cmdGrupNoAta_Click);
    cmdRefreshGroup =
        button(QStringLiteral("cmdRefreshGroup"), QStringLiteral("Güncelle"), &GroupsPage::cmdRefreshGroup_Click);
    cmdFindGroup = button(QStringLiteral("cmdFindGroup"), QStringLiteral("Ara"), &GroupsPage::cmdFindGroup_Click);
    cmdGroupTimeZoneSettings =
        button(QStringLiteral("cmdGroupTimeZoneSettings"), QStringLiteral("Grup Zaman Sınırlama Ayarları"),
               &GroupsPage::cmdGroupTimeZoneSettings_Click, 0);
    cmdDevicePermissions =
        button(QStringLiteral("cmdDevicePermissions"), QStringLiteral("Bu Grup Kullanıcıları İçin Cihaz Geçiş İzni Ver"),
               &GroupsPage::cmdDevicePermissions_Click);

    auto *panel = named(new QGroupBox(this), QStringLiteral("frGroupFields"));
    auto *fields = new QGridLayout(panel);
    const char *captions[] = {"Grup No:", "Grup Adı:", "Gecis Sayisi:"};
    // A null entry creates no hint label and lets the edit box span three columns instead of one.
    const char *hints[] = {"(1-255 Arası)", nullptr, "(0: Sınırsız, 1-255 Arası)"};
    for (int i = 0; i < 3; ++i) {
        fields->addWidget(named(new QLabel(QString::fromUtf8(captions[i]), panel), QStringLiteral("lblGLabels"), i),
                          i, 0);
        txtGFields[i] = named(new QLineEdit(panel), QStringLiteral("txtGFields"), i);
        // The name has the row to itself, wide enough to read.
        fields->addWidget(txtGFields[i], i, 1, 1, hints[i] ? 1 : 3);
        if (hints[i])
            fields->addWidget(named(new QLabel(QString::fromUtf8(hints[i]), panel), QStringLiteral("lblGHints"), i),
                              i, 2);
    }
    txtGFields[1]->setMaxLength(200);
    txtGFields[1]->setMinimumWidth(160);
    fields->setColumnStretch(1, 1);
    fields->addWidget(named(new QLabel(QStringLiteral("Sınırlama:"), panel), QStringLiteral("lblTimeZoneID")), 3, 0);
    cmbTimeZoneID = named(new QComboBox(panel), QStringLiteral("cmbTimeZoneID"));
    fields->addWidget(cmbTimeZoneID, 3, 1, 1, 2);
    cmdGroupTimeZoneSettings->setParent(panel);
    fields->addWidget(cmdGroupTimeZoneSettings, 4, 0, 1, 3);
    cmdGrupNoAta->setParent(panel);
    // Column 3 is free in this row because the number box has a hint and so takes a single column.
    fields->addWidget(cmdGrupNoAta, 0, 3);

    auto *commands = new QHBoxLayout;
    for (QPushButton *b : {cmdAddGroup, cmdUpdateGroup, cmdDeleteGroup, cmdRefreshGroup, cmdFindGroup})
        commands->addWidget(b);
    commands->addStretch();

    auto *left = new QVBoxLayout;
    left->addWidget(grdRecordsGroups, 1);
    left->addLayout(commands);
    auto *right = new QVBoxLayout;
    right->addWidget(panel);
    right->addWidget(cmdDevicePermissions);
    // Kept as a member so that widgets added later stack under the permissions button and above
    // the stretch.
    m_commandColumn = new QVBoxLayout;
    right->addLayout(m_commandColumn);
    right->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);
}

// The page becomes the button's parent and deletes it with itself, so the caller must not delete
// it afterwards.
void GroupsPage::addCommandButton(QPushButton *button)
{
    button->setParent(this);
    m_commandColumn->addWidget(button);
    // Qt hides a widget when its parent is changed, so it has to be shown again.
    button->show();
}

// Same handover as addCommandButton, for a widget of another kind.
void GroupsPage::addCommandWidget(QWidget *widget)
{
    widget->setParent(this);
    m_commandColumn->addWidget(widget);
    widget->show();
}

void GroupsPage::setFullRights(bool fullRights)
{
    // Set before the calls below, because enterAddMode and leaveAddMode work out the button states
    // from this field. Either one is called here only for that and does not change the current
    // mode.
    m_fullRights = fullRights;
    for (QLineEdit *edit : txtGFields)
        edit->setReadOnly(!fullRights);
    cmbTimeZoneID->setEnabled(fullRights);
    cmdGrupNoAta->setEnabled(fullRights);
    if (isAdding())
        enterAddMode();
    else
        leaveAddMode();
}

void GroupsPage::FormatGroupsGrid()
{
    const Recordset *rs = datGroups->recordset();
    for (int c = 0; c < datGroups->columnCount(); ++c) {
        // Without a recordset the name is empty, matches neither wanted column, and the column is
        // hidden.
        const QString name = rs ? rs->fieldName(c) : QString();
        bool shown = false;
        for (const char *column : GridColumns)
            shown = shown || name.compare(QString::fromUtf8(column), Qt::CaseInsensitive) == 0;
        grdRecordsGroups->setColumnHidden(c, !shown);
    }
    for (const char *column : GridColumns)
        datGroups->setColumnCaption(QString::fromUtf8(column), T(QString::fromUtf8(column)));
}

QVariant GroupsPage::chosenLimitType() const
{
    return LookupList::value(cmbTimeZoneID);
}

void GroupsPage::showRow()
{
    const Recordset &groups = m_data.GroupsRecordset;
    const bool row = onRow(groups);
    // markEdited ignores changes while this is set, so filling the panel does not count as typing.
    m_showing = true;
    for (int i = 0; i < 3; ++i)
        txtGFields[i]->setText(row ? shownText(groups.value(QString::fromUtf8(FieldColumns[i]))) : QString());
    LookupList::select(cmbTimeZoneID, row ? groups.value(QStringLiteral("Gecis Sinirlama Tipi")) : QVariant());
    m_showing = false;
    // The panel now equals the row. Text typed before this call is gone, so a caller that wants to
    // keep it must save first.
    m_edited = false;
}

bool GroupsPage::rowChanged() const
{
    // The access-limit editor closed from its title bar leaves its changes in the row.
    const Recordset &groups = m_data.GroupsRecordset;
    // Without full rights the answer is no even for a changed row, so the guard finds nothing to
    // write for an operator who may not save.
    return m_fullRights && groups.state() == 1 && groups.editMode() == Recordset::EditMode::Editing;
}

// Writes only what already stands in the row: the boxes are not read and saveRow's checks do not
// run. On failure the changes are not cancelled, and false keeps the caller from moving on.
bool GroupsPage::writeEditorChanges()
{
    Recordset &groups = m_data.GroupsRecordset;
    // Cleared so that the reason told below belongs to this write and not to an earlier failure.
    groups.clearError();
    if (groups.update())
        return true;
    tell(personnel::saveFailureMessage(m_language, m_data.databasePath(), groups.reason()));
    return false;
}

void GroupsPage::markEdited()
{
    if (!m_showing && m_fullRights)
        m_edited = true;
}

// False means the caller must stay on the row and stop what it was about to do. After true the
// page is no longer in add mode.
bool GroupsPage::settlePendingEdit()
{
    if (!m_guard.settle(RowGuard::Way::Ask))
        return false;
    // A new row with nothing typed into it goes without a word.
    if (isAdding()) {
        discardRow();
        leaveAddMode();
    }
    return true;
}

bool GroupsPage::storePanel()
{
    Recordset &groups = m_data.GroupsRecordset;
    if (!onRow(groups))
        return false;
    for (int i = 0; i < 3; ++i) {
        const QString name = QString::fromUtf8(FieldColumns[i]);
        const QString text = txtGFields[i]->text();
        // An untouched box is not written back. A stored name with blanks around it is shown
        // without them, and keeps them unless the box is changed.
        if (text == shownText(groups.value(name)))
            continue;
        const QString trimmed = platform::trimBlanks(text);
        // An emptied box is stored as Null, not as an empty string.
        if (!groups.setValue(name, trimmed.isEmpty() ? QVariant() : QVariant(trimmed))) {
            tell(personnel::refusedValueMessage(m_language, name, groups));
            txtGFields[i]->setFocus();
            return false;
        }
    }
    const QVariant type = LookupList::value(cmbTimeZoneID);
    // With no type chosen the stored one stays, so the combo can change a limit type but not clear
    // it.
    if (!type.isNull() && type != groups.value(QStringLiteral("Gecis Sinirlama Tipi"))
        && !groups.setValue(QStringLiteral("Gecis Sinirlama Tipi"), type)) {
        tell(personnel::refusedValueMessage(m_language, QStringLiteral("Gecis Sinirlama Tipi"), groups));
        return false;
    }
    return true;
}

bool GroupsPage::numberTaken(int number)
{
    const Recordset &groups = m_data.GroupsRecordset;
    // Kayit No identifies the row being saved. A new row has none yet, so any row that holds the
    // number counts as another.
    const QVariant own = isAdding() ? QVariant() : groups.value(QStringLiteral("Kayit No"));
    Recordset others;
    others.open(m_data.MainConnection, QStringLiteral("Select [Kayit No] From Groups Where [Grup No] = ?"),
                platform::db::Recordset::LockType::ReadOnly, {number});
    // A group saved with its number unchanged finds only itself and passes; the same number under
    // a different Kayit No is taken.
    for (; others.state() == 1 && !others.eof(); others.moveNext())
        if (own.isNull() || others.value(0) != own)
            return true;
    return false;
}

void GroupsPage::discardRow()
{
    Recordset &groups = m_data.GroupsRecordset;
    // Cancelled before showRow, which would otherwise fill the panel with the edited values
    // instead of the stored ones.
    if (groups.state() == 1)
        groups.cancelUpdate();
    showRow();
}

// Only sets the controls; cmdAddGroup_Click sets the flag. The add button turns into a cancel
// button, and the grid, search and refresh are blocked because they would move the recordset off
// the pending row.
void GroupsPage::enterAddMode()
{
    cmdAddGroup->setText(T(QStringLiteral("Vazgeç")));
    cmdAddGroup->setEnabled(m_fullRights);
    cmdUpdateGroup->setEnabled(m_fullRights);
    cmdDeleteGroup->setEnabled(false);
    cmdRefreshGroup->setEnabled(false);
    cmdFindGroup->setEnabled(false);
    cmdDevicePermissions->setEnabled(false);
    grdRecordsGroups->setEnabled(false);
}

// Also called when no row is being added, to bring the buttons back to their normal state. It does
// not cancel a pending row, so that must be done before the flag is cleared here.
void GroupsPage::leaveAddMode()
{
    NewRecordGr = 0;
    cmdAddGroup->setText(T(QStringLiteral("Yeni")));
    for (QPushButton *b : {cmdUpdateGroup, cmdAddGroup, cmdDeleteGroup, cmdDevicePermissions})
        b->setEnabled(m_fullRights);
    cmdRefreshGroup->setEnabled(true);
    cmdFindGroup->setEnabled(true);
    grdRecordsGroups->setEnabled(true);
}

void GroupsPage::cmdAddGroup_Click()
{
    Recordset &groups = m_data.GroupsRecordset;
    if (!m_fullRights || groups.state() != 1)
        return;
    // The second click, on the button now captioned "Vazgeç", drops the new row without asking.
    if (isAdding()) {
        discardRow();
        leaveAddMode();
        return;
    }
    // The comparison is "greater than" because the personal group 0 is a row too: 0 to 255 makes
    // 256 rows. With 255 rows one more group still fits.
    if (groups.recordCount() > MaxGroupNo) {
        tell(T(QStringLiteral("En fazla 255 geçiş grubu tanımlanabilir")));
        return;
    }
    // Settled before addNew, since the new row takes the place of the current one in the panel.
    if (!settlePendingEdit())
        return;
    if (!groups.addNew())
        return;
    // Set only once addNew has succeeded, so a refusal leaves the page in its normal mode.
    NewRecordGr = -1;
    enterAddMode();
}

void GroupsPage::cmdGrupNoAta_Click()
{
    if (!m_fullRights || !isAdding())
        return;
    Recordset numbers;
    if (!numbers.open(m_data.MainConnection, QStringLiteral("select [Grup No] from Groups Order By [Grup No]")))
        return;
    // The number proposed counts as typed: the new group is not dropped without a word.
    if (numbers.recordCount() < 1) {
        txtGFields[0]->setText(QStringLiteral("1"));
        // setText does not emit textEdited, so the edit has to be marked by hand.
        markEdited();
        return;
    }
    // The query sorts ascending, so the last row holds the highest number.
    numbers.moveLast();
    const qint64 highest = numbers.value(0).toLongLong();
    // Highest 12 proposes 13. Gaps are not looked for: with 1, 2 and 255 stored the message below
    // appears although 3 is free.
    if (highest < MaxGroupNo) {
        txtGFields[0]->setText(QString::number(highest + 1));
        markEdited();
        return;
    }
    tell(T(QStringLiteral("Son Grup No değeri 255'e ulaşmış")) + QStringLiteral(", ")
         + T(QStringLiteral("Kullanıcı ID değeri 255'i geçemez")));
}

void GroupsPage::cmdUpdateGroup_Click()
{
    const Recordset &groups = m_data.GroupsRecordset;
    if (!m_fullRights)
        return;
    // No group shown: the table could not be read (another program held it); said.
    if (!onRow(groups)) {
        // In state 1 and without an error the list is merely empty, and the click passes silently.
        if (groups.state() != 1 || groups.errorNumber() != platform::db::Error::None)
            tell(personnel::saveFailureMessage(m_language, m_data.databasePath(), groups.reason()));
        return;
    }
    // Only a new group is confirmed; changes to a stored one are saved at once.
    if (isAdding()
        && !platform::askYesNo(T(QStringLiteral("Değişiklikleri Kaydetmek İstiyor musunuz")) + QStringLiteral("?"),
                               platform::PromptIcon::None))
        return;
    saveRow();
}

// Returns true only when the row was written, which is what m_guard goes by when it lets the row
// be left. The number and the pass count are checked before the recordset is touched, so a refusal
// there keeps the typed text for correction.
bool GroupsPage::saveRow()
{
    Recordset &groups = m_data.GroupsRecordset;
    // A save re-reads the users lists: their page settles first.
    if (!onRow(groups) || (m_usersGuard && !m_usersGuard()))
        return false;
    const std::optional<qint64> typed = typedGroupNumber(txtGFields[0]->text());
    if (!typed) {
        tell(QStringLiteral("Geçiş Grup No, 1-255 arasında bir sayı olmalıdır!"));
        txtGFields[0]->setFocus();
        return false;
    }
    const qint64 number = *typed;
    if (number == 0) {
        // The personal group is never saved from here; a new group cannot take its number.
        if (isAdding()) {
            tell(T(QStringLiteral("Yeni girilen gruplar için Geçiş Grup No 0'dan büyük bir sayı (1-255) olmalıdır"))
                 + QStringLiteral("!"));
            discardRow();
        }
        leaveAddMode();
        return false;
    }
    // Letters, a fraction or a number above 255 are refused, naming the field.
    if (const std::optional<QString> passes = personnel::passCountText(txtGFields[2]->text())) {
        // storePanel reads the boxes, so the text returned by passCountText has to be put back
        // into its box to be the one stored.
        txtGFields[2]->setText(*passes);
    } else {
        tell(T(QStringLiteral("Geçiş Sayısı, 0-255 arasında bir sayı olmalıdır")) + QStringLiteral("!"));
        txtGFields[2]->setFocus();
        return false;
    }

    const QString duplicate = T(QStringLiteral("Bu grup no daha önce girişmiş")) + QStringLiteral(". ")
                              + T(QStringLiteral("1-255 arası farklı bir grup no seçiniz")) + QStringLiteral("!");
    bool written = false;
    // The number lies in 1 to 255 here: typedGroupNumber has bounded it and 0 has returned above,
    // so the cast loses nothing.
    if (numberTaken(int(number))) {
        tell(duplicate);
        // A taken number drops the whole edit, not just the number, and a new row with it.
        discardRow();
    } else {
        // Read before storePanel puts the new number into the row; afterwards the old one, needed
        // to find the group's users, would be lost.
        const QVariant stored = isAdding() ? QVariant() : groups.value(QStringLiteral("Grup No"));
        if (!storePanel())
            return false;
        // A renumbered group keeps its users: they follow it in the same write. The personal
        // group's users keep their own limits, and a number another row still holds keeps its.
        const bool renumbered = !stored.isNull() && stored.toLongLong() > 0
                                && stored.toLongLong() != qint64(number) && !numberTaken(stored.toInt());
        platform::db::Connection &db = m_data.MainConnection;
        // An edit that keeps the number is a single write and opens no transaction.
        const bool transaction = renumbered && db.beginTrans();
        // With 12 stored and 20 typed, the users of 12 are moved to 20 before the group row itself
        // is written.
        if (renumbered
            && db.execute(QStringLiteral("Update Users Set [Grup No] = ? Where [Grup No] = ?"),
                          {qint64(number), stored}) < 0) {
            // Told before the rollback, which could change the connection's reason.
            tell(personnel::saveFailureMessage(m_language, m_data.databasePath(), db.reason()));
            if (transaction)
                db.rollbackTrans();
            groups.cancelUpdate();
            return false;
        }
        groups.clearError();
        written = groups.update();
        // endTrans is given the outcome of the row's write, so the users' move stands or falls
        // with it.
        if (transaction && !db.endTrans(written)) {
            // The row went in but was rolled back: the stored groups are read again.
            tell(personnel::saveFailureMessage(m_language, m_data.databasePath(), db.reason()));
            groups.requery();
            // The new number was rolled back, so the group is looked up under its old one to bring
            // the operator back to it.
            groups.find(QStringLiteral("[Grup No]=") + QString::number(stored.toLongLong()),
                        Recordset::FindStart::FirstRow);
            return false;
        }
        if (!written) {
            // The table can still refuse a number that numberTaken found free, for example when
            // another program stored it in between.
            if (personnel::isDuplicateKey(groups)) {
                tell(duplicate);
                discardRow();
            } else {
                // Any other refusal: the operator is told why and the edit stays.
                tell(personnel::saveFailureMessage(m_language, m_data.databasePath(), groups.reason()));
                // A new row is not cancelled, since that would drop the row itself and leave
                // nothing to save again.
                if (!isAdding())
                    groups.cancelUpdate();
                return false;
            }
        }
    }
    // Reached after a write and after a duplicate alike; in both cases no edit is pending any
    // more, so the add mode can end below.
    showRow();
    if (m_usersReread)
        m_usersReread();
    leaveAddMode();
    return written;
}

void GroupsPage::cmdDeleteGroup_Click()
{
    Recordset &groups = m_data.GroupsRecordset;
    if (!m_fullRights || isAdding() || !onRow(groups) || (m_usersGuard && !m_usersGuard()))
        return;
    if (!platform::askYesNo(T(QStringLiteral("Bu Geçiş Grubunu Silmek İstiyor musunuz")) + QStringLiteral("?"),
                            platform::PromptIcon::None))
        return;
    // Unsaved changes are dropped first, so that the number tested next is the stored one and an
    // edited number cannot hide the personal group.
    groups.cancelUpdate();
    const QVariant number = groups.value(QStringLiteral("Grup No"));
    // A Null number is not taken for 0, so such a row can be deleted.
    if (!number.isNull() && number.toLongLong() == 0) {
        tell(QStringLiteral("Kişiye Özel Grup silinemez!"));
        leaveAddMode();
        return;
    }
    if (!groups.deleteCurrent()) {
        tell(DatabaseFailureText(T(QStringLiteral("Grup silinemedi")), m_data.databasePath(), m_language,
                                 groups.reason()));
        return;
    }
    (void)groups.moveNext(); // past the last row it stands at EOF, which is what is tested next
    // Deleting the last of three groups ends up here and shows the second. Deleting an earlier one
    // stands on the row that followed it, and no reread is needed.
    if (groups.eof()) {
        if (groups.requery())
            (void)groups.moveLast(); // rows just read; an empty list has no last row to show
        else
            tellGroupsUnread();
    }
    if (m_usersReread)
        m_usersReread();
    leaveAddMode();
}

void GroupsPage::cmdRefreshGroup_Click()
{
    if (settlePendingEdit())
        reread();
}

void GroupsPage::reread()
{
    Recordset &groups = m_data.GroupsRecordset;
    if (groups.state() == 1)
        groups.cancelUpdate();
    // The result is kept and told last, so the grid and the buttons are already reset when the
    // message appears.
    const bool read = groups.requery();
    datGroups->setRecordset(&groups);
    FormatGroupsGrid();
    leaveAddMode();
    if (!read)
        tellGroupsUnread();
}

void GroupsPage::tellGroupsUnread()
{
    tell(DatabaseFailureText(T(QStringLiteral("Gruplar okunamadı")), m_data.databasePath(), m_language,
                             m_data.GroupsRecordset.reason()));
}

void GroupsPage::cmdFindGroup_Click()
{
    // Typed changes are written without a question, as on a click in the grid; if they are refused
    // the search does not open.
    if (isAdding() || !m_guard.settle(RowGuard::Way::Write))
        return;
    Recordset found;
    // The dialog gets a recordset of its own, so moving about in it does not move the group shown
    // on the page.
    found.open(m_data.MainConnection, QStringLiteral("Select [Grup No],[Grup Adi] From Groups Order by [Grup No]"));
    frmParameter dialog(m_language, this);
    dialog.setRecordset(&found);
    for (const char *column : GridColumns) {
        const QString name = QString::fromUtf8(column);
        dialog.cmbSearchCriter->addItem(T(name));
        dialog.datSearch->setColumnCaption(name, T(name));
    }
    dialog.setWindowTitle(T(QStringLiteral("Grup Arama")));
    dialog.ReturnITEMName = QStringLiteral("Grup No");
    dialog.ReturnITEMName2 = QString();
    dialog.exec();
    if (dialog.OK != 1 || dialog.ReturnITEMValue.isNull())
        return;
    Recordset &groups = m_data.GroupsRecordset;
    // The search reads the table afresh and can offer a group that the loaded list does not hold;
    // find then ends at EOF.
    const int before = groups.absolutePosition();
    groups.find(QStringLiteral("[Grup No]=") + QString::number(dialog.ReturnITEMValue.toLongLong()),
                Recordset::FindStart::FirstRow);
    // Not found: the group shown before stays.
    if (groups.eof() && before > 0)
        groups.setAbsolutePosition(before);
}

// The editor works on the current row of GroupsRecordset itself. Changes it leaves unwritten keep
// the row in Editing mode, where rowChanged finds them and the guard settles them later.
void GroupsPage::cmdGroupTimeZoneSettings_Click()
{
    frmTimeZoneSettings editor(m_data.GroupsRecordset, m_data.databasePath(), m_language, this);
    editor.Tag = QStringLiteral("G");
    editor.setNewRowPending(isAdding());
    editor.setFullRights(m_fullRights);
    // The panel follows the type chosen here, saved or not.
    const QVariant chosen = LookupList::value(cmbTimeZoneID);
    // With nothing chosen in the combo, the type held in the row decides which panel is shown.
    editor.showPanelFor(chosen.isNull() ? m_data.GroupsRecordset.value(QStringLiteral("Gecis Sinirlama Tipi")) : chosen);
    editor.exec();
}

void GroupsPage::cmdDevicePermissions_Click()
{
    // The order matters: rights and mode are tested before the operator is asked about an edit,
    // and the group list is looked at only after that edit is settled.
    if (!m_fullRights || isAdding() || !settlePendingEdit()
        || frmDevicePermissions::groupListEmpty(m_data, m_language))
        return;
    frmDevicePermissions window(m_data, m_language, this);
    // The page does not call this callback itself; it only passes it on, and that must happen
    // before exec, which returns when the window is closed.
    window.setRightsRefresh(m_rightsRefresh);
    window.exec();
}
