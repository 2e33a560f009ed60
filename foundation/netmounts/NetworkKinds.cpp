#include "NetworkKinds.h"

#include <algorithm>
#include <array>

namespace qdk::netmounts {

namespace {

constexpr std::array<std::string_view, 10> kNetworkTypes{
    "cifs", "smb3", "smbfs", "nfs", "nfs4", "ncpfs", "afs", "ceph", "davfs", "lustre"};
// FUSE file systems name their driver after "fuse."; these reach other machines.
constexpr std::array<std::string_view, 8> kNetworkFuseDrivers{
    "sshfs", "davfs", "rclone", "s3fs", "curlftpfs", "glusterfs", "smbnetfs", "gcsfuse"};
// Cameras and telephones (gphoto2, mtp) are mounted by GVfs too, but they are media at hand.
constexpr std::array<std::string_view, 9> kNetworkSchemes{
    "smb", "sftp", "ssh", "ftp", "ftps", "dav", "davs", "nfs", "afp"};

bool contains(const auto& list, std::string_view value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

bool isNetworkFileSystem(std::string_view type, std::string_view source)
{
    if (contains(kNetworkTypes, type)) return true;
    if (type.starts_with("fuse.")) return contains(kNetworkFuseDrivers, type.substr(5));
    // Plain "fuse" says nothing of its driver; a web address as its source does.
    return type == "fuse" && source.find("://") != std::string_view::npos;
}

bool isNetworkScheme(std::string_view scheme) { return contains(kNetworkSchemes, scheme); }

}  // namespace qdk::netmounts
