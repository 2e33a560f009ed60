#pragma once

#include <qdk_orv/automation.h>

#include <string>
#include <string_view>

namespace orv::test {

// A null text is the empty one.
inline std::u16string textOf(BSTR text) { return text ? std::u16string(text, SysStringLen(text)) : std::u16string(); }

// A text that a test owns, freed with it.
struct OwnedText {
    BSTR value;
    explicit OwnedText(std::u16string_view text) : value(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
    OwnedText(const OwnedText&) = delete;
    OwnedText& operator=(const OwnedText&) = delete;
    ~OwnedText() { SysFreeString(value); }
};

struct TakenErrorInfo {
    HRESULT number = 0;
    std::u16string source;
    std::u16string description;
    bool operator==(const TakenErrorInfo&) const = default;
};

// The error information that the last failing call left on this thread, which is then gone;
// number 0 when there was none.
inline TakenErrorInfo takeErrorInfo()
{
    TakenErrorInfo info;
    BSTR source = nullptr;
    BSTR description = nullptr;
    if (QdkGetErrorInfo(&info.number, &source, &description) != S_OK) return {};
    info.source = textOf(source);
    info.description = textOf(description);
    SysFreeString(source);
    SysFreeString(description);
    return info;
}

}  // namespace orv::test
