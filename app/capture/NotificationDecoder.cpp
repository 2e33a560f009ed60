/*
 * Turns a shell notification into an activity record. The event code's name gives the object and
 * action words, and the two items give the path and the names. A notification is dropped when it
 * lacks object or action words, or when its new and original names are equal. It is also dropped
 * when it has no path and its object is File or Folder. That last test goes through
 * genFuns_->InVar against a fixed two-text list built once, and each successful answer is cached
 * per object word.
 */
#include "NotificationDecoder.h"

#include "ShellEventTable.h"
#include "Utf8Codec.h"

namespace orv::capture {

namespace {

// The folder of a path: everything up to and including its last '/'; empty without one.
std::string folderOf(const std::string& path)
{
    // "/docs/a.txt" gives "/docs/".
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

SAFEARRAY* makeTextList(std::initializer_list<std::u16string_view> texts)
{
    // SafeArrayPutElement stores a copy of the VARIANT, so clearing the local one afterwards frees
    // only the local BSTR.
    SAFEARRAY* list = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(texts.size()));
    if (!list) return nullptr;
    LONG at = 0;
    for (const auto text : texts) {
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_BSTR;
        value.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        SafeArrayPutElement(list, &at, &value);
        VariantClear(&value);
        ++at;
    }
    return list;
}

}  // namespace

NotificationDecoder::NotificationDecoder(_GenFuns* genFuns)
    : genFuns_(genFuns), fileAndFolder_(makeTextList({u"File", u"Folder"}))
{
}

NotificationDecoder::~NotificationDecoder()
{
    if (fileAndFolder_) SafeArrayDestroy(fileAndFolder_);
}

std::optional<ActivityRecord> NotificationDecoder::decode(const Notification& notification) const
{
    const auto words = objectAndActionOf(shellEventName(notification.eventCode));
    ActivityRecord record;
    record.object = words.object;
    record.action = words.action;

    // For image-update and free-space events the names and the path stay empty.
    const bool itemsMeanSomething =
        notification.eventCode != kUpdateImageEvent && notification.eventCode != kFreeSpaceEvent;
    if (itemsMeanSomething) {
        if (notification.first) {
            std::string name = notification.first->displayName();
            if (!name.empty()) {
                record.originalName = std::move(name);
                record.path = folderOf(notification.first->fileSystemPath());
            }
        }
        if (notification.second) record.newName = notification.second->displayName();
    }

    if (record.object.empty() || record.action.empty()) return std::nullopt;
    // A notification without items has both names empty, so it is dropped here.
    if (record.newName == record.originalName) return std::nullopt;
    if (record.path.empty() && isFileOrFolder(words.object)) return std::nullopt;
    return record;
}

bool NotificationDecoder::isFileOrFolder(std::string_view object) const
{
    // Without genFuns_, or when the list could not be made, every object counts as neither, so
    // records without a path are kept.
    if (!genFuns_ || !fileAndFolder_) return false;
    // A linear scan over the answers so far, which stay few because there are few object words.
    for (const auto& [word, member] : answers_)
        if (word == object) return member;
    const std::u16string text = text::decodeBytes(object);
    VARIANT target;
    VariantInit(&target);
    target.vt = VT_BSTR;
    target.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    SAFEARRAY* list = fileAndFolder_;
    VARIANT_BOOL member = VARIANT_FALSE;
    const HRESULT hr = genFuns_->InVar(target, &list, &member);
    VariantClear(&target);
    // A failed call is asked again next time rather than taken for an answer.
    if (FAILED(hr)) return false;
    answers_.emplace_back(object, member == VARIANT_TRUE);
    return member == VARIANT_TRUE;
}

}  // namespace orv::capture
