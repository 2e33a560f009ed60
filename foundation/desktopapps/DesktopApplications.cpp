/*
 * Uses GIO to find which desktop applications can open a file, and to start one on it. Each query
 * first finds the file's content type. haveDefaultFor asks GIO for a default handler of that type.
 * offeredFor merges the type's handlers with all applications and drops repeated ids through one
 * shared set. launch opens the file with the application named by its desktop id.
 */
#include "DesktopApplications.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <algorithm>
#include <memory>
#include <set>

namespace qdk::desktopapps {

namespace {

// The deleter for GOwned, so each GObject reference taken below is dropped on every return path.
struct GUnref {
    void operator()(void* object) const { g_object_unref(object); }
};
template <typename T>
using GOwned = std::unique_ptr<T, GUnref>;

// The file's content type, from its name and first bytes; "" when it cannot be read.
std::string contentTypeOf(const std::string& path)
{
    const GOwned<GFile> file(g_file_new_for_path(path.c_str()));
    // A null info, when the file is missing or cannot be read, and a type that GIO cannot tell
    // both end as an empty string.
    const GOwned<GFileInfo> info(g_file_query_info(file.get(), G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                                   G_FILE_QUERY_INFO_NONE, nullptr, nullptr));
    const char* type = info ? g_file_info_get_content_type(info.get()) : nullptr;
    return type ? type : "";
}

DesktopApplication applicationOf(GAppInfo* info)
{
    const char* id = g_app_info_get_id(info);
    return {id ? id : "", g_app_info_get_display_name(info)};
}

// Takes the list's applications that menus show and whose ids are new, sorted by name.
void take(GList* list, std::vector<DesktopApplication>& into, std::set<std::string>& seen)
{
    std::vector<DesktopApplication> found;
    for (GList* at = list; at; at = at->next) {
        auto* info = static_cast<GAppInfo*>(at->data);
        if (!g_app_info_should_show(info)) continue;
        auto application = applicationOf(info);
        // Applications without an id, and ids already taken from an earlier list, are skipped, so
        // a handler of the type is not listed again among all applications.
        if (!application.id.empty() && seen.insert(application.id).second) found.push_back(std::move(application));
    }
    // The list and the reference that each element holds are released here, after each id and name
    // has been copied.
    g_list_free_full(list, g_object_unref);
    // Each call sorts only its own list, so the type's handlers stay ahead of the rest.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    into.insert(into.end(), found.begin(), found.end());
}

}  // namespace

bool DesktopApplications::haveDefaultFor(const std::string& path)
{
    const std::string type = contentTypeOf(path);
    if (type.empty()) return false;
    const GOwned<GAppInfo> application(g_app_info_get_default_for_type(type.c_str(), FALSE));
    return application != nullptr;
}

std::vector<DesktopApplication> DesktopApplications::offeredFor(const std::string& path)
{
    std::vector<DesktopApplication> offered;
    std::set<std::string> seen;
    const std::string type = contentTypeOf(path);
    if (!type.empty()) take(g_app_info_get_all_for_type(type.c_str()), offered, seen);
    take(g_app_info_get_all(), offered, seen);
    return offered;
}

bool DesktopApplications::launch(const std::string& id, const std::string& path, std::string& failure)
{
    const GOwned<GDesktopAppInfo> application(g_desktop_app_info_new(id.c_str()));
    if (!application) {
        failure = "no application " + id;
        return false;
    }
    const GOwned<GFile> file(g_file_new_for_path(path.c_str()));
    // A one-element list built on the stack to hold the single file.
    GList files{file.get(), nullptr, nullptr};
    GError* error = nullptr;
    if (g_app_info_launch(G_APP_INFO(application.get()), &files, nullptr, &error)) return true;
    // The message is copied before the error is freed.
    failure = error->message;
    g_error_free(error);
    return false;
}

}  // namespace qdk::desktopapps
