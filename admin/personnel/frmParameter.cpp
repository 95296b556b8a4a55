/*
 * Lets the operator sort and search a recordset lent by the caller and hands back up to four
 * column values of the picked row. The grid's model holds the recordset, and the sort, the search
 * and the pick all fetch it from there. Sorts and searches go through onRecordset, which runs them
 * directly or, with m_workAside set, off the window's thread with the grid detached. The search
 * leaves its hit as the recordset's current row, and cmdSelect_Click reads the return values from
 * that same row. The caller therefore sets the recordset and the ReturnITEMName fields before
 * showing the window.
 */
#include "admin/personnel/frmParameter.h"

#include "platform/ui/ControlName.h"
#include "admin/personnel/SearchCriterion.h"
#include "platform/db/Recordset.h"
#include "platform/grid/RecordsetModel.h"
#include "platform/text/Blanks.h"
#include "platform/ui/FormTranslation.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WorkProgress.h"
#include "suite/Language.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using platform::ui::named;
using platform::db::Recordset;
using platform::ui::twips;

frmParameter::frmParameter(const Language &language, QWidget *parent) : QDialog(parent), m_language(language)
{
    setObjectName(QStringLiteral("frmParameter"));
    setModal(true);
    resize(twips(9525), twips(5565));

    auto *fieldCaption = named(new QLabel(QStringLiteral("Alan Adı:"), this), QStringLiteral("lblSearchCriter"));
    cmbSearchCriter = named(new QComboBox(this), QStringLiteral("cmbSearchCriter"));
    cmbSearchCriter->setMinimumWidth(twips(1800));
    auto *valueCaption = named(new QLabel(QStringLiteral("Değer:"), this), QStringLiteral("lblSearchText"));
    txtSearchText = named(new QLineEdit(this), QStringLiteral("txtSearchText"));
    cmdSelect = named(new QPushButton(QStringLiteral("Seç"), this), QStringLiteral("cmdSelect"));
    cmdClose = named(new QPushButton(QStringLiteral("Kapat"), this), QStringLiteral("cmdClose"));
    // Enter in the value box searches; it never picks.
    for (QPushButton *b : {cmdSelect, cmdClose}) {
        // QDialog makes its push buttons auto-default, so Enter could press one of them while the
        // operator types.
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setMinimumSize(twips(1250), twips(615));
    }
    datSearch = named(new platform::grid::RecordsetModel(this), QStringLiteral("datSearch"));
    grdSearch = named(new QTableView(this), QStringLiteral("grdSearch"));
    grdSearch->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdSearch->setSelectionMode(QAbstractItemView::SingleSelection);
    grdSearch->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSearch->verticalHeader()->setDefaultSectionSize(20);
    datSearch->attachView(grdSearch);

    // activated comes only from the operator's choice, also when he picks the same item again;
    // filling the list in code sorts nothing.
    connect(cmbSearchCriter, &QComboBox::activated, this, &frmParameter::cmbSearchCriter_Click);
    connect(cmdSelect, &QPushButton::clicked, this, &frmParameter::cmdSelect_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmParameter::cmdClose_Click);
    // A double-click takes the same path as the button, so both return the recordset's current
    // row.
    connect(grdSearch, &QTableView::doubleClicked, this, &frmParameter::cmdSelect_Click);
    txtSearchText->installEventFilter(this);

    auto *strip = new QHBoxLayout;
    strip->addWidget(fieldCaption);
    strip->addWidget(cmbSearchCriter);
    strip->addWidget(valueCaption);
    strip->addWidget(txtSearchText, 1);
    strip->addWidget(cmdSelect);
    strip->addWidget(cmdClose);
    prgSearch = named(new QProgressBar(this), QStringLiteral("prgSearch"));
    // A range of 0 to 0 makes the bar a busy indicator, as no progress count is known.
    prgSearch->setRange(0, 0);
    prgSearch->setTextVisible(false);
    prgSearch->hide();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(strip);
    layout->addWidget(prgSearch);
    layout->addWidget(grdSearch, 1);

    // Stays 0 when the window is closed by Escape or the title bar, since only the two buttons set
    // another value.
    OK = 0;
    platform::ui::TranslateForm(language, this);
}

QString frmParameter::T(const QString &text) const
{
    return m_language.Translate(text);
}

void frmParameter::setRecordset(Recordset *recordset)
{
    datSearch->setRecordset(recordset);
}

// Return and the keypad's Enter are separate keys in Qt, so both are tested. Returning true ends
// the event here; passed on, it would reach the line edit and could go from there to the dialog's
// own Enter handling. All other keys take the normal way.
bool frmParameter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtSearchText && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            txtSearchText_Enter();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The list shows translated captions while the recordset knows its columns by their Turkish names,
// so the shown text is translated back. Callers must still test the result, as it may be empty or
// no column at all.
QString frmParameter::chosenColumn() const
{
    return m_language.TranslateToTurkish(platform::trimBlanks(cmbSearchCriter->currentText()));
}

void frmParameter::cmbSearchCriter_Click()
{
    // The pointer is taken before onRecordset runs, because the model holds no recordset while the
    // work is aside. The lambda keeps its own copies of pointer and column.
    Recordset *rs = datSearch->recordset();
    const QString column = chosenColumn();
    if (!rs || column.isEmpty() || rs->fieldIndex(column) < 0)
        return;
    // A sort the data layer cannot run leaves the query's order.
    onRecordset([rs, column] {
        if (!rs->setSort(column))
            (void)rs->setSort(QString()); // the query's own order, or the rows as they stood
    });
}

void frmParameter::onRecordset(const std::function<void()> &work)
{
    if (!m_workAside)
        return work();
    // The grid reads no row while the rows are worked on off the window's thread.
    Recordset *rs = datSearch->recordset();
    // Disabling the focused control takes the focus from it, so it is remembered here and given
    // back once the inputs are enabled again.
    QWidget *focused = focusWidget();
    const QList<QWidget *> inputs = {cmbSearchCriter, txtSearchText, cmdSelect, cmdClose, grdSearch};
    for (QWidget *w : inputs)
        w->setEnabled(false);
    datSearch->setRecordset(nullptr);
    prgSearch->show();
    // Another work aside (none can run under this modal window): the work runs here.
    if (!platform::ui::WorkProgress::runAside(work, [this] { prgSearch->update(); }))
        work();
    prgSearch->hide();
    // The rows go back to the grid as soon as runAside has returned, so work must be finished by
    // then. txtSearchText_Enter relies on this too, as its lambda refers to a local criterion.
    datSearch->setRecordset(rs);
    for (QWidget *w : inputs)
        w->setEnabled(true);
    if (focused)
        focused->setFocus();
}

void frmParameter::txtSearchText_Enter()
{
    const QString value = platform::trimBlanks(txtSearchText->text());
    if (value.isEmpty()) {
        platform::showMessage(T(QStringLiteral("Lütfen bir değer giriniz")) + QStringLiteral("."));
        txtSearchText->setFocus();
        return;
    }
    // Without a recordset, or with one whose state is not 1, Enter does nothing and gives no
    // message.
    Recordset *rs = datSearch->recordset();
    if (!rs || rs->state() != 1)
        return;
    // A column the recordset does not have searches nothing. What the search found is read
    // from the row it left current.
    if (const std::optional<QString> criterion = SearchCriterion::build(*rs, chosenColumn(), value))
        onRecordset([rs, &criterion] { (void)rs->find(*criterion, Recordset::FindStart::FirstRow); });
    // The result of find is dropped, and a search without a hit shows as eof. Each search starts
    // at the first row, so pressing Enter again with the same value finds the same row, not the
    // next one.
    if (rs->eof())
        platform::showMessage(T(QStringLiteral("Girilen değere ilişkin kayıt bulunamadı")));
}

// OK becomes 1 even when no row is current; the requested values are then null, which the caller
// has to expect. A slot whose name is empty is skipped and its value left as it was. With only
// ReturnITEMName and ReturnITEMName2 set, two columns are read and the other two values are not
// touched.
void frmParameter::cmdSelect_Click()
{
    OK = 1;
    const Recordset *rs = datSearch->recordset();
    const bool onRow = rs && rs->state() == 1 && !rs->bof() && !rs->eof();
    const std::pair<const QString *, QVariant *> items[] = {{&ReturnITEMName, &ReturnITEMValue},
                                                            {&ReturnITEMName2, &ReturnITEMValue2},
                                                            {&ReturnITEMName3, &ReturnITEMValue3},
                                                            {&ReturnITEMName4, &ReturnITEMValue4}};
    for (const auto &[name, value] : items)
        if (!name->isEmpty())
            *value = onRow ? rs->value(*name) : QVariant();
    accept();
}

// OK is set before reject, which ends the dialog. Escape also ends in reject but does not pass
// here, and so the two stay distinguishable.
void frmParameter::cmdClose_Click()
{
    OK = 2;
    reject();
}
