/*
 * Runs one GIO mount or unmount at a time on a worker thread, each with a fresh Operation that the
 * thread owns. run() builds the operation's cancellable, private context, loop and
 * GMountOperation, and routes its password and question signals to MountQuestions on that thread.
 * begin starts the async call, and the loop runs until end() reports through done and quits it.
 * The mounter holds its own reference to the cancellable so that cancel() reaches the operation
 * from the caller's thread.
 */
#include "NetworkMounter.h"

#include <gio/gio.h>

#include <utility>

namespace qdk::netmounts {

// Each GIO pointer is released by the destructor only if it was set, so an operation that was only
// partly built can still be destroyed.
struct NetworkMounter::Operation {
    std::string address;
    std::string path;
    MountQuestions* questions = nullptr;
    Done done;
    GCancellable* cancellable = nullptr;
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    GMountOperation* asking = nullptr;
    bool ended = false;

    ~Operation()
    {
        if (asking) g_object_unref(asking);
        if (loop) g_main_loop_unref(loop);
        if (context) g_main_context_unref(context);
        if (cancellable) g_object_unref(cancellable);
    }

    // Calls done once, then frees error and quits the loop. doneAnyway turns an error into
    // success; onMounted uses it for a location that is already mounted.
    void end(GError* error, bool doneAnyway = false)
    {
        if (!error || doneAnyway) {
            done(true, {});
        } else {
            // The user's own "no" needs no explanation.
            const bool gaveUp = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_FAILED_HANDLED) ||
                                g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
            done(false, gaveUp ? std::string() : std::string(error->message));
        }
        if (error) g_error_free(error);
        ended = true;
        g_main_loop_quit(loop);
    }
};

namespace {

using Operation = NetworkMounter::Operation;

std::string textOf(const char* text) { return text ? text : ""; }

void onAskPassword(GMountOperation* asking, const char* message, const char* user, const char* domain,
                   GAskPasswordFlags flags, gpointer data)
{
    auto& operation = *static_cast<Operation*>(data);
    PasswordRequest request;
    request.message = textOf(message);
    request.user = textOf(user);
    request.domain = textOf(domain);
    request.needsUser = flags & G_ASK_PASSWORD_NEED_USERNAME;
    request.needsDomain = flags & G_ASK_PASSWORD_NEED_DOMAIN;
    request.needsPassword = flags & G_ASK_PASSWORD_NEED_PASSWORD;
    request.anonymousAllowed = flags & G_ASK_PASSWORD_ANONYMOUS_SUPPORTED;
    const auto answer = operation.questions->askPassword(request);
    // An answer not given aborts the request; end() treats the failure as given up when GIO
    // reports it as handled or cancelled.
    if (!answer.given) {
        g_mount_operation_reply(asking, G_MOUNT_OPERATION_ABORTED);
        return;
    }
    g_mount_operation_set_anonymous(asking, answer.anonymous);
    if (!answer.anonymous) {
        g_mount_operation_set_username(asking, answer.user.c_str());
        g_mount_operation_set_domain(asking, answer.domain.c_str());
        g_mount_operation_set_password(asking, answer.password.c_str());
    }
    // Passwords are never saved, whatever the user answers.
    g_mount_operation_set_password_save(asking, G_PASSWORD_SAVE_NEVER);
    g_mount_operation_reply(asking, G_MOUNT_OPERATION_HANDLED);
}

void reply(GMountOperation* asking, Operation& operation, const char* message, const char** choices)
{
    std::vector<std::string> texts;
    // choices is a null-terminated array and may itself be null, which gives an empty list.
    for (const char** choice = choices; choice && *choice; ++choice) texts.emplace_back(*choice);
    const int chosen = operation.questions->askQuestion(textOf(message), texts);
    // Any index outside the list, -1 included, aborts, so an empty list always aborts.
    if (chosen < 0 || chosen >= static_cast<int>(texts.size())) {
        g_mount_operation_reply(asking, G_MOUNT_OPERATION_ABORTED);
        return;
    }
    g_mount_operation_set_choice(asking, chosen);
    g_mount_operation_reply(asking, G_MOUNT_OPERATION_HANDLED);
}

void onAskQuestion(GMountOperation* asking, const char* message, const char** choices, gpointer data)
{
    reply(asking, *static_cast<Operation*>(data), message, choices);
}

void onShowProcesses(GMountOperation* asking, const char* message, GArray*, const char** choices, gpointer data)
{
    reply(asking, *static_cast<Operation*>(data), message, choices);
}

void onMounted(GObject* file, GAsyncResult* result, gpointer data)
{
    GError* error = nullptr;
    g_file_mount_enclosing_volume_finish(G_FILE(file), result, &error);
    // g_error_matches is false for a null error, so a success passes doneAnyway as false.
    static_cast<Operation*>(data)->end(error, g_error_matches(error, G_IO_ERROR, G_IO_ERROR_ALREADY_MOUNTED));
}

void onUnmounted(GObject* mount, GAsyncResult* result, gpointer data)
{
    GError* error = nullptr;
    g_mount_unmount_with_operation_finish(G_MOUNT(mount), result, &error);
    static_cast<Operation*>(data)->end(error);
}

void onUmountEnded(GObject* process, GAsyncResult* result, gpointer data)
{
    auto& operation = *static_cast<Operation*>(data);
    GError* error = nullptr;
    char* output = nullptr;
    // The output is read only once the process has exited; stderr is merged into it, so umount's
    // own message becomes the reason for the failure.
    if (!g_subprocess_communicate_utf8_finish(G_SUBPROCESS(process), result, &output, nullptr, &error)) {
        operation.end(error);
        return;
    }
    if (!g_subprocess_get_successful(G_SUBPROCESS(process))) {
        // g_strstrip trims the output in place. For example, "umount: /mnt/x: busy\n" becomes that
        // line without its newline, and empty output falls back to a fixed text.
        const std::string said = g_strstrip(output);
        error = g_error_new(G_IO_ERROR, G_IO_ERROR_FAILED, "%s", said.empty() ? "umount failed" : said.c_str());
    }
    g_free(output);
    operation.end(error);
}

void beginMount(Operation& operation)
{
    GFile* file = g_file_new_for_uri(operation.address.c_str());
    g_file_mount_enclosing_volume(file, G_MOUNT_MOUNT_NONE, operation.asking, operation.cancellable, onMounted, &operation);
    g_object_unref(file);
}

void beginUnmount(Operation& operation)
{
    if (operation.address.empty()) {
        // A network file system of the mount table: umount(8) knows whether the user may.
        GError* error = nullptr;
        GSubprocess* process = g_subprocess_new(
            static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_MERGE), &error,
            "umount", "--", operation.path.c_str(), nullptr);
        if (!process) {
            operation.end(error);
            return;
        }
        g_subprocess_communicate_utf8_async(process, nullptr, operation.cancellable, onUmountEnded, &operation);
        g_object_unref(process);
        return;
    }
    GFile* file = g_file_new_for_uri(operation.address.c_str());
    GError* error = nullptr;
    // The enclosing mount is looked up again from the address at unmount time; a location that is
    // no longer mounted fails here through end().
    GMount* mount = g_file_find_enclosing_mount(file, operation.cancellable, &error);
    g_object_unref(file);
    if (!mount) {
        operation.end(error);
        return;
    }
    g_mount_unmount_with_operation(mount, G_MOUNT_UNMOUNT_NONE, operation.asking, operation.cancellable, onUnmounted,
                                   &operation);
    g_object_unref(mount);
}

}  // namespace

NetworkMounter::~NetworkMounter()
{
    // Cancelling first means join waits only as long as GIO needs to give up.
    cancel();
    join();
}

bool NetworkMounter::canMount(const std::string& scheme)
{
    for (const char* const* known = g_vfs_get_supported_uri_schemes(g_vfs_get_default()); known && *known; ++known)
        if (scheme == *known) return true;
    return false;
}

void NetworkMounter::mount(const std::string& address, MountQuestions& questions, Done done)
{
    auto operation = std::make_unique<Operation>();
    operation->address = address;
    operation->questions = &questions;
    operation->done = std::move(done);
    run(std::move(operation), beginMount);
}

void NetworkMounter::unmount(const NetworkMount& mount, MountQuestions& questions, Done done)
{
    auto operation = std::make_unique<Operation>();
    operation->address = mount.address;
    operation->path = mount.path;
    operation->questions = &questions;
    operation->done = std::move(done);
    run(std::move(operation), beginUnmount);
}

void NetworkMounter::cancel()
{
    if (cancellable_) g_cancellable_cancel(static_cast<GCancellable*>(cancellable_));
}

void NetworkMounter::run(std::unique_ptr<Operation> operation, void (*begin)(Operation&))
{
    // Waits for the previous operation's thread before reusing thread_ and cancellable_, so a new
    // call blocks while an earlier one is still asking the user.
    join();
    operation->cancellable = g_cancellable_new();
    // This second reference keeps the cancellable valid for cancel() even after the thread has
    // destroyed the operation; join() drops it only after that thread has ended.
    cancellable_ = g_object_ref(operation->cancellable);
    operation->context = g_main_context_new();
    operation->loop = g_main_loop_new(operation->context, FALSE);
    operation->asking = g_mount_operation_new();
    // The signals carry a raw pointer to the operation. It stays valid because asking is unreffed
    // only in the operation's destructor, on the thread.
    g_signal_connect(operation->asking, "ask-password", G_CALLBACK(onAskPassword), operation.get());
    g_signal_connect(operation->asking, "ask-question", G_CALLBACK(onAskQuestion), operation.get());
    g_signal_connect(operation->asking, "show-processes", G_CALLBACK(onShowProcesses), operation.get());
    // The lambda owns the operation, so the operation is destroyed when the thread ends, after
    // done has been called.
    thread_ = std::thread([operation = std::move(operation), begin] {
        // GIO finishes an operation in the context that was the thread's default when it began.
        g_main_context_push_thread_default(operation->context);
        begin(*operation);
        // begin may end the operation before the loop runs, as when a lookup or a spawn fails. A
        // quit made before g_main_loop_run would not stop it, so the loop is skipped then.
        if (!operation->ended) g_main_loop_run(operation->loop);
        g_main_context_pop_thread_default(operation->context);
    });
}

void NetworkMounter::join()
{
    if (thread_.joinable()) thread_.join();
    if (cancellable_) g_object_unref(cancellable_);
    cancellable_ = nullptr;
}

}  // namespace qdk::netmounts
