/*
 * Tests how shortcuts are resolved. desktopEntryTarget reads desktop entry text into a file or a
 * program, and shortcutTargetExists follows a symbolic link or a .desktop file and checks that the
 * target is really there. Only keys in the [Desktop Entry] group count, and file URLs must point
 * at this machine. Program names are looked up along a PATH that the test sets to include its
 * scratch bin folder.
 */
#include "DesktopEntry.h"
#include "ProcessEnvironment.h"
#include "ScratchDir.h"
#include "ShortcutTarget.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace qdk::genfuns;
using orv::test::ScratchDir;
namespace fs = std::filesystem;

TEST(DesktopEntry, NamesTheTargetOfLinksAndApplications)
{
    using T = DesktopEntryTarget;
    // TryExec wins over Exec. A bare Exec yields its first word, so "env LANG=C tool %f" names
    // env. Backslash escapes and %20 are decoded.
    const struct {
        const char* name;
        const char* contents;
        std::optional<T> target;
    } rows[] = {
        {"file URL, decoded", "[Desktop Entry]\nType=Link\nURL=file:///srv/my%20files\n", T{T::File, "/srv/my files"}},
        {"local host", "[Desktop Entry]\nType=Link\nURL=FILE://localhost/etc\n", T{T::File, "/etc"}},
        {"plain path with escapes", "[Desktop Entry]\r\nType = Link\r\nURL = /srv/a\\sb\r\n", T{T::File, "/srv/a b"}},
        {"another host", "[Desktop Entry]\nType=Link\nURL=file://server/share\n", std::nullopt},
        {"web address", "[Desktop Entry]\nType=Link\nURL=https://example.org/\n", std::nullopt},
        {"TryExec first", "[Desktop Entry]\nType=Application\nExec=other --x\nTryExec=/usr/bin/editor\n", T{T::Program, "/usr/bin/editor"}},
        {"quoted program", "[Desktop Entry]\nType=Application\nExec=\"/opt/my app/r\\\\\\\\un\" %U\n", T{T::Program, "/opt/my app/r\\un"}},
        {"bare program", "# comment\n[Desktop Entry]\nExec=env LANG=C tool %f\nType=Application\n", T{T::Program, "env"}},
        {"keys of other groups", "[Desktop Entry]\nType=Application\n[Desktop Action new]\nExec=/bin/sh\n", std::nullopt},
        {"other type", "[Desktop Entry]\nType=Directory\nURL=/etc\n", std::nullopt},
        {"no group", "Type=Link\nURL=/etc\n", std::nullopt},
    };
    for (const auto& row : rows) EXPECT_EQ(desktopEntryTarget(row.contents), row.target) << row.name;
}

TEST(ShortcutTarget, FollowsLinksAndDesktopEntriesToWhatMustExist)
{
    ScratchDir scratch;
    const fs::path target = scratch.write("target.txt", "x");
    const fs::path tool = scratch.write("bin/tool", "#!/bin/sh\n");
    // Only tool gets the owner's execute bit, so plain does not count as a program.
    fs::permissions(tool, fs::perms::owner_all);
    scratch.write("bin/plain", "not executable");
    fs::create_symlink(target, scratch / "good");
    fs::create_symlink(scratch / "missing", scratch / "dangling");
    const auto entry = [&](const std::string& name, const std::string& keys) {
        return scratch.write(name, "[Desktop Entry]\nName=Shortcut\n" + keys);
    };
    // plain.desktop fails because its TryExec file cannot be executed, even though Exec names
    // tool; entry.txt fails on its name alone.
    const struct {
        fs::path shortcut;
        bool works;
    } rows[] = {
        {scratch / "good", true},
        {scratch / "dangling", false},
        {scratch / "nothing", false},
        {target, false},  // a plain file is no shortcut
        {entry("folder.desktop", "Type=Link\nURL=file://" + (scratch / "bin").string() + "\n"), true},
        {entry("file.desktop", "Type=Link\nURL=" + target.string() + "\n"), true},
        {entry("gone.desktop", "Type=Link\nURL=file://" + (scratch / "gone").string() + "\n"), false},
        {entry("app.desktop", "Type=Application\nExec=tool --now\n"), true},  // found in PATH
        {entry("absent.desktop", "Type=Application\nExec=no-such-tool\n"), false},
        {entry("plain.desktop", "Type=Application\nTryExec=" + (scratch / "bin/plain").string() + "\nExec=tool\n"), false},
        {entry("entry.txt", "Type=Link\nURL=" + target.string() + "\n"), false},  // not named as an entry
    };
    const char* path = std::getenv("PATH");
    const std::string saved = path ? path : "";
    // The nonexistent first entry makes the lookup pass a missing folder before it reaches scratch
    // bin.
    setenv("PATH", ("/nonexistent:" + (scratch / "bin").string()).c_str(), 1);
    // Made after PATH is changed and before it is restored at the end.
    const qdk::apifuns::ProcessEnvironment environment;
    for (const auto& row : rows) EXPECT_EQ(shortcutTargetExists(row.shortcut.string(), environment), row.works) << row.shortcut;
    setenv("PATH", saved.c_str(), 1);
}

}  // namespace
