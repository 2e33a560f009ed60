/*
 * Holds the watched folders as trees owned from roots_ down through each Entry's node, with
 * byWatch_ as a second, non-owning index from watch descriptor to folder. An operation that drops
 * a subtree first walks it with forgetWatches, which clears byWatch_ and collects the descriptors,
 * and then returns them so the caller can remove them from the kernel. Moves and renames only
 * relink a node's parent and name, so everything below it follows unchanged. pathOf rebuilds a
 * full path by walking parents up to the root, whose name is its full path.
 */
#include "WatchedTree.h"

#include <algorithm>
#include <utility>

namespace orv::capture::live {

WatchedTree::Folder& WatchedTree::addRoot(std::string path, int watch)
{
    auto& root = *roots_.emplace_back(std::make_unique<Folder>());
    root.name = std::move(path);
    root.watch = watch;
    root.isRoot = true;
    byWatch_[watch] = &root;
    return root;
}

WatchedTree::Folder* WatchedTree::root(std::string_view path) const
{
    const auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& root) { return root->name == path; });
    return it == roots_.end() ? nullptr : it->get();
}

std::vector<int> WatchedTree::removeRoot(Folder& root)
{
    std::vector<int> watches;
    // Watches are collected and unmapped before erase destroys the nodes, so byWatch_ never keeps
    // a pointer into freed folders.
    forgetWatches(root, watches);
    std::erase_if(roots_, [&](const auto& each) { return each.get() == &root; });
    return watches;
}

WatchedTree::Folder* WatchedTree::folderAt(std::string_view path) const
{
    for (const auto& root : roots_) {
        std::string_view rest = path;
        if (!rest.starts_with(root->name)) continue;
        rest.remove_prefix(root->name.size());
        // The prefix must end at a path boundary: root /data does not match /database, while a
        // root ending in '/', such as /, matches any rest.
        if (!rest.empty() && rest.front() != '/' && !root->name.ends_with('/')) continue;
        Folder* at = root.get();
        while (at && !rest.empty()) {
            while (rest.starts_with('/')) rest.remove_prefix(1);
            if (rest.empty()) break;
            const auto slash = rest.find('/');
            const auto it = at->entries.find(std::string(rest.substr(0, slash)));
            // A name that is missing, or that names a file or an unwatched folder, ends the walk
            // with null, and the next root is tried.
            at = it == at->entries.end() ? nullptr : it->second.node.get();
            // rest keeps its leading '/', which the inner loop strips on the next pass.
            rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
        }
        if (at) return at;
    }
    return nullptr;
}

void WatchedTree::adoptRoot(Folder& root, Folder& parent, const std::string& name)
{
    const auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& each) { return each.get() == &root; });
    if (it == roots_.end()) return;
    Entry& entry = parent.entries[name];
    // A folder has one watch, so a node there would be this root's own.
    if (entry.node) return;
    entry.isFolder = true;
    // The unique_ptr moves out before the vector slot is erased, so the folder object and the
    // byWatch_ pointers to it stay valid.
    entry.node = std::move(*it);
    roots_.erase(it);
    entry.node->parent = &parent;
    entry.node->name = name;
}

void WatchedTree::promoteToRoot(Folder& folder)
{
    if (!folder.parent) return;
    // Computed before extract, while the parent chain still reaches the root; the new root's name
    // must be this full path.
    std::string path = pathOf(folder);
    auto taken = folder.parent->entries.extract(folder.name);
    if (taken.empty()) return;
    std::unique_ptr<Folder> node = std::move(taken.mapped().node);
    node->parent = nullptr;
    node->name = std::move(path);
    roots_.push_back(std::move(node));
}

WatchedTree::Folder* WatchedTree::byWatch(int watch) const
{
    const auto it = byWatch_.find(watch);
    return it == byWatch_.end() ? nullptr : it->second;
}

std::string WatchedTree::pathOf(const Folder& folder) const
{
    std::vector<const std::string*> names;
    for (const Folder* at = &folder; at; at = at->parent) names.push_back(&at->name);
    // Example: root /data with child a and folder b gives /data, then /data/a, then /data/a/b.
    std::string path = *names.back();
    for (auto it = names.rbegin() + 1; it != names.rend(); ++it) path = joinPath(std::move(path), **it);
    return path;
}

std::string WatchedTree::pathOf(const Folder& folder, std::string_view name) const
{
    return joinPath(pathOf(folder), name);
}

std::string WatchedTree::joinPath(std::string folder, std::string_view name)
{
    // joinPath("/", "x") gives /x, not //x.
    if (!folder.ends_with('/')) folder += '/';
    folder += name;
    return folder;
}

bool WatchedTree::isWithin(const Folder& folder, const Folder& ancestor)
{
    for (const Folder* at = &folder; at; at = at->parent)
        if (at == &ancestor) return true;
    return false;
}

const WatchedTree::Entry* WatchedTree::find(const Folder& folder, const std::string& name) const
{
    const auto it = folder.entries.find(name);
    return it == folder.entries.end() ? nullptr : &it->second;
}

bool WatchedTree::addName(Folder& folder, std::string name, bool isFolder, std::uint64_t inode)
{
    // An existing entry is left as it was, node and inode included.
    return folder.entries.try_emplace(std::move(name), Entry{isFolder, inode, nullptr}).second;
}

WatchedTree::Folder& WatchedTree::watchEntry(Folder& parent, const std::string& name, int watch)
{
    Entry& entry = parent.entries[name];
    entry.isFolder = true;
    if (!entry.node) {
        entry.node = std::make_unique<Folder>();
        entry.node->parent = &parent;
        entry.node->name = name;
    }
    // The old descriptor is unmapped, so it no longer finds this node once a new watch replaces
    // it.
    if (entry.node->watch >= 0) byWatch_.erase(entry.node->watch);
    entry.node->watch = watch;
    byWatch_[watch] = entry.node.get();
    return *entry.node;
}

void WatchedTree::unwatch(Folder& folder)
{
    // The folder stays in the tree, but events can no longer be routed to it, and forgetWatches
    // will not report it.
    if (folder.watch >= 0) byWatch_.erase(folder.watch);
    folder.watch = -1;
}

std::vector<int> WatchedTree::removeEntry(Folder& folder, const std::string& name)
{
    auto taken = takeEntry(folder, name);
    return taken ? forgetEntry(*taken) : std::vector<int>();
}

std::vector<int> WatchedTree::moveEntry(Folder& from, const std::string& oldName, Folder& to, std::string newName)
{
    const auto it = from.entries.find(oldName);
    if (it == from.entries.end()) return {};
    // A folder cannot be moved into itself; the kernel refuses it, so such events are stale.
    if (it->second.node && isWithin(to, *it->second.node)) return {};
    // The map's node moves along with its entry, so a rename allocates nothing.
    auto moving = from.entries.extract(it);
    // Because the target is removed only after the extract, a rename onto the same name in the
    // same folder removes nothing.
    std::vector<int> replaced = removeEntry(to, newName);
    if (Folder* node = moving.mapped().node.get()) {
        node->parent = &to;
        node->name = newName;
    }
    moving.key() = std::move(newName);
    to.entries.insert(std::move(moving));
    return replaced;
}

std::optional<WatchedTree::Entry> WatchedTree::takeEntry(Folder& folder, const std::string& name)
{
    auto taken = folder.entries.extract(name);
    if (taken.empty()) return std::nullopt;
    // The folders below keep their byWatch_ mappings while the entry is taken; only forgetEntry
    // clears them.
    return std::move(taken.mapped());
}

std::vector<int> WatchedTree::insertEntry(Folder& folder, std::string name, Entry entry)
{
    std::vector<int> replaced = removeEntry(folder, name);
    if (Folder* node = entry.node.get()) {
        node->parent = &folder;
        node->name = name;
    }
    folder.entries.insert_or_assign(std::move(name), std::move(entry));
    return replaced;
}

std::vector<int> WatchedTree::forgetEntry(Entry& entry)
{
    std::vector<int> watches;
    // A file or an unwatched folder has no node and yields no watches.
    if (entry.node) forgetWatches(*entry.node, watches);
    return watches;
}

void WatchedTree::forgetWatches(Folder& folder, std::vector<int>& watches)
{
    // A folder with watch -1, dropped by the kernel or by unwatch, reports nothing, but its
    // children are still walked.
    if (folder.watch >= 0) {
        watches.push_back(folder.watch);
        byWatch_.erase(folder.watch);
    }
    for (auto& [name, entry] : folder.entries)
        if (entry.node) forgetWatches(*entry.node, watches);
}

}  // namespace orv::capture::live
