/*
 * Holds the search text and the Object and Action choices lowered once, so that a match lowers
 * only the record's fields, into scratch.
 */
#include "RecordFilter.h"

#include "LoweredText.h"

namespace orv::journal {

namespace {

std::string lowered(std::string_view text)
{
    std::string out;
    appendLowered(text, out);
    return out;
}

}  // namespace

RecordFilter::RecordFilter(std::string_view text, std::string_view object, std::string_view action)
    : text_(lowered(text)), object_(lowered(object)), action_(lowered(action))
{
}

bool RecordFilter::narrows(const RecordFilter& wider) const
{
    const auto sameOrChosen = [](const std::string& mine, const std::string& theirs) {
        return theirs.empty() || mine == theirs;
    };
    // When the wider text is part of mine, any field holding mine also holds it: "report" narrows
    // "rep", and an empty wider text is found in any text.
    return text_.find(wider.text_) != std::string::npos && sameOrChosen(object_, wider.object_) &&
           sameOrChosen(action_, wider.action_);
}

bool RecordFilter::matches(std::string_view object, std::string_view action, std::string_view path,
                           std::string_view originalName, std::string_view newName, std::string& scratch) const
{
    // Choices are checked before the text search, so a record with the wrong Object or Action
    // skips lowering the three text fields.
    if (!isChoice(object_, object, scratch) || !isChoice(action_, action, scratch)) return false;
    return text_.empty() || contains(path, scratch) || contains(originalName, scratch) || contains(newName, scratch);
}

bool RecordFilter::isChoice(const std::string& choice, std::string_view field, std::string& scratch) const
{
    if (choice.empty()) return true;
    scratch.clear();
    appendLowered(field, scratch);
    // A choice must match the whole field, not just part of it.
    return scratch == choice;
}

bool RecordFilter::contains(std::string_view field, std::string& scratch) const
{
    scratch.clear();
    appendLowered(field, scratch);
    return scratch.find(text_) != std::string::npos;
}

}  // namespace orv::journal
