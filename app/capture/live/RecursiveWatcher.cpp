#include "RecursiveWatcher.h"

#include "FileItem.h"
#include "MovedItem.h"
#include "ShellEventTable.h"

#include <cerrno>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include <sys/inotify.h>

namespace orv::capture::live {

namespace {

// A folder's own move matters for a root, whose new place is unknown, and for a held move-from,
// whose folder then surely left; every watch asks for it, so that a root inside another root
// keeps it whichever path watched it first.
constexpr std::uint32_t kFolderMask =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MOVE_SELF | IN_EXCL_UNLINK;
// More move-froms than this waiting for their partners: the oldest has surely left.
constexpr std::size_t kHeldMovesLimit = 64;
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

std::uint32_t createCode(bool isFolder) { return isFolder ? kMakeFolderEvent : kCreateEvent; }
std::uint32_t deleteCode(bool isFolder) { return isFolder ? kRemoveFolderEvent : kDeleteEvent; }

// The same item as the listing found under that name: same kind, and same inode where both know it.
bool sameItem(const WatchedTree::Entry& known, const FolderLister::Entry& listed)
{
    return known.isFolder == listed.isFolder && (known.inode == 0 || known.inode == listed.inode);
}

}  // namespace

RecursiveWatcher::RecursiveWatcher(InotifyInstance& kernel, FolderLister& lister, const WatchRules& rules,
                                   NotificationPoster& poster)
    : kernel_(kernel), lister_(lister), rules_(rules), poster_(poster)
{
}

void RecursiveWatcher::addRoot(const std::string& path)
{
    if (tree_.root(path)) return;
    std::optional<FolderLister::Identity> identity;
    try {
        identity = lister_.identify(path);
    } catch (const std::system_error& error) {
        problems_.failed(path, error.what());
        return;
    }
    const auto added = kernel_.addWatch(path, kFolderMask);
    if (added.error != 0) {
        // A root that is missing is worth telling, unlike a folder that went while it was listed.
        noteWatchFailure(path, added.error, false);
        return;
    }
    // Inside another root's tree, or the same folder by another path: watched already.
    if (Folder* known = tree_.byWatch(added.watch)) {
        known->isRoot = true;
        return;
    }
    Folder& root = tree_.addRoot(path, added.watch);
    if (identity) {
        root.fileSystem = identity->fileSystem;
        root.inode = identity->inode;
    }
    watchBelow(root, false);
}

void RecursiveWatcher::removeRoot(const std::string& path)
{
    Folder* root = tree_.root(path);
    if (!root) {
        // A root inside another root's tree stays watched as part of it.
        if (Folder* inner = tree_.folderAt(path)) inner->isRoot = false;
        return;
    }
    std::vector<Folder*> innerRoots;
    std::vector<Folder*> pending{root};
    while (!pending.empty()) {
        Folder* folder = pending.back();
        pending.pop_back();
        for (auto& [name, entry] : folder->entries) {
            if (!entry.node) continue;
            if (entry.node->isRoot) innerRoots.push_back(entry.node.get());
            else pending.push_back(entry.node.get());
        }
    }
    for (Folder* inner : innerRoots) tree_.promoteToRoot(*inner);
    removeWatches(tree_.removeRoot(*root));
}

void RecursiveWatcher::handle(const std::vector<InotifyEvent>& events)
{
    watchNewFoldersEarly(events);
    for (const auto& event : events) {
        try {
            handle(event);
        } catch (const std::system_error& error) {
            // One event that fails is told and passed over; the next may well succeed.
            const Folder* folder = tree_.byWatch(event.watch);
            problems_.failed(folder ? tree_.pathOf(*folder) : event.name, error.what());
        }
    }
    // Those the events did not take in: their folders went, or the names were stale.
    const auto early = std::exchange(earlyWatches_, {});
    for (const int watch : early)
        if (!tree_.byWatch(watch)) kernel_.removeWatch(watch);
}

void RecursiveWatcher::watchNewFoldersEarly(const std::vector<InotifyEvent>& events)
{
    for (const auto& event : events) {
        if ((event.mask & (IN_CREATE | IN_ISDIR)) != (IN_CREATE | IN_ISDIR)) continue;
        const Folder* folder = tree_.byWatch(event.watch);
        if (!folder || tree_.find(*folder, event.name)) continue;
        const std::string path = tree_.pathOf(*folder, event.name);
        if (!rules_.watchesBelowRoot(event.name, path)) continue;
        const auto added = kernel_.addWatch(path, kFolderMask);
        // Failures are met again, and told, when the event itself is handled.
        if (added.error == 0 && !tree_.byWatch(added.watch)) earlyWatches_.push_back(added.watch);
    }
}

void RecursiveWatcher::handle(const InotifyEvent& event)
{
    if (event.mask & IN_Q_OVERFLOW) {
        repairOverflow();
        return;
    }
    std::optional<InotifyEvent> partnerOf;
    if ((event.mask & IN_MOVED_TO) && event.cookie != 0)
        for (auto it = heldMoves_.begin(); it != heldMoves_.end(); ++it)
            if (it->cookie == event.cookie) {
                partnerOf = std::move(*it);
                heldMoves_.erase(it);
                break;
            }
    releaseHeldMovesTouchedBy(event);

    Folder* folder = tree_.byWatch(event.watch);
    if (!folder) return;  // a watch given up already
    if (event.mask & IN_IGNORED) {
        if (!folder->parent) {
            removeWatches(tree_.removeRoot(*folder));
            return;
        }
        // Deleted, or its file system unmounted: what it held is forgotten, not told gone; its
        // parent's events tell about the folder itself.
        Folder& parent = *folder->parent;
        const std::string name = folder->name;
        if (auto entry = tree_.takeEntry(parent, name)) {
            removeWatches(tree_.forgetEntry(*entry));
            tree_.addName(parent, name, true, entry->inode);
        }
        return;
    }
    if (event.mask & IN_MOVE_SELF) {
        // A root moved away: where it is now is not known, so nothing below it can be named.
        // Below a root, the parent's events tell where the folder went.
        if (!folder->parent) removeWatches(tree_.removeRoot(*folder));
        return;
    }
    const bool isFolder = event.mask & IN_ISDIR;
    if (event.mask & IN_CREATE) {
        created(*folder, event.name, isFolder);
    } else if (event.mask & IN_DELETE) {
        gone(*folder, event.name, isFolder);
    } else if (event.mask & IN_MOVED_FROM) {
        heldMoves_.push_back(event);
        if (heldMoves_.size() > kHeldMovesLimit) {
            const InotifyEvent oldest = std::move(heldMoves_.front());
            heldMoves_.erase(heldMoves_.begin());
            movedOut(oldest);
        }
    } else if (event.mask & IN_MOVED_TO) {
        if (partnerOf) moved(*partnerOf, *folder, event);
        else movedIn(*folder, event.name, isFolder);
    }
}

void RecursiveWatcher::releaseHeldMoves()
{
    const auto held = std::exchange(heldMoves_, {});
    for (const auto& from : held) movedOut(from);
}

void RecursiveWatcher::releaseHeldMovesTouchedBy(const InotifyEvent& event)
{
    for (std::size_t i = 0; i < heldMoves_.size();) {
        const InotifyEvent& held = heldMoves_[i];
        bool touched = event.watch == held.watch;
        if (!touched && (held.mask & IN_ISDIR)) {
            const Folder* from = tree_.byWatch(held.watch);
            const Entry* entry = from ? tree_.find(*from, held.name) : nullptr;
            const Folder* folder = tree_.byWatch(event.watch);
            touched = entry && entry->node && folder && WatchedTree::isWithin(*folder, *entry->node);
        }
        if (!touched) {
            ++i;
            continue;
        }
        const InotifyEvent released = std::move(heldMoves_[i]);
        heldMoves_.erase(heldMoves_.begin() + static_cast<std::ptrdiff_t>(i));
        movedOut(released);
    }
}

void RecursiveWatcher::movedOut(const InotifyEvent& from)
{
    if (Folder* folder = tree_.byWatch(from.watch)) gone(*folder, from.name, from.mask & IN_ISDIR);
}

void RecursiveWatcher::created(Folder& folder, const std::string& name, bool isFolder)
{
    forgetToldGone(folder, name);
    if (const Entry* known = tree_.find(folder, name)) {
        if (known->isFolder == isFolder) {
            // A listing found it before its event came: one that told what it found told this.
            if (folder.listingTold) return;
            post(createCode(isFolder), tree_.pathOf(folder, name));
            if (known->node) tellContentCreated(*known->node);
            return;
        }
        removeWatches(tree_.removeEntry(folder, name));
    }
    addNew(folder, name, isFolder, true);
}

void RecursiveWatcher::movedIn(Folder& folder, const std::string& name, bool isFolder)
{
    forgetToldGone(folder, name);
    if (const Entry* known = tree_.find(folder, name)) {
        if (known->isFolder == isFolder) {
            if (!folder.listingTold) post(createCode(isFolder), tree_.pathOf(folder, name));
            return;
        }
        removeWatches(tree_.removeEntry(folder, name));
    }
    addNew(folder, name, isFolder, false);
}

void RecursiveWatcher::gone(Folder& folder, const std::string& name, bool isFolder)
{
    if (!tree_.find(folder, name)) {
        if (forgetToldGone(folder, name)) return;
        // Gone before the folder's listing: there before the watch when the listing told nothing,
        // made after the watch when it told what it found.
        std::string path = tree_.pathOf(folder, name);
        if (folder.listingTold) post(createCode(isFolder), path);
        post(deleteCode(isFolder), std::move(path));
        return;
    }
    post(deleteCode(isFolder), tree_.pathOf(folder, name));
    // A folder takes its watches along, out of the tree or into nothing.
    removeWatches(tree_.removeEntry(folder, name));
}

void RecursiveWatcher::moved(const InotifyEvent& from, Folder& target, const InotifyEvent& to)
{
    Folder* source = tree_.byWatch(from.watch);
    const bool isFolder = to.mask & IN_ISDIR;
    if (!source || !tree_.find(*source, from.name)) {
        const bool toldGone = source && forgetToldGone(*source, from.name);
        if (!source || toldGone || source->listingTold) {
            // Its old folder was given up, or a listing has told of it under its new name.
            movedIn(target, to.name, isFolder);
            return;
        }
        // Renamed between the watch and a listing that told nothing: the old name is news too.
        postRename(isFolder, tree_.pathOf(*source, from.name), tree_.pathOf(target, to.name), source == &target);
        forgetToldGone(target, to.name);
        if (!tree_.find(target, to.name)) takeIn(target, to.name, isFolder, false);
        return;
    }
    std::string newPath = tree_.pathOf(target, to.name);
    postRename(isFolder, tree_.pathOf(*source, from.name), newPath, source == &target);
    forgetToldGone(target, to.name);
    removeWatches(tree_.moveEntry(*source, from.name, target, to.name));
    const Entry* entry = tree_.find(target, to.name);
    if (!entry || !isFolder) return;
    const bool watchable = rules_.watchesBelowRoot(to.name, newPath);
    if (entry->node && !watchable) {
        removeWatches(tree_.removeEntry(target, to.name));
        tree_.addName(target, to.name, true);
    } else if (!entry->node && watchable) {
        if (Folder* node = watchFolder(target, to.name, newPath)) watchBelow(*node, false);
    }
}

bool RecursiveWatcher::forgetToldGone(Folder& folder, const std::string& name)
{
    // Mostly empty, and then not worth hashing the name for.
    return !folder.toldGone.empty() && folder.toldGone.erase(name) > 0;
}

void RecursiveWatcher::addNew(Folder& folder, const std::string& name, bool isFolder, bool contentIsNew)
{
    post(createCode(isFolder), tree_.pathOf(folder, name));
    takeIn(folder, name, isFolder, contentIsNew);
}

void RecursiveWatcher::takeIn(Folder& folder, const std::string& name, bool isFolder, bool contentIsNew)
{
    tree_.addName(folder, name, isFolder);
    if (!isFolder) return;
    const std::string path = tree_.pathOf(folder, name);
    if (!rules_.watchesBelowRoot(name, path)) return;
    if (Folder* node = watchFolder(folder, name, path)) watchBelow(*node, contentIsNew);
}

void RecursiveWatcher::tellContentCreated(Folder& folder)
{
    folder.listingTold = true;
    const std::string path = tree_.pathOf(folder);
    for (const auto& [name, entry] : folder.entries) {
        post(createCode(entry.isFolder), WatchedTree::joinPath(path, name));
        if (entry.node) tellContentCreated(*entry.node);
    }
}

void RecursiveWatcher::watchBelow(Folder& start, bool tell)
{
    std::vector<Folder*> pending{&start};
    while (!pending.empty()) {
        Folder* folder = pending.back();
        pending.pop_back();
        listFolder(*folder, tell, pending);
    }
}

bool RecursiveWatcher::listInto(const std::string& path)
{
    try {
        // A folder gone meanwhile: its parent's events tell.
        return lister_.list(path, listing_);
    } catch (const std::system_error& error) {
        problems_.failed(path, error.what());
        return false;
    }
}

template <class OnVanished, class OnKept>
void RecursiveWatcher::compareWithListing(Folder& folder, OnVanished&& onVanished, OnKept&& onKept)
{
    onDisk_.clear();
    for (const auto& entry : listing_) onDisk_.emplace(entry.name, &entry);
    for (auto& [name, entry] : folder.entries) {
        const auto found = onDisk_.find(name);
        if (found == onDisk_.end() || !sameItem(entry, *found->second)) {
            onVanished(name, entry);
            continue;
        }
        entry.inode = found->second->inode;
        if (entry.node) onKept(*entry.node);
    }
}

void RecursiveWatcher::listFolder(Folder& folder, bool tell, std::vector<Folder*>& pending)
{
    const std::string path = tree_.pathOf(folder);
    if (!listInto(path)) return;
    folder.listingTold = tell;
    folder.toldGone.clear();
    if (!folder.entries.empty()) {
        // Known already (a folder moved here unseen, a root joining this tree): compare.
        std::vector<std::pair<std::string, bool>> vanished;
        compareWithListing(
            folder, [&](const std::string& name, const Entry& entry) { vanished.emplace_back(name, entry.isFolder); },
            [&](Folder& node) { pending.push_back(&node); });
        for (const auto& [name, isFolder] : vanished) {
            post(deleteCode(isFolder), WatchedTree::joinPath(path, name));
            folder.toldGone.insert(name);
            removeWatches(tree_.removeEntry(folder, name));
        }
    }
    for (const auto& entry : listing_) {
        if (!tree_.addName(folder, entry.name, entry.isFolder, entry.inode)) continue;
        std::string child = WatchedTree::joinPath(path, entry.name);
        if (entry.isFolder && rules_.watchesBelowRoot(entry.name, child))
            if (Folder* node = watchFolder(folder, entry.name, child)) pending.push_back(node);
        if (tell) post(createCode(entry.isFolder), std::move(child));
    }
}

void RecursiveWatcher::repairOverflow()
{
    ++overflows_;
    // The partners of held move-froms may be lost; the listings tell where the items went.
    heldMoves_.clear();

    struct Vanished {
        Folder* folder;
        std::string name;
        bool isFolder;
        std::uint64_t inode;
        const Folder* node;
        bool paired = false;
    };
    struct Appeared {
        Folder* folder;      // the known folder it appeared in, or null inside a folder that appeared
        std::size_t parent;  // that folder's index, or kNone
        std::string name;
        bool isFolder;
        std::uint64_t inode;
        std::uint64_t fileSystem;
        Folder* moved = nullptr;  // a folder watched elsewhere in the tree before
        int watch = -1;           // the watch of a new folder
        std::size_t pairedWith = kNone;
        Folder* node = nullptr;
    };
    struct ToList {
        Folder* known;  // null for a folder that appeared
        std::size_t appeared;
        std::string path;
        std::uint64_t fileSystem;
    };
    std::vector<Vanished> vanished;
    std::vector<Appeared> appeared;
    std::deque<ToList> toList;
    for (const auto& root : tree_.roots()) toList.push_back({root.get(), kNone, root->name, root->fileSystem});

    // Every watched folder, and every folder that appeared, is listed before anything changes, so
    // that what vanished in one place can be found again in another.
    while (!toList.empty()) {
        const ToList at = std::move(toList.front());
        toList.pop_front();
        if (!listInto(at.path)) continue;
        if (at.known) {
            Folder& folder = *at.known;
            folder.listingTold = true;
            folder.toldGone.clear();
            compareWithListing(
                folder,
                [&](const std::string& name, const Entry& entry) {
                    vanished.push_back({&folder, name, entry.isFolder, entry.inode, entry.node.get()});
                },
                [&](Folder& node) {
                    toList.push_back({&node, kNone, WatchedTree::joinPath(at.path, node.name), folder.fileSystem});
                });
        }
        for (const auto& entry : listing_) {
            if (at.known)
                if (const Entry* known = tree_.find(*at.known, entry.name); known && sameItem(*known, entry)) continue;
            Appeared item{at.known, at.appeared, entry.name, entry.isFolder, entry.inode, at.fileSystem};
            const std::string path = WatchedTree::joinPath(at.path, entry.name);
            if (entry.isFolder && rules_.watchesBelowRoot(entry.name, path)) {
                std::optional<FolderLister::Identity> identity;
                try {
                    identity = lister_.identify(path);
                } catch (const std::system_error& error) {
                    problems_.failed(path, error.what());
                }
                if (identity && identity->fileSystem == at.fileSystem) {
                    const auto added = kernel_.addWatch(path, kFolderMask);
                    if (added.error != 0) {
                        noteWatchFailure(path, added.error, true);
                    } else if (Folder* known = tree_.byWatch(added.watch)) {
                        // Watched before under another name: moved here, and listed as what it was.
                        if (known->parent && !(at.known && WatchedTree::isWithin(*at.known, *known))) {
                            item.moved = known;
                            toList.push_back({known, kNone, path, known->fileSystem});
                        }
                    } else {
                        item.watch = added.watch;
                        toList.push_back({nullptr, appeared.size(), path, at.fileSystem});
                    }
                }
            }
            appeared.push_back(std::move(item));
        }
    }

    // What vanished and what appeared with the same inode is one item, renamed or moved.
    std::unordered_map<const Folder*, std::size_t> vanishedNodes;
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::size_t> vanishedInodes;
    for (std::size_t i = 0; i < vanished.size(); ++i) {
        if (vanished[i].node) vanishedNodes.emplace(vanished[i].node, i);
        if (vanished[i].inode) vanishedInodes.emplace(std::pair(vanished[i].folder->fileSystem, vanished[i].inode), i);
    }
    for (auto& item : appeared) {
        std::size_t match = kNone;
        if (item.moved) {
            if (const auto found = vanishedNodes.find(item.moved); found != vanishedNodes.end()) match = found->second;
        } else if (item.inode) {
            const auto found = vanishedInodes.find({item.fileSystem, item.inode});
            if (found != vanishedInodes.end() && vanished[found->second].isFolder == item.isFolder &&
                !vanished[found->second].node)
                match = found->second;
        }
        if (match == kNone || vanished[match].paired) continue;
        vanished[match].paired = true;
        item.pairedWith = match;
    }

    // Out of the tree first, so that a name both gone and new can take its new item.
    std::vector<std::optional<Entry>> taken(vanished.size());
    for (std::size_t i = 0; i < vanished.size(); ++i) {
        if (!vanished[i].paired) continue;
        taken[i] = tree_.takeEntry(*vanished[i].folder, vanished[i].name);
    }
    std::vector<std::optional<Entry>> left(vanished.size());
    std::vector<std::string> leftPaths(vanished.size());
    for (std::size_t i = 0; i < vanished.size(); ++i) {
        if (vanished[i].paired) continue;
        leftPaths[i] = tree_.pathOf(*vanished[i].folder, vanished[i].name);
        left[i] = tree_.takeEntry(*vanished[i].folder, vanished[i].name);
    }
    for (auto& item : appeared) {
        Folder* target = item.folder ? item.folder : (item.parent != kNone ? appeared[item.parent].node : nullptr);
        if (!target) {
            if (item.watch >= 0) kernel_.removeWatch(item.watch);
            continue;
        }
        const std::string newPath = tree_.pathOf(*target, item.name);
        std::optional<Entry> entry;
        if (item.pairedWith != kNone) {
            const Vanished& from = vanished[item.pairedWith];
            postRename(item.isFolder, tree_.pathOf(*from.folder, from.name), newPath, from.folder == target);
            entry = std::move(taken[item.pairedWith]);
        } else if (item.moved && item.moved->parent && !WatchedTree::isWithin(*target, *item.moved)) {
            // Its old folder was not listed (it could not be, or went): it comes from where the
            // tree had it.
            Folder& from = *item.moved->parent;
            const std::string oldName = item.moved->name;
            postRename(true, tree_.pathOf(from, oldName), newPath, &from == target);
            entry = tree_.takeEntry(from, oldName);
        }
        if (entry) {
            if (item.inode) entry->inode = item.inode;
            item.node = entry->node.get();
            removeWatches(tree_.insertEntry(*target, item.name, std::move(*entry)));
            continue;
        }
        tree_.addName(*target, item.name, item.isFolder, item.inode);
        post(createCode(item.isFolder), newPath);
        if (item.watch < 0) continue;
        item.node = &tree_.watchEntry(*target, item.name, item.watch);
        item.node->fileSystem = item.fileSystem;
        item.node->inode = item.inode;
        item.node->listingTold = true;
    }
    for (std::size_t i = 0; i < vanished.size(); ++i) {
        if (!left[i]) continue;
        post(deleteCode(vanished[i].isFolder), std::move(leftPaths[i]));
        // Its own event may still come, from after the overflow.
        vanished[i].folder->toldGone.insert(vanished[i].name);
        removeWatches(tree_.forgetEntry(*left[i]));
    }
}

RecursiveWatcher::Folder* RecursiveWatcher::watchFolder(Folder& parent, const std::string& name, const std::string& path)
{
    std::optional<FolderLister::Identity> identity;
    try {
        identity = lister_.identify(path);
    } catch (const std::system_error& error) {
        problems_.failed(path, error.what());
        return nullptr;
    }
    // Gone or no folder any more: its parent's events tell. Another file system is not entered.
    if (!identity || identity->fileSystem != parent.fileSystem) return nullptr;
    const auto added = kernel_.addWatch(path, kFolderMask);
    if (added.error != 0) {
        noteWatchFailure(path, added.error, true);
        return nullptr;
    }
    if (Folder* known = tree_.byWatch(added.watch)) {
        // The same folder by a second path (a bind mount, a folder holding itself) stays where it is.
        if (WatchedTree::isWithin(parent, *known)) return nullptr;
        if (!known->parent) {
            // A root inside this tree joins it, and is watched once.
            tree_.adoptRoot(*known, parent, name);
            return known->parent == &parent ? known : nullptr;
        }
        // Watched elsewhere in the tree: it moved here unseen.
        const auto knownName = known->name;
        removeWatches(tree_.moveEntry(*known->parent, knownName, parent, name));
        return known;
    }
    Folder& node = tree_.watchEntry(parent, name, added.watch);
    node.fileSystem = identity->fileSystem;
    node.inode = identity->inode;
    parent.entries[name].inode = identity->inode;
    return &node;
}

void RecursiveWatcher::noteWatchFailure(const std::string& path, int error, bool mayBeGone)
{
    // Gone or replaced by something else before its watch: its parent's events tell.
    if (mayBeGone && (error == ENOENT || error == ENOTDIR || error == ELOOP)) return;
    if (error == ENOSPC) problems_.watchLimitReached(path);
    else problems_.failed(path, std::system_error(error, std::generic_category(), "inotify_add_watch").what());
}

void RecursiveWatcher::removeWatches(const std::vector<int>& watches)
{
    for (const int watch : watches) kernel_.removeWatch(watch);
}

void RecursiveWatcher::post(std::uint32_t code, std::string path)
{
    poster_.postNotification(code, std::make_unique<FileItem>(std::move(path)));
}

void RecursiveWatcher::postRename(bool isFolder, std::string oldPath, std::string newPath, bool sameFolder)
{
    std::unique_ptr<ShellItem> newItem;
    if (sameFolder) newItem = std::make_unique<FileItem>(std::move(newPath));
    else newItem = std::make_unique<MovedItem>(std::move(newPath));
    poster_.postNotification(isFolder ? kRenameFolderEvent : kRenameItemEvent,
                             std::make_unique<FileItem>(std::move(oldPath)), std::move(newItem));
}

}  // namespace orv::capture::live
