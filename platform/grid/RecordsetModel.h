#pragma once

#include "platform/db/Recordset.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>

#include <functional>

class QAbstractItemView;

namespace platform::grid {

// A table model over a Recordset for grids and data-bound lists (the stand-in for the data
// control and its bound grids). Rows come from the recordset as the view asks for them, so a
// view over a large table reads only what it shows. The recordset's current row and a view's
// current row follow each other both ways; every move of the recordset is signalled.
class RecordsetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordsetModel(QObject *parent = nullptr);

    // Shows a recordset, or nothing for nullptr; the caller keeps it. Binding another
    // recordset replaces the first, as setting a data control's recordset does.
    void setRecordset(db::Recordset *recordset);
    db::Recordset *recordset() const { return m_recordset; }

    // Texts shown for the True and False of yes/no columns; the value itself when not set.
    void setYesNoTexts(const QString &yes, const QString &no);
    // Header text of a column, by field name; it stays across requeries and rebinding.
    void setColumnCaption(const QString &field, const QString &caption);

    // The recordset's current row (0-based), -1 when it has none (BOF, EOF, a deleted row).
    int currentRow() const;
    // Makes a row current in the recordset; false when the recordset refuses to move or the
    // leave guard keeps the row.
    bool setCurrentRow(int row);
    // Asked before a click or a key in the view leaves the current row: false keeps it (the
    // page behind the grid has something unsaved that could not be written).
    void setLeaveRowGuard(std::function<bool()> guard) { m_leaveRowGuard = std::move(guard); }
    // Shows this model in the view and keeps the view's current row and the recordset's in
    // step: a click moves the recordset, a move of the recordset selects its row.
    void attachView(QAbstractItemView *view);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // After every move of the recordset (its MoveComplete): the row now current, or -1.
    void currentRowChanged(int row);

private:
    bool isOpen() const;
    void showCurrentRow(int row);

    QPointer<db::Recordset> m_recordset;
    QList<QMetaObject::Connection> m_connections;
    QPointer<QAbstractItemView> m_view;
    QString m_yes;
    QString m_no;
    QHash<QString, QString> m_captions;
    std::function<bool()> m_leaveRowGuard;
    bool m_following = false; // the view is being moved to the recordset's row
    bool m_changing = false;  // rows are being added, removed or replaced
};

} // namespace platform::grid
