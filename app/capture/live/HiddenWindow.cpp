/*
 * Queues notifications and problems posted from any thread under a mutex, and drains them on the
 * user-interface thread. The first post schedules a timer start; the timer's end delivers one
 * pending group, and further groups follow either after another gathering period or through a
 * queued call. Each notification is sent to the object as an event, so the hook can hand it back
 * through receiveEvents, and the collected notifications go to the receiver together. A problem is
 * shown after the notifications posted before it.
 */
#include "HiddenWindow.h"

#include "NotificationEvent.h"
#include "ProblemEvent.h"
#include "ProgramVersion.h"
#include "Utf8Codec.h"
#include "WindowHook.h"

#include <QCoreApplication>

#include <chrono>
#include <iterator>
#include <utility>

namespace orv::capture::live {

namespace {

// How long the first of a burst waits for the rest to gather into one batch: short beside the time
// a person takes to look, long beside a burst's pace.
constexpr std::chrono::milliseconds kGatherTime{10};

}  // namespace

HiddenWindow::HiddenWindow(NotificationReceiver& receiver, lifecycle::MessageBoxes& messageBoxes,
                           NotificationRegistration::SourceFactory makeSources, QObject* parent)
    : QObject(parent), receiver_(receiver), messageBoxes_(messageBoxes), registration_(std::move(makeSources))
{
    setObjectName(QStringLiteral("frmPubHide"));
    gathering_.setSingleShot(true);
    gathering_.setInterval(kGatherTime);
    connect(&gathering_, &QTimer::timeout, this, &HiddenWindow::deliverNext);
}

HiddenWindow::~HiddenWindow() { registration_.withdraw(); }

void HiddenWindow::load()
{
    WindowHook::install(*this);
    registration_.registerWindow(*this);
}

void HiddenWindow::unload()
{
    registration_.withdraw();
    WindowHook::remove(*this);
}

void HiddenWindow::receiveEvents(const Notification& notification)
{
    if (handedOver_) handedOver_->push_back(notification);
}

quintptr HiddenWindow::windowId() const { return reinterpret_cast<quintptr>(static_cast<const QObject*>(this)); }

void HiddenWindow::postNotification(std::uint32_t code, std::unique_ptr<ShellItem> first,
                                    std::unique_ptr<ShellItem> second)
{
    const std::lock_guard lock(pendingMutex_);
    // A new group starts after a problem, so that a problem only ever follows notifications posted
    // before it. A new group also starts when the current batch is full.
    if (pending_.empty() || pending_.back().problemAfter || pending_.back().batch.isFull()) pending_.emplace_back();
    pending_.back().batch.append(code, std::move(first), std::move(second));
    wakeUp();
}

void HiddenWindow::postProblem(std::string text)
{
    const std::lock_guard lock(pendingMutex_);
    // A group holds one problem at most, so a second problem gets a group of its own, even one
    // whose batch is empty.
    if (pending_.empty() || pending_.back().problemAfter) pending_.emplace_back();
    pending_.back().problemAfter = std::move(text);
    wakeUp();
}

// Called with the lock held.
void HiddenWindow::wakeUp()
{
    // Only the first post since the queue was last emptied schedules a wake-up; deliverNext or
    // deliverPending clears awake_ again.
    if (std::exchange(awake_, true)) return;
    // The timer belongs to the user-interface thread, so it is started there through a queued call
    // rather than from the posting thread.
    QMetaObject::invokeMethod(this, [this] { gathering_.start(); }, Qt::QueuedConnection);
}

void HiddenWindow::deliverNext()
{
    Pending next;
    Then then = Then::Rest;
    {
        const std::lock_guard lock(pendingMutex_);
        if (pending_.empty()) {
            awake_ = false;
            return;
        }
        next = std::move(pending_.front());
        pending_.pop_front();
        // With groups left, one that is full or ends in a problem is delivered on the next turn of
        // the event loop. A partial one gets another gathering period to fill.
        if (pending_.empty()) awake_ = false;
        else if (pending_.front().problemAfter || pending_.front().batch.isFull()) then = Then::Continue;
        else then = Then::Gather;
    }
    // Before anything else is delivered, so that a message box's event loop goes on with the rest.
    if (then == Then::Gather) gathering_.start();
    if (then == Then::Continue) QMetaObject::invokeMethod(this, &HiddenWindow::deliverNext, Qt::QueuedConnection);
    deliver(next.batch);
    if (next.problemAfter) tell(*next.problemAfter);
}

void HiddenWindow::deliverPending()
{
    gathering_.stop();
    std::deque<Pending> all;
    {
        const std::lock_guard lock(pendingMutex_);
        all.swap(pending_);
        awake_ = false;
    }
    std::deque<Pending> problems;
    for (Pending& pending : all) {
        deliver(pending.batch);
        // Problems are kept aside with empty batches, so that deliverNext shows them later from
        // the event loop rather than inside this call.
        if (pending.problemAfter) problems.push_back({{}, std::move(pending.problemAfter)});
    }
    if (problems.empty()) return;
    const std::lock_guard lock(pendingMutex_);
    // Kept problems go ahead of anything posted during the deliveries above, so the order of
    // posting is kept.
    problems.insert(problems.end(), std::make_move_iterator(pending_.begin()), std::make_move_iterator(pending_.end()));
    pending_.swap(problems);
    wakeUp();
}

void HiddenWindow::deliver(const NotificationBatch& batch)
{
    if (batch.notifications().empty()) return;
    std::vector<Notification> handedOver;
    handedOver.reserve(batch.notifications().size());
    // A delivery from within the receiver's work (a message box's event loop) keeps its own.
    std::vector<Notification>* const outer = std::exchange(handedOver_, &handedOver);
    for (const Notification& notification : batch.notifications()) {
        NotificationEvent event(notification);
        QCoreApplication::sendEvent(this, &event);
    }
    // Restoring the outer pointer lets an enclosing delivery go on collecting into its own vector.
    handedOver_ = outer;
    if (!handedOver.empty()) receiver_.receiveEvents(handedOver);
}

void HiddenWindow::tell(const std::string& problem)
{
    ProblemEvent event(QString::fromStdU16String(text::decodeBytes(problem)));
    QCoreApplication::sendEvent(this, &event);
}

bool HiddenWindow::event(QEvent* event)
{
    if (event->type() == ProblemEvent::problemType()) {
        messageBoxes_.show({lifecycle::kProgramName, static_cast<ProblemEvent*>(event)->text(),
                            lifecycle::MessageIcon::Exclamation, lifecycle::MessageButtons::Ok});
        return true;
    }
    // A notification's work is the hook's; without the hook it ends here.
    if (event->type() == NotificationEvent::notificationType()) return true;
    return QObject::event(event);
}

}  // namespace orv::capture::live
