#pragma once

#include <cerrno>

// Error numbers of the database layer. They are the numbers the Jet provider gives through
// ADO, because callers branch on them (a missing table is created, a missing column added,
// a refused save taken as a duplicate key).
namespace platform::db::Error {

constexpr int None = 0;

// The statement names a table or query that does not exist (0x80040E37).
constexpr int MissingTable = -2147217865;
// No field of that name in the recordset.
constexpr int MissingField = 3265;
// BOF or EOF is true, or the current row has been deleted.
constexpr int NoCurrentRecord = 3021;
// The provider's general failure E_FAIL (0x80004005): how Jet refuses a row that would
// duplicate a unique index, a Null in a required column, or a write to a read-only file.
constexpr int GeneralFailure = -2147467259;
constexpr int DuplicateKey = GeneralFailure;
// A value that the column's type cannot take ("12abc" into a number column), 0x80040E07.
constexpr int TypeMismatch = -2147217913;
// A text longer than its column or a number beyond its column's range (0x80040E57).
constexpr int Overflow = -2147217833;
// The statement cannot be read (0x80040E14).
constexpr int SyntaxError = -2147217900;
// A name in the statement is no column, or a parameter has no value (0x80040E10).
constexpr int MissingValue = -2147217904;
// The row to update or delete is gone (0x80040E38).
constexpr int RowNotFound = -2147217864;
// The database is locked by another program.
constexpr int Locked = 3218;
// A bad argument: a Find criterion that cannot be read, a position out of range.
constexpr int InvalidArgument = 3001;
// The operation is not allowed in this state (a requery while an edit is pending).
constexpr int NotAllowed = 3219;
// The recordset or field cannot be written (read-only lock, a join, a computed column).
constexpr int NotUpdatable = 3251;
// The recordset or connection is closed.
constexpr int ObjectClosed = 3704;

} // namespace platform::db::Error

namespace platform::db {

// Why an operation failed, in the few kinds a message tells the operator; one reason stands
// for many error numbers, and one number (the general failure) for several reasons.
enum class Reason {
    None,
    TooLarge,      // a text longer than its column, a number beyond its range
    WrongType,     // a value the column's type cannot take
    Duplicate,     // a second row for a unique index
    InUse,         // another program holds the database locked
    ReadOnly,      // the file or its folder cannot be written
    DiskFull,      // no room left on the disk
    FolderMissing, // the folder of a file does not exist
    FileMissing,   // the file to open does not exist
    NotAFile,      // the path names a folder or other non-file
    NotADatabase,  // the file holds no database, or a damaged one
    NoAccess,      // the file may not be read
    Other,
};

// The reason an error number of this layer stands for where nothing more is known.
constexpr Reason reasonOf(int errorNumber)
{
    switch (errorNumber) {
    case Error::None: return Reason::None;
    case Error::Overflow: return Reason::TooLarge;
    case Error::TypeMismatch: return Reason::WrongType;
    case Error::Locked: return Reason::InUse;
    default: return Reason::Other;
    }
}

// The reason a system error number (errno) of a file or database write stands for.
constexpr Reason reasonOfSystemError(int systemError)
{
    switch (systemError) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return Reason::DiskFull;
    case EROFS:
    case EACCES:
    case EPERM:
        return Reason::ReadOnly;
    case ENOENT:
    case ENOTDIR:
        return Reason::FolderMissing;
    default:
        return Reason::Other;
    }
}

} // namespace platform::db
