#include "databasegroup.h"

#include <QHash>

std::shared_ptr<DatabaseGroup> acquireDatabaseGroup(const QString &path)
{
    // Groups live for the whole process, like the databases that use them.
    static QHash<QString, std::shared_ptr<DatabaseGroup>> groups;
    auto &group = groups[path];
    if (!group)
        group = std::make_shared<DatabaseGroup>();
    ++group->instanceCount;
    return group;
}
