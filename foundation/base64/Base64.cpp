#include "Base64.h"

#include "Base64Codec.h"
#include "BstrText.h"
#include "Guarded.h"
#include "NamedCharset.h"
#include "PosixFile.h"
#include "Utf8Codec.h"

#include <cerrno>
#include <new>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace qdk::base64 {

namespace {

constexpr HRESULT kFileExists = static_cast<HRESULT>(0x800403E8u);  // the component error base + 1000
constexpr const char16_t* kDecodeToFileSource = u"Base64.DecodeToFile";
// The most characters a text can hold: its byte length is a 32-bit number.
constexpr std::size_t kTextLimit = (0xFFFFFFFFu - 8) / sizeof(OLECHAR);

const frame::DispatchTable& dispatchTable()
{
    using namespace frame;
    static const DispatchTable table({
        method<&_Base64::Encode>(u"Encode", {text(u"Source"), optional(text(u"CharSet"), DefaultValue::string(u"utf-8"))}, VT_BSTR),
        method<&_Base64::EncodeFile>(u"EncodeFile", {text(u"astrFile")}, VT_BSTR),
        method<&_Base64::Decode>(u"Decode", {textRef(u"sInput"), optional(text(u"CharSet"), DefaultValue::string(u"utf-8"))}, VT_BSTR),
        method<&_Base64::DecodeToFile>(u"DecodeToFile", {textRef(u"sInput"), textRef(u"sFileName")}),
    });
    return table;
}

orv::text::NamedCharset charsetOf(BSTR name) { return orv::text::NamedCharset(frame::bytesOf(name)); }

// The Base64 text of `bytes`, written straight into the caller's text; nothing when it would be
// longer than a text can be.
BSTR base64Text(std::string_view bytes)
{
    const std::size_t length = orv::base64::encodedLength(bytes.size());
    if (length == 0 || length > kTextLimit) return nullptr;
    BSTR text = SysAllocStringLen(nullptr, static_cast<UINT>(length));
    if (!text) throw std::bad_alloc();
    orv::base64::encode(bytes, text);
    return text;
}

// The largest file whose Base64 text fits into a text.
constexpr std::size_t kEncodableFileLimit = kTextLimit / 78 * 57;

HRESULT failDecodeToFile(HRESULT number, const std::u16string& description)
{
    QdkSetErrorInfo(number, kDecodeToFileSource, description.c_str());
    return number;
}

}  // namespace

Base64::Base64() : DispatchObject(IID__Base64, dispatchTable()) {}

HRESULT Base64::Encode(BSTR Source, BSTR CharSet, BSTR* result)
{
    if (!result) return E_POINTER;
    *result = nullptr;
    return frame::guarded([&] {
        if (SysStringLen(Source) > 0) *result = base64Text(charsetOf(CharSet).encode(frame::viewOf(Source)));
        return S_OK;
    });
}

HRESULT Base64::EncodeFile(BSTR astrFile, BSTR* result)
{
    if (!result) return E_POINTER;
    *result = nullptr;
    return frame::guarded([&] {
        // O_NONBLOCK: opening a FIFO must not wait for a writer; readAll refuses anything but a file.
        const apifuns::PosixFile file(frame::bytesOf(astrFile), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        *result = base64Text(file.readAll(kEncodableFileLimit));
        return S_OK;
    });
}

HRESULT Base64::Decode(BSTR* sInput, BSTR CharSet, BSTR* result)
{
    if (!result) return E_POINTER;
    *result = nullptr;
    if (!sInput) return E_POINTER;
    return frame::guarded([&] {
        if (SysStringLen(*sInput) > 0)
            *result = frame::makeBstr(charsetOf(CharSet).decode(orv::base64::decode(frame::viewOf(*sInput))));
        return S_OK;
    });
}

HRESULT Base64::DecodeToFile(BSTR* sInput, BSTR* sFileName)
{
    if (!sInput || !sFileName) return E_POINTER;
    std::string path;
    try {
        path = frame::bytesOf(*sFileName);
        const std::string bytes = orv::base64::decode(frame::viewOf(*sInput));
        // O_EXCL: a file that appears after any test of its existence is still never overwritten,
        // and a symbolic link is never followed.
        apifuns::PosixFile file(path, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY, 0666);
        try {
            file.writeAll(bytes);
            file.close();
        } catch (...) {
            // The file is ours, made above: half of it is worth nothing to the caller.
            ::unlink(path.c_str());
            throw;
        }
        return S_OK;
    } catch (const std::system_error& error) {
        if (error.code() == std::errc::file_exists) return failDecodeToFile(kFileExists, u"File already exists.");
        return failDecodeToFile(E_FAIL, orv::text::decodeBytes(error.what()));
    } catch (const std::bad_alloc&) {
        return failDecodeToFile(E_OUTOFMEMORY, u"Out of memory.");
    } catch (const std::exception& error) {
        return failDecodeToFile(E_FAIL, orv::text::decodeBytes(error.what()));
    }
}

}  // namespace qdk::base64
