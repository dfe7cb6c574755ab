#pragma once

#include <string>

namespace velmora {

// A folder the program keeps its own files in (the overview cache), held to the rule for a
// user's cache: made readable by the user alone, and used only while no one else can put a
// file there or point it elsewhere.

enum class FolderTrust {
    Missing,    // nothing at the path
    Private,    // a folder (not a link) of the user's, writable by no group and no other
    Untrusted,  // a link, or a folder of another user's or writable by others
    NotFolder,  // something else: a file, a device
};

// How the path itself stands, a link not followed.
FolderTrust CheckPrivateFolder(const std::string& folder);

// Makes `folder` and its missing parents, each with mode 0700 whatever the umask; folders
// that exist are left as they are. True when a folder (or a link to one) is there afterwards.
bool MakePrivateFolders(const std::string& folder);

}  // namespace velmora
