/*
 * Follows a mount table file. Start reads it whole and takes the mounts present without posting;
 * after that, a socket notifier on the same descriptor rereads it at each kernel change mark and
 * applies the new entries. Each apply diffs against the previous entries. Additions the classifier
 * keeps are counted by mount id and mount point, with their kind and label. Removals post using
 * what was counted, not the vanished entry.
 */
#include "MountTableSource.h"

#include "MountInfoParser.h"
#include "MountPointItem.h"
#include "MountTableDiff.h"
#include "ShellEventTable.h"

#include <cerrno>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace orv::capture::live {

MountTableSource::MountTableSource(NotificationPoster& poster, MediaRoots* mediaRoots, std::unique_ptr<MountFacts> facts,
                                   MountClassifier classifier, std::string table)
    : poster_(poster), mediaRoots_(mediaRoots), facts_(std::move(facts)), classifier_(std::move(classifier)),
      tablePath_(std::move(table))
{
}

MountTableSource::~MountTableSource() { stop(); }

void MountTableSource::start()
{
    // Starting twice keeps the open descriptor and posts nothing.
    if (table_.isOpen()) return;
    const int fd = ::open(tablePath_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "open " + tablePath_);
    table_ = FileDescriptor(fd, tablePath_);
    try {
        readTable();
    } catch (...) {
        // Nothing is held by a source that did not start, and a later start tries again.
        stop();
        throw;
    }
    // With false, mounts already present become counted and media roots, but post no notification.
    apply(parseMountInfo(text_), false);
    // The kernel marks a change of the table as an exceptional condition (POLLPRI).
    notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Exception);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
        try {
            readTable();
            tableChanged(text_);
        } catch (const std::system_error& error) {
            // A failed reread is posted as a problem, and the counted mounts keep their last
            // state, since apply is not reached.
            poster_.postProblem(error.what());
        }
    });
}

void MountTableSource::stop()
{
    // The notifier goes before the descriptor it watches is closed.
    notifier_.reset();
    table_.reset();
    current_.clear();
    counted_.clear();
}

void MountTableSource::tableChanged(std::string_view table) { apply(parseMountInfo(table), true); }

// The table must be read from its start each time, and reading it to the end is what clears the
// kernel's mark.
void MountTableSource::readTable()
{
    text_.clear();
    char buffer[16384];
    for (off_t at = 0;;) {
        // Each call names its offset, so the descriptor's own position never matters.
        const ssize_t size = ::pread(table_.get(), buffer, sizeof buffer, at);
        if (size < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "pread " + tablePath_);
        }
        if (size == 0) return;
        text_.append(buffer, static_cast<std::size_t>(size));
        at += size;
    }
}

void MountTableSource::apply(std::vector<MountEntry> table, bool record)
{
    const auto diff = MountTableDiff::between(current_, table);
    current_ = std::move(table);
    for (const auto& entry : diff.removed) {
        // Only counted mounts post on removal; a mount of kind Other was never stored.
        const auto found = counted_.find({entry.mountId, entry.mountPoint});
        if (found == counted_.end()) continue;
        // Moved out first, because erase destroys the entry the iterator points to.
        const Counted counted = std::move(found->second);
        counted_.erase(found);
        if (counted.kind == MountKind::RemovableMedia && mediaRoots_) mediaRoots_->removeRoot(entry.mountPoint);
        if (record)
            poster_.postNotification(counted.kind == MountKind::NetworkDrive ? kDriveRemovedEvent : kMediaRemovedEvent,
                                     std::make_unique<MountPointItem>(entry.mountPoint, counted.label));
    }
    for (const auto& entry : diff.added) {
        // The key pairs mount id with mount point, so the same point under a new id is a separate
        // entry.
        const auto kind = classifier_.classify(entry, facts_->isRemovableDevice(entry));
        if (kind == MountKind::Other) continue;
        const auto& counted = counted_[{entry.mountId, entry.mountPoint}] = {kind, facts_->volumeLabel(entry)};
        if (record)
            poster_.postNotification(kind == MountKind::NetworkDrive ? kDriveAddedEvent : kMediaInsertedEvent,
                                     std::make_unique<MountPointItem>(entry.mountPoint, counted.label));
        // The media root is added after posting, while a removal drops the root before posting.
        if (kind == MountKind::RemovableMedia && mediaRoots_) mediaRoots_->addRoot(entry.mountPoint);
    }
}

}  // namespace orv::capture::live
