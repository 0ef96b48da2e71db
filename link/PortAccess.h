#pragma once
// Why a port refuses to open for a user who may not use it, and what to do about it: serial
// devices belong to a group (dialout on Debian and Fedora, uucp on Arch) whose members may open
// them.

#include <string>

// The name of the group that owns `path`; "" when the path cannot be examined. A group without
// a name in the group database is given by its number.
std::string OwningGroup(const std::string& path);

// The line logged when opening `path` was refused for permission: the owning group, the
// command that adds the user `userName` to it, and that a new login is needed.
std::string PermissionHint(const std::string& path, const std::string& userName);

// The name of the user this process runs as ("$USER" when the user database does not know it).
std::string CurrentUserName();
