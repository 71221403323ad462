// Full control of a file or folder for the product's users, so that the
// product's services and its administrators may all change its settings folders.
//
// The right goes to the product's own group only ($NORVANE_GROUP, else
// "norvane"), never to every local user: the folder and everything below it
// (symbolic links aside) take that group, read-write for it, and folders keep it
// for their new content (set-group-ID bit), as an inherited Windows entry would.
#pragma once

#include "platform/core/Strings.h"
#include "platform/core/WinError.h"

// The name of the product's group.
String GroupeProduit();
// The id of the product's group; false when no such group exists.
bool IdGroupeProduit(uint32_t& AId);

// Windows error code, 0 on success: ERROR_NONE_MAPPED (1332) when the group does
// not exist, the path's errors otherwise. Without `forcer`, nothing is changed
// when the path already belongs to the group with full rights for it.
DWORD DonnerControleTotalUtilisateurs(StringView chemin, bool forcer);
