/*
 * Turns a KeyTree into the export text and back. format writes the version line, then formatKey
 * walks the tree depth first, writing each key's header and then its values, with valueField
 * choosing the quoted, dword or hex form for each value. parse splits the text into lines, checks
 * the version line and takes the first header as the base. Each later header is mapped onto the
 * tree by the names it adds below the base, creating keys on the way, and LineReader with
 * parseValueLine reads each value line back into a StoredValue.
 */
#include "ExportFile.h"

#include "KeyPath.h"
#include "Utf8Codec.h"

#include <qdk_orv/qdk_orv.h>

#include <charconv>
#include <cstdio>

namespace qdk::registry {

namespace {

// Lower-case digits indexed by a nibble; the reader accepts either case, since from_chars does.
constexpr char kHexDigits[] = "0123456789abcdef";

// Wraps bytes in quotes, escaping backslash and quote with a backslash and control bytes as \xHH,
// so a tab becomes \x09; bytes from 0x80 up pass unchanged, so UTF-8 text stays readable.
std::string quoted(std::string_view bytes)
{
    std::string out = "\"";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            out += "\\x";
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 0xf];
        } else {
            out += c;
        }
    }
    return out + '"';
}

// Two lower-case digits per byte joined by commas, e.g. bytes 01 00 ff give "01,00,ff"; no bytes
// give an empty string, which hexBytesToEnd reads back as no bytes.
std::string hexBytes(std::string_view bytes)
{
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) out += ',';
        const auto byte = static_cast<unsigned char>(bytes[i]);
        out += kHexDigits[byte >> 4];
        out += kHexDigits[byte & 0xf];
    }
    return out;
}

// True when the only NUL is the last byte: "ab\0" qualifies, while "", "ab" and "a\0b\0" do not
// and are written as hex instead.
bool isOneText(std::string_view data) { return !data.empty() && data.find('\0') == data.size() - 1; }

std::string valueField(const StoredValue& value)
{
    const std::string_view data = value.data;
    // The quoted form drops the terminating NUL, which parseValueLine appends again on reading.
    if ((value.type == REG_SZ || value.type == REG_EXPAND_SZ) && isOneText(data))
        return (value.type == REG_EXPAND_SZ ? "expand:" : "") + quoted(data.substr(0, data.size() - 1));
    // The four bytes are stored least significant first and written most significant first, so
    // bytes 05 00 00 00 give dword:00000005; parseValueLine reverses this.
    if (value.type == REG_DWORD && data.size() == 4) {
        char digits[9];
        std::snprintf(digits, sizeof digits, "%02x%02x%02x%02x", static_cast<unsigned char>(data[3]),
                      static_cast<unsigned char>(data[2]), static_cast<unsigned char>(data[1]),
                      static_cast<unsigned char>(data[0]));
        return std::string("dword:") + digits;
    }
    if (value.type == REG_BINARY) return "hex:" + hexBytes(data);
    // Every other case, including a text or dword whose bytes do not fit its form, keeps the type
    // number in decimal so that the exact type and bytes come back on import.
    return "hex(" + std::to_string(value.type) + "):" + hexBytes(data);
}

// Each key starts with a blank line and its full header; a subkey's header extends its parent's by
// a backslash and its name, so the recursion writes every key's complete path.
void formatKey(std::string& out, const std::u16string& keyName, const KeyTree& key)
{
    out += "\n[" + orv::text::encodeText(keyName) + "]\n";
    for (const StoredValue& value : key.values) {
        // The default value, whose name is empty, is written @, which is why parseValueLine
        // refuses an empty quoted name.
        out += value.name.empty() ? std::string("@") : quoted(orv::text::encodeText(value.name));
        out += '=' + valueField(value) + '\n';
    }
    for (const KeyTree& subkey : key.subkeys) formatKey(out, keyName + u'\\' + subkey.name, subkey);
}

// A reader over one line that consumes what it recognises.
class LineReader {
public:
    explicit LineReader(std::string_view line) : rest_(line) {}

    bool atEnd() const { return rest_.empty(); }

    // Consumes the literal only when the rest starts with it; otherwise the position stays where
    // it was.
    bool take(std::string_view literal)
    {
        if (!rest_.starts_with(literal)) return false;
        rest_.remove_prefix(literal.size());
        return true;
    }

    // Reads back the escapes that quoted writes; fails on a raw control byte, an unknown escape or
    // a missing closing quote, and every caller then gives up on the line.
    std::optional<std::string> quotedText()
    {
        if (!take("\"")) return std::nullopt;
        std::string out;
        while (!rest_.empty()) {
            const char c = rest_.front();
            rest_.remove_prefix(1);
            if (c == '"') return out;
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (rest_.starts_with('\\') || rest_.starts_with('"')) {
                out += rest_.front();
                rest_.remove_prefix(1);
            } else if (take("x")) {
                const auto byte = hexNumber(2);
                if (!byte) return std::nullopt;
                out += static_cast<char>(*byte);
            } else {
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    // Exactly `digits` hexadecimal digits.
    std::optional<std::uint32_t> hexNumber(std::size_t digits)
    {
        // The end check insists that all the digits are used, so "0g" fails, and the size check
        // refuses a short "5".
        if (rest_.size() < digits) return std::nullopt;
        std::uint32_t value = 0;
        const auto [end, error] = std::from_chars(rest_.data(), rest_.data() + digits, value, 16);
        if (error != std::errc() || end != rest_.data() + digits) return std::nullopt;
        rest_.remove_prefix(digits);
        return value;
    }

    std::optional<std::uint32_t> decimalNumber()
    {
        std::uint32_t value = 0;
        // Fails when no digit comes first or the number does not fit 32 bits; otherwise consumes
        // every digit present, so in hex(7): it reads 7 and stops at ')'.
        const auto [end, error] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), value, 10);
        if (error != std::errc()) return std::nullopt;
        rest_.remove_prefix(static_cast<std::size_t>(end - rest_.data()));
        return value;
    }

    // Bytes written as two hexadecimal digits each, separated by commas, up to the line's end.
    std::optional<std::string> hexBytesToEnd()
    {
        std::string out;
        while (!rest_.empty()) {
            // A comma must come before each byte after the first, so "01,02" reads two bytes while
            // "0102", "01," and ",01" fail.
            if (!out.empty() && !take(",")) return std::nullopt;
            const auto byte = hexNumber(2);
            if (!byte) return std::nullopt;
            out += static_cast<char>(*byte);
        }
        return out;
    }

private:
    std::string_view rest_;
};

// Reads @ or a non-empty quoted name, then '=', then a form chosen by its prefix, with no prefix
// meaning a quoted REG_SZ; text forms get their NUL back, and nothing may follow the data, so
// "Name"="x" z is refused.
std::optional<StoredValue> parseValueLine(std::string_view line)
{
    LineReader reader(line);
    StoredValue value;
    if (!reader.take("@")) {
        const auto name = reader.quotedText();
        if (!name || name->empty()) return std::nullopt;
        value.name = orv::text::decodeBytes(*name);
        if (!isValidValueName(value.name)) return std::nullopt;
    }
    if (!reader.take("=")) return std::nullopt;
    std::optional<std::string> data;
    if (reader.take("expand:")) {
        value.type = REG_EXPAND_SZ;
        data = reader.quotedText();
        if (data) *data += '\0';
    } else if (reader.take("dword:")) {
        value.type = REG_DWORD;
        // Bytes are rebuilt least significant first: dword:00000005 gives 05 00 00 00.
        if (const auto number = reader.hexNumber(8))
            data = std::string{static_cast<char>(*number & 0xff), static_cast<char>((*number >> 8) & 0xff),
                               static_cast<char>((*number >> 16) & 0xff), static_cast<char>(*number >> 24)};
    } else if (reader.take("hex:")) {
        value.type = REG_BINARY;
        data = reader.hexBytesToEnd();
    } else if (reader.take("hex(")) {
        const auto type = reader.decimalNumber();
        if (!type || !reader.take("):")) return std::nullopt;
        value.type = *type;
        data = reader.hexBytesToEnd();
    } else {
        value.type = REG_SZ;
        data = reader.quotedText();
        if (data) *data += '\0';
    }
    if (!data || !reader.atEnd()) return std::nullopt;
    value.data = std::move(*data);
    return value;
}

// The key of a header "[ROOT\A\B]"; nothing when it is not one.
std::optional<KeyPath> parseHeader(std::string_view line)
{
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
    const std::u16string path = orv::text::decodeBytes(line.substr(1, line.size() - 2));
    // With no backslash the whole text is the root name, so "[HKEY_USERS]" names the root itself;
    // the root is matched without letter case.
    const std::size_t slash = path.find(u'\\');
    const auto root = rootOfName(std::u16string_view(path).substr(0, slash));
    if (!root) return std::nullopt;
    if (slash == std::u16string::npos) return KeyPath{*root, {}};
    const std::u16string_view below = std::u16string_view(path).substr(slash + 1);
    // splitKeyPath would accept one trailing backslash, but a header must not have one, and
    // "[HKEY_USERS\]" is refused as well.
    if (below.empty() || below.ends_with(u'\\')) return std::nullopt;
    auto names = splitKeyPath(below);
    if (!names) return std::nullopt;
    return KeyPath{*root, std::move(*names)};
}

// Finds a subkey by name without letter case and adds an empty one when it is absent; parse
// rebuilds its pointer from the root at every header, so a pointer made stale by a later push_back
// is never used.
KeyTree& childNamed(KeyTree& parent, const std::u16string& name)
{
    for (KeyTree& child : parent.subkeys)
        if (sameName(child.name, name)) return child;
    parent.subkeys.push_back(KeyTree{name, {}, {}});
    return parent.subkeys.back();
}

}  // namespace

// The tree's own name is not written; keyName supplies the first header instead.
std::string ExportFile::format(std::u16string_view keyName, const KeyTree& tree)
{
    std::string out(kVersionLine);
    out += '\n';
    formatKey(out, std::u16string(keyName), tree);
    return out;
}

std::optional<KeyTree> ExportFile::parse(std::string_view text)
{
    KeyTree tree;
    std::optional<KeyPath> base;
    KeyTree* current = nullptr;
    bool first = true;
    // Each pass cuts one line off the text; the last line needs no LF.
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);

        // The version line must be the very first line, with no blank line before it.
        if (first) {
            if (line != kVersionLine) return std::nullopt;
            first = false;
        } else if (line.empty()) {
            continue;
        } else if (line.front() == '[') {
            const auto key = parseHeader(line);
            if (!key) return std::nullopt;
            // The first header only sets the base: its values go to the tree's root, whose name
            // stays empty.
            if (!base) {
                base = key;
                current = &tree;
                continue;
            }
            const std::vector<std::u16string>& names = key->names;
            // A later header must lie strictly below the base: with base HKEY_CURRENT_USER\A,
            // [HKEY_CURRENT_USER\a\B] is accepted (case ignored), but the base again or a sibling
            // is refused.
            if (key->root != base->root || names.size() <= base->names.size()) return std::nullopt;
            for (std::size_t i = 0; i < base->names.size(); ++i)
                if (!sameName(names[i], base->names[i])) return std::nullopt;
            current = &tree;
            // Walks from the root through the names below the base and creates missing keys, so a
            // subkey's header may come before its parent's.
            for (std::size_t i = base->names.size(); i < names.size(); ++i) current = &childNamed(*current, names[i]);
        } else {
            auto value = parseValueLine(line);
            // A value line before any header has no key to go to and fails the parse.
            if (!value || !current) return std::nullopt;
            // A repeated value name keeps only the later value, and that value moves to the end of
            // the list.
            std::erase_if(current->values, [&](const StoredValue& v) { return sameName(v.name, value->name); });
            current->values.push_back(std::move(*value));
        }
    }
    // A text with only the version line and blank lines holds no key and is refused.
    if (!base) return std::nullopt;
    return tree;
}

}  // namespace qdk::registry
