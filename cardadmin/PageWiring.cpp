#include "cardadmin/PageWiring.h"

#include "admin/personnel/GroupsPage.h"
#include "admin/personnel/UsersPage.h"
#include "admin/transfer/TransferButtons.h"

void wirePersonnelPages(UsersPage &users, GroupsPage &groups, TransferButtons &transfer)
{
    const auto settle = [&users] { return users.settlePendingEdit(); };
    // Asked from the groups page, the question says it is about the users page.
    const auto settleFromGroups = [&users] {
        return users.settlePendingEdit(UsersPage::AskedFrom::AnotherPage);
    };
    // A saved or deleted group changes the group names the users lists show.
    groups.setUsersGuard(settleFromGroups);
    groups.setUsersReread([&users] { users.reread(); });
    groups.setRightsRefresh([&users] { users.reopenRights(); });

    transfer.setUsersGuard(settle);
    transfer.setUsersGuardFromGroupsPage(settleFromGroups);
    transfer.setSelectedUserSave([&users] { return users.saveShownUser(); });
    transfer.setUsersRefresh([&users] { users.reread(); });
    transfer.setShowUser([&users](qint64 id) { users.showUser(id); });
    transfer.setGroupsGuard([&groups] { return groups.settlePendingEdit(); });
    transfer.setGroupsRefresh([&groups] { groups.reread(); });
    transfer.setNewUserPending(users.isAdding());
    QObject::connect(&users, &UsersPage::addModeChanged, &transfer, &TransferButtons::setNewUserPending);
}
