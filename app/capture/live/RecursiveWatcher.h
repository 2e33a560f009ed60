#pragma once

#include "FolderLister.h"
#include "InotifyInstance.h"
#include "NotificationPoster.h"
#include "WatchProblems.h"
#include "WatchRules.h"
#include "WatchedTree.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orv::capture::live {

// Keeps the watched tree in step with the kernel's events and turns the events into
// notifications: created and deleted files and folders, renames within a folder and moves between
// folders. A folder is watched first and listed then, so every change after its watch exists
// comes as an event, and the listing may have overtaken some of them:
// - A new folder's listing tells what it finds (all of it is new); the events it overtook are
//   then stale, and the names the tree knows decide what is news.
// - A listing that tells nothing (the roots at start, a folder moved in, a medium, a folder that
//   becomes watchable) leaves every event news, whatever the listing found.
// A lost queue (overflow) is repaired by listing every watched folder again: what vanished and
// what appeared are paired by inode into renames, and the rest told as deleted or created.
// Only another file system's folders are not entered: media are roots of their own, and a network
// file system that hangs must not hold the capture. Used on the folder source's processing thread.
class RecursiveWatcher {
public:
    RecursiveWatcher(InotifyInstance& kernel, FolderLister& lister, const WatchRules& rules, NotificationPoster& poster);

    // Watches a folder and everything below it; what it holds now is not reported. A root inside
    // another root is watched once, as part of the outer one.
    void addRoot(const std::string& path);
    // Stops watching a root given to addRoot; reports nothing. Roots inside it stay watched.
    void removeRoot(const std::string& path);

    // Handles the events of one read, in order.
    void handle(const std::vector<InotifyEvent>& events);
    void handle(const InotifyEvent& event);
    // The move-froms held will not be completed (the kernel's queue stayed empty): the items left
    // the tree.
    void releaseHeldMoves();
    bool holdsMoves() const { return !heldMoves_.empty(); }

    WatchProblems& problems() { return problems_; }
    std::size_t watchCount() const { return tree_.watchCount(); }
    std::size_t overflows() const { return overflows_; }

private:
    using Folder = WatchedTree::Folder;
    using Entry = WatchedTree::Entry;

    void created(Folder& folder, const std::string& name, bool isFolder);
    // An item that came into the folder from outside the tree, or by a rename whose old name
    // the tree did not know: its content is not new.
    void movedIn(Folder& folder, const std::string& name, bool isFolder);
    // An item deleted or moved out of the tree.
    void gone(Folder& folder, const std::string& name, bool isFolder);
    // A move-from and its move-to, which happened in target.
    void moved(const InotifyEvent& from, Folder& target, const InotifyEvent& to);
    // Tells the item created, records its name, and watches a folder with what is below it.
    void addNew(Folder& folder, const std::string& name, bool isFolder, bool contentIsNew);
    void takeIn(Folder& folder, const std::string& name, bool isFolder, bool contentIsNew);
    // A held move-from whose partner will not come.
    void movedOut(const InotifyEvent& from);
    // True when a listing had told the name gone; its own event has come now.
    static bool forgetToldGone(Folder& folder, const std::string& name);
    // Tells everything below a folder that a silent listing found as created.
    void tellContentCreated(Folder& folder);
    void releaseHeldMovesTouchedBy(const InotifyEvent& event);
    void repairOverflow();

    // Lists the folder and every new folder below it, telling what was not known when tell is set.
    void watchBelow(Folder& start, bool tell);
    void listFolder(Folder& folder, bool tell, std::vector<Folder*>& pending);
    bool listInto(const std::string& path);
    // Compares a known folder with listing_: each entry gone, or replaced by another item, goes to
    // onVanished(name, entry); each one still there learns its inode, and a watched one goes to
    // onKept(node). The folder's entries are not changed otherwise.
    template <class OnVanished, class OnKept>
    void compareWithListing(Folder& folder, OnVanished&& onVanished, OnKept&& onKept);
    // The watched node of parent's folder entry, or null when it cannot be watched, is on another
    // file system, or was watched already (found again by another path); a folder that was
    // watched elsewhere in the tree moved here unseen and is moved along, and a root found inside
    // this tree joins it.
    Folder* watchFolder(Folder& parent, const std::string& name, const std::string& path);
    // mayBeGone: a folder found by a listing, which may have gone since.
    void noteWatchFailure(const std::string& path, int error, bool mayBeGone);
    void removeWatches(const std::vector<int>& watches);
    // Watches the folders the events create before the events are handled in order: the sooner a
    // new folder's watch exists, the less of what is made and undone in it goes unseen.
    void watchNewFoldersEarly(const std::vector<InotifyEvent>& events);
    void post(std::uint32_t code, std::string path);
    void postRename(bool isFolder, std::string oldPath, std::string newPath, bool sameFolder);

    InotifyInstance& kernel_;
    FolderLister& lister_;
    const WatchRules& rules_;
    NotificationPoster& poster_;
    WatchedTree tree_;
    // Move-froms waiting for their move-tos, paired by cookie. The kernel queues the two halves
    // of a rename together, though another folder's event may come between them; an event in the
    // held item's own folder or below it, or a queue that stays empty, means the item left.
    std::vector<InotifyEvent> heldMoves_;
    WatchProblems problems_;
    std::size_t overflows_ = 0;
    // Watches added early that handling the events has not taken into the tree yet.
    std::vector<int> earlyWatches_;
    // Reused between listings.
    std::vector<FolderLister::Entry> listing_;
    std::unordered_map<std::string_view, const FolderLister::Entry*> onDisk_;
};

}  // namespace orv::capture::live
