#include "base/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace velmora {

FolderTrust CheckPrivateFolder(const std::string& folder) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? FolderTrust::Missing : FolderTrust::NotFolder;
    if (S_ISLNK(st.st_mode))
        return FolderTrust::Untrusted;
    if (!S_ISDIR(st.st_mode))
        return FolderTrust::NotFolder;
    if (st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return FolderTrust::Untrusted;
    return FolderTrust::Private;
}

bool MakePrivateFolders(const std::string& folder) {
    if (folder.empty())
        return false;
    // Each missing folder from the top down; mkdir's mode is cut by the umask, so the mode
    // is set again on the folders made here.
    for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        if (!part.empty() && part.back() != '/') {
            if (::mkdir(part.c_str(), 0700) == 0) {
                ::chmod(part.c_str(), 0700);
            } else if (errno != EEXIST) {
                return false;
            }
        }
        if (end == std::string::npos)
            break;
    }
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace velmora
