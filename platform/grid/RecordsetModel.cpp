/*
 * Presents a Recordset as a Qt table model and keeps the attached view's current row level with
 * the recordset's. Changes travel from the recordset's paired signals into the matching begin and
 * end calls of the model; clicks travel from the view's selection model through setCurrentRow into
 * the recordset. Two flags, m_following and m_changing, stop the second path from answering moves
 * that the model or a row change caused. With no open recordset the model reports zero rows and
 * columns, and currentRow gives -1.
 */
#include "platform/grid/RecordsetModel.h"

#include "platform/text/Blanks.h"
#include "platform/text/DisplayDate.h"
#include "platform/ui/CaptionWidth.h"

#include <QHeaderView>
#include <QDateTime>
#include <QLocale>
#include <QTableView>

#include "platform/db/LockWait.h"
#include "platform/db/Recordset.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

namespace platform::grid {

using db::Recordset;

RecordsetModel::RecordsetModel(QObject *parent) : QAbstractTableModel(parent) {}

void RecordsetModel::setRecordset(Recordset *recordset)
{
    beginResetModel();
    // Old connections go before the pointer changes, so binding the same recordset again does not
    // deliver its signals twice. The swap sits inside a model reset, since the row and column
    // counts may both differ afterwards.
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_recordset = recordset;
    if (recordset) {
        // While rows change, the view moves its own current row; that is not the operator's
        // choice, so it does not move the recordset, and the view follows the recordset after.
        auto begin = [this] { m_changing = true; };
        auto end = [this] {
            m_changing = false;
            showCurrentRow(currentRow());
        };
        m_connections << connect(recordset, &Recordset::aboutToReset, this, [this, begin] {
            begin();
            beginResetModel();
        }) << connect(recordset, &Recordset::reset, this, [this, end] {
            endResetModel();
            end();
        }) << connect(recordset, &Recordset::aboutToInsertRow, this, [this, begin](int row) {
            begin();
            beginInsertRows(QModelIndex(), row, row);
        }) << connect(recordset, &Recordset::rowInserted, this, [this, end] {
            endInsertRows();
            end();
        }) << connect(recordset, &Recordset::aboutToRemoveRow, this, [this, begin](int row) {
            // The flag must be up before beginRemoveRows, because the selection model may pick a
            // new current row while that call runs.
            begin();
            beginRemoveRows(QModelIndex(), row, row);
        }) << connect(recordset, &Recordset::rowRemoved, this, [this, end] {
            endRemoveRows();
            end();
        }) << connect(recordset, &Recordset::rowChanged, this, [this](int row) {
            emit dataChanged(index(row, 0), index(row, qMax(0, columnCount() - 1)));
        }) << connect(recordset, &Recordset::rowsFetchable, this, [this, begin, end](bool countChanged) {
            // A changed count is announced as a full reset; with the same count only the cell
            // contents are refreshed, which leaves the view's selection alone.
            if (countChanged) {
                begin();
                beginResetModel();
                endResetModel();
                end();
            } else if (rowCount() > 0) {
                emit dataChanged(index(0, 0), index(rowCount() - 1, qMax(0, columnCount() - 1)));
            }
        }) << connect(recordset, &Recordset::moveComplete, this, [this] {
            const int row = currentRow();
            showCurrentRow(row);
            emit currentRowChanged(row);
        });
        m_connections << connect(recordset, &QObject::destroyed, this, [this] { setRecordset(nullptr); });
    }
    endResetModel();
    showCurrentRow(currentRow());
}

void RecordsetModel::setYesNoTexts(const QString &yes, const QString &no)
{
    m_yes = yes;
    m_no = no;
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void RecordsetModel::setColumnCaption(const QString &field, const QString &caption)
{
    // Keys are lowercased here and again in headerData, so the case of the field name does not
    // matter. A caption may be set before a recordset is bound; the header finds it once one is
    // open.
    m_captions.insert(field.toLower(), caption);
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

bool RecordsetModel::isOpen() const
{
    return m_recordset && m_recordset->state() == 1;
}

int RecordsetModel::currentRow() const
{
    if (!isOpen())
        return -1;
    // The recordset counts from 1, so position 5 is model row 4; zero or a negative position means
    // no current row and becomes -1.
    const int position = m_recordset->absolutePosition();
    return position > 0 ? position - 1 : -1;
}

bool RecordsetModel::setCurrentRow(int row)
{
    if (!isOpen())
        return false;
    if (row == currentRow())
        return true;
    // The guard is asked only when there is a row to leave, and not for the row already current,
    // which returned above. On a refusal the view is put back on the kept row.
    if (m_leaveRowGuard && currentRow() >= 0 && !m_leaveRowGuard()) {
        showCurrentRow(currentRow());
        return false;
    }
    const bool moved = m_recordset->setAbsolutePosition(row + 1);
    if (!moved)
        showCurrentRow(currentRow()); // the view goes back to the row the recordset kept
    return moved;
}

void RecordsetModel::attachView(QAbstractItemView *view)
{
    m_view = view;
    if (view->model() != this)
        view->setModel(this);
    // A caption is never cut: the layout's widths are the minimum.
    if (auto *table = qobject_cast<QTableView *>(view))
        platform::ui::KeepColumnsAsWideAsCaptions(table->horizontalHeader());
    // This must follow setModel, which gives the view a new selection model; a connection made
    // earlier would listen to the old one.
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // Selections made by showCurrentRow and those Qt makes during row changes stop
                // here; the latter could otherwise move the recordset. An invalid index arrives
                // when the selection is cleared.
                if (m_following || m_changing || !current.isValid())
                    return;
                setCurrentRow(current.row());
                // A move refused or turned back by a handler: the view selects the clicked row
                // after this signal, so the row the recordset kept is shown once that is done.
                if (currentRow() != current.row())
                    QMetaObject::invokeMethod(this, [this] { showCurrentRow(currentRow()); }, Qt::QueuedConnection);
            });
    showCurrentRow(currentRow());
}

void RecordsetModel::showCurrentRow(int row)
{
    if (!m_view || !m_view->selectionModel() || m_view->model() != this)
        return;
    QItemSelectionModel *selection = m_view->selectionModel();
    m_following = true;
    if (row < 0) {
        selection->clear();
    } else {
        // The column stays where the operator was, within the columns there are: with column 6
        // current and only 4 columns left, column 3 is taken. With no current index the column is
        // -1 and becomes 0.
        const int column = qMax(0, selection->currentIndex().column());
        const QModelIndex target = index(row, qMin(column, qMax(0, columnCount() - 1)));
        selection->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_view->scrollTo(target);
    }
    m_following = false;
}

int RecordsetModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !isOpen())
        return 0;
    const db::LockWait::Quiet quiet;
    return m_recordset->recordCount();
}

int RecordsetModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !isOpen())
        return 0;
    return m_recordset->fieldCount();
}

QVariant RecordsetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !isOpen() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const db::LockWait::Quiet quiet;
    const QVariant value = m_recordset->valueAt(index.row(), index.column());
    // Any nonzero flag shows as yes, so a stored -1 does too. A null yes text leaves these columns
    // with their raw value, and the edit role gets the raw value in any case.
    if (role == Qt::DisplayRole && !value.isNull() && !m_yes.isNull()
        && m_recordset->fieldKind(index.column()) == db::FieldKind::YesNo)
        return value.toInt() != 0 ? m_yes : m_no;
    // Dates as the interface language writes them ("15.12.2024 10:30:00" in Turkish).
    if (role == Qt::DisplayRole && value.typeId() == QMetaType::QDateTime)
        return DisplayDateTime(value.toDateTime());
    if (role == Qt::DisplayRole && value.typeId() == QMetaType::QDate)
        return DisplayDate(value.toDate());
    // A fixed-width column's blanks are not part of the name it holds.
    if (role == Qt::DisplayRole && !value.isNull() && m_recordset->fieldPadded(index.column()))
        return trimTrailingBlanks(value.toString());
    return value;
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || !isOpen())
        return QAbstractTableModel::headerData(section, orientation, role);
    const QString name = m_recordset->fieldName(section);
    return m_captions.value(name.toLower(), name);
}

} // namespace platform::grid
