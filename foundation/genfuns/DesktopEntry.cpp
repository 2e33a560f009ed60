#include "DesktopEntry.h"

#include "PercentEncoding.h"

#include <map>

namespace qdk::genfuns {

namespace {

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string unescaped(std::string_view value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        default: out += '\\', out += value[i]; break;  // left for the Exec quoting rules
        }
    }
    return out;
}

// The keys of the [Desktop Entry] group, each with its first value, escapes read.
std::map<std::string, std::string, std::less<>> mainGroup(std::string_view contents)
{
    std::map<std::string, std::string, std::less<>> keys;
    bool inGroup = false;
    while (!contents.empty()) {
        const auto end = contents.find('\n');
        std::string_view line = contents.substr(0, end);
        contents = end == std::string_view::npos ? std::string_view() : contents.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = trimmed(line);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            inGroup = line == "[Desktop Entry]";
            continue;
        }
        const auto equals = line.find('=');
        if (!inGroup || equals == std::string_view::npos) continue;
        keys.insert({std::string(trimmed(line.substr(0, equals))), unescaped(trimmed(line.substr(equals + 1)))});
    }
    return keys;
}

// The first argument of an Exec command line: up to a space, or a double-quoted text in which a
// backslash keeps the next character.
std::string firstArgument(std::string_view command)
{
    command = trimmed(command);
    std::string argument;
    if (command.empty() || command.front() != '"') return std::string(command.substr(0, command.find(' ')));
    for (std::size_t i = 1; i < command.size() && command[i] != '"'; ++i) {
        if (command[i] == '\\' && i + 1 < command.size()) ++i;
        argument += command[i];
    }
    return argument;
}

std::optional<std::string> localPath(std::string_view url)
{
    if (url.starts_with('/')) return std::string(url);
    constexpr std::string_view scheme = "file://";
    if (url.size() < scheme.size() || !std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
            return a == (b >= 'A' && b <= 'Z' ? b + 32 : b);
        }))
        return std::nullopt;
    url.remove_prefix(scheme.size());
    if (url.starts_with("localhost/")) url.remove_prefix(9);
    if (!url.starts_with('/')) return std::nullopt;  // a file on another host
    return apifuns::percentDecoded(url.substr(0, url.find_first_of("?#")));
}

}  // namespace

std::optional<DesktopEntryTarget> desktopEntryTarget(std::string_view contents)
{
    const auto keys = mainGroup(contents);
    const auto valueOf = [&](std::string_view key) {
        const auto found = keys.find(key);
        return found == keys.end() ? std::string() : found->second;
    };
    const std::string type = valueOf("Type");
    if (type == "Link") {
        auto path = localPath(valueOf("URL"));
        if (!path || path->empty()) return std::nullopt;
        return DesktopEntryTarget{DesktopEntryTarget::File, std::move(*path)};
    }
    if (type == "Application") {
        std::string program = valueOf("TryExec");
        if (program.empty()) program = firstArgument(valueOf("Exec"));
        if (program.empty()) return std::nullopt;
        return DesktopEntryTarget{DesktopEntryTarget::Program, std::move(program)};
    }
    return std::nullopt;
}

}  // namespace qdk::genfuns
