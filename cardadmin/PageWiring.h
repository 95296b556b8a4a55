#pragma once

class GroupsPage;
class TransferButtons;
class UsersPage;

// How the users page, the groups page and the transfer buttons work on each other, as the
// main window joins them: what re-reads the users or groups lists, or acts on the shown user
// or the groups, first settles that page's panel (asked from the groups page, the question
// names the users page; the one-user send and delete ask only their own question and then
// save); downloads re-read the pages they changed; the buttons for the selected user rest
// while a new user is being entered.
void wirePersonnelPages(UsersPage &users, GroupsPage &groups, TransferButtons &transfer);
