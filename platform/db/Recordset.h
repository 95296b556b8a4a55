#pragma once

#include "platform/db/Error.h"
#include "platform/db/JetType.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

namespace platform::db {

class Connection;

// The rows of a Jet SELECT on a Connection, the stand-in for an ADO recordset with a
// client-side cursor. Rows are fetched when first visited, so a view over a million access
// records opens, shows its first rows, counts and appends without reading the table whole. A
// walk on through a query that costs much to run again (a sort or DISTINCT over many rows, a
// long offset) reads its rows from a copy made once in a temporary table.
//
// The current row moves with moveFirst/moveNext/..., setAbsolutePosition and find; bof() and
// eof() tell when there is none. Fields are read and set by name (letter case ignored) or
// index; Null is a null QVariant. A recordset opened with LockType::Optimistic on one table
// writes through by rowid: setValue() starts an edit of the current row, update() writes it
// (moving away writes it too), addNew() starts a new row at the end whose insert names only
// the assigned columns (defaults apply) and reads the row back (its counter included),
// deleteCurrent() deletes at once. The view stays as of the query, with this recordset's own
// changes, until requery().
//
// Failures never throw: the call returns false (a read gives a null QVariant) and leaves an
// error number (Error.h) and text until clearError() or the next failure.
class Recordset : public QObject {
    Q_OBJECT
public:
    enum class LockType { ReadOnly = 1, Optimistic = 3 };
    enum class EditMode { None, Editing, Adding };
    enum class FindStart { CurrentRow, FirstRow };
    // absolutePosition() when there is no current row (ADO's values).
    static constexpr int PositionUnknown = -1; // the current row was deleted
    static constexpr int PositionBof = -2;
    static constexpr int PositionEof = -3;

    explicit Recordset(QObject *parent = nullptr);
    ~Recordset() override;

    // Opens a Jet SELECT; "?" in it take params. The first row becomes current. A statement
    // that returns no rows (ALTER TABLE, UPDATE, ...) is executed instead, and the recordset
    // stays closed, as ADO does.
    [[nodiscard]] bool open(Connection &connection, const QString &jetSql, LockType lock = LockType::ReadOnly,
                            const QVariantList &params = {});
    void close();
    // 1 open, 0 closed (ADO's State).
    int state() const;
    // Runs the query again (with the current sort); the first row becomes current. Refused
    // (Error::NotAllowed) while an edit is pending. A re-read that fails leaves the recordset
    // without rows (closed when its columns could not be read); the next requery tries again.
    [[nodiscard]] bool requery();
    QString source() const;
    LockType lockType() const;
    // Written through to its table: optimistic lock and a query over one table.
    bool isUpdatable() const;

    bool bof() const;
    bool eof() const;
    int recordCount() const;
    // 1-based position of the current row, or PositionBof/PositionEof/PositionUnknown.
    int absolutePosition() const;
    [[nodiscard]] bool setAbsolutePosition(int position);
    // Moving away from a pending edit writes it first (a failed write keeps the row; a new row
    // given no value is dropped). moveNext() past EOF and movePrevious() before BOF are
    // errors (Error::NoCurrentRecord).
    [[nodiscard]] bool moveFirst();
    [[nodiscard]] bool moveLast();
    [[nodiscard]] bool moveNext();
    [[nodiscard]] bool movePrevious();

    int fieldCount() const;
    QString fieldName(int field) const;
    // -1 when there is no such field.
    int fieldIndex(const QString &name) const;
    FieldKind fieldKind(int field) const;
    // A CHAR(n) column: its text is read back blank-padded to n characters.
    bool fieldPadded(int field) const;
    QVariant value(int field) const;
    QVariant value(const QString &name) const;
    [[nodiscard]] bool setValue(int field, const QVariant &value);
    [[nodiscard]] bool setValue(const QString &name, const QVariant &value);
    // The value of a row without moving to it (for grids); null when there is none.
    QVariant valueAt(int row, int field) const;

    [[nodiscard]] bool addNew();
    [[nodiscard]] bool update();
    // Fails only on a closed recordset, which holds no edit to drop: its result may be let go.
    bool cancelUpdate();
    // With optimistic locking only the current row has pending changes: updateBatch()
    // writes them as update() does, cancelBatch() drops them as cancelUpdate() does.
    [[nodiscard]] bool updateBatch() { return update(); }
    bool cancelBatch() { return cancelUpdate(); }
    [[nodiscard]] bool deleteCurrent();
    EditMode editMode() const;
    // The fields given a value in the pending edit (setValue since addNew or since the edit
    // began), in field order; none without an edit.
    QList<int> changedFields() const;

    // Moves to the first row, from the current row (that row included) or from the first,
    // that meets "[col]=n", "col = -5", "[col]=#date#" or "[col]='text'" (apostrophes
    // doubled); =, <>, <, >, <=, >= compare as Jet does. No such row: EOF. A criterion that
    // cannot be read sets an error and keeps the current row.
    [[nodiscard]] bool find(const QString &criterion, FindStart start = FindStart::CurrentRow);
    // Orders the rows by one field (query order after it), the field as this recordset names
    // it even where a join has two columns of that name; an empty name restores the query's
    // order. The first row becomes current. A sort that fails keeps the rows, their order and
    // the current row. A result copied when run, and not written since, orders the rows of its
    // copy (the rows its query read, into a new copy that replaces it); the query is not run.
    [[nodiscard]] bool setSort(const QString &field, Qt::SortOrder order = Qt::AscendingOrder);
    QString sortField() const;
    // A result reached anywhere and walked whole (a report printed from its grid): each time
    // its query runs (open, requery, sort) its rows are copied once, in order, into a
    // temporary table, and every page and the count are read from the copy, a page at the
    // cost of its own rows. A copy that cannot be made (a full temporary folder) fails the
    // open or requery with its error: no row is read. Set before open.
    void setCopiedWhenRun(bool copied);

    // While it lives, work on another thread uses the recordset (created on this thread, and
    // alive on it until then): the end of a lock wait (LockWait::over), which would read and
    // reset its put-off reads here meanwhile, is handled for it when the scope ends.
    class UsedAside {
    public:
        explicit UsedAside(Recordset &recordset);
        ~UsedAside();
        UsedAside(const UsedAside &) = delete;
        UsedAside &operator=(const UsedAside &) = delete;

    private:
        Recordset &m_recordset;
    };

    int errorNumber() const;
    QString errorText() const;
    // What the operator is told of the last failure.
    Reason reason() const;
    void clearError();

signals:
    // After every move: the move calls, find, setAbsolutePosition, addNew, open, requery and
    // setSort (ADO's MoveComplete). The current row may be the same or none.
    void moveComplete();
    // The rows are replaced: open, requery, sort, close.
    void aboutToReset();
    void reset();
    // A row appears (addNew) or goes (deleteCurrent, cancelUpdate of a new row).
    void aboutToInsertRow(int row);
    void rowInserted(int row);
    void aboutToRemoveRow(int row);
    void rowRemoved(int row);
    // The values shown for a row changed (an edit, a write, a cancel).
    void rowChanged(int row);
    // Rows asked for while a lock wait's events were handled were not fetched (grids showed
    // them empty) and can be now; with countChanged the row count was not known either.
    void rowsFetchable(bool countChanged);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace platform::db
