#pragma once

#include <QString>
#include <QtGlobal>

class SettingsPage;

// Fills the settings page from a reader's settings reply (the text from the replying
// reader's number on), field by field in reply order. A field beyond the end of the text
// reads as the part that is there.
namespace SettingsReplyLoader {

// The last reply position a read fills: the whole settings, or up to the reader's TCP port
// (what a device number scan takes over).
enum class Extent { Whole = 95, UpToLocalTcpPort = 76 };

// Loads the reply into the page; userRows goes to lblTotalPersonel at the user-count step.
// Returns the pass type the reply carries (1 entry, 2 exit).
qint16 load(SettingsPage &page, const QString &reply, Extent extent, int userRows);

} // namespace SettingsReplyLoader
