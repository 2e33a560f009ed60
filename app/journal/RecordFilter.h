#pragma once

#include <string>
#include <string_view>

namespace orv::journal {

// What a record list or a query is narrowed to: records whose Path, Original Name or New Name
// contain a text, and whose Object and Action are the ones chosen; all of it ignoring letter case
// (simple Unicode lower-casing). An empty text or choice lets every record through.
class RecordFilter {
public:
    RecordFilter() = default;
    RecordFilter(std::string_view text, std::string_view object, std::string_view action);

    // Whether anything is filtered out at all.
    bool active() const { return !text_.empty() || !object_.empty() || !action_.empty(); }
    // The text looked for, lowered.
    const std::string& text() const { return text_; }
    // Whether every record this lets through is also let through by `wider`: narrowing a filter
    // then needs to look only at what `wider` let through.
    bool narrows(const RecordFilter& wider) const;

    // Fields unescaped, as UTF-8 bytes. `scratch` is working space, one per thread.
    bool matches(std::string_view object, std::string_view action, std::string_view path,
                 std::string_view originalName, std::string_view newName, std::string& scratch) const;

    friend bool operator==(const RecordFilter&, const RecordFilter&) = default;

private:
    bool isChoice(const std::string& choice, std::string_view field, std::string& scratch) const;
    bool contains(std::string_view field, std::string& scratch) const;

    std::string text_;  // all three lowered
    std::string object_;
    std::string action_;
};

}  // namespace orv::journal
