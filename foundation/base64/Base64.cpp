#include "Base64.h"

#include "Base64Codec.h"
#include "BstrText.h"
#include "Guarded.h"
#include "NamedCharset.h"
#include "PosixFile.h"
#include "RegularFile.h"
#include "Utf8Codec.h"

#include <qdk_orv/com_ptr.h>

#include <algorithm>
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

// A text of the Base64 length of `byteCount` bytes; none when that would be longer than a text
// can be.
Bstr base64Room(std::size_t byteCount)
{
    const std::size_t length = orv::base64::encodedLength(byteCount);
    Bstr text;
    if (length == 0 || length > kTextLimit) return text;
    *text.put() = SysAllocStringLen(nullptr, static_cast<UINT>(length));
    if (!text.get()) throw std::bad_alloc();
    return text;
}

BSTR base64Text(std::string_view bytes)
{
    Bstr text = base64Room(bytes.size());
    if (text.get()) orv::base64::encode(bytes, text.get());
    return text.release();
}

// A file's Base64 text, read and encoded a piece of whole lines at a time straight into the
// caller's text, so that the file's bytes are never held whole.
BSTR base64TextOfFile(const std::string& path)
{
    constexpr std::size_t kPiece = orv::base64::kLineBytes * 16384;
    const apifuns::PosixFile file = orv::txtfile::openRegularFile(path);
    const auto size = static_cast<std::size_t>(file.status().st_size);
    Bstr text = base64Room(size);
    if (!text.get()) return nullptr;
    std::string piece(std::min(size, kPiece), '\0');
    char16_t* out = text.get();
    for (std::size_t done = 0; done < size;) {
        const std::size_t wanted = std::min(size - done, kPiece);
        if (orv::txtfile::readAt(file, piece.data(), wanted, static_cast<std::int64_t>(done)) != wanted)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                    "read " + path + ": the file shrank while it was read");
        orv::base64::encode({piece.data(), wanted}, out);
        out += orv::base64::encodedLength(wanted);
        done += wanted;
        if (done < size) {
            *out++ = u'\r';
            *out++ = u'\n';
        }
    }
    return text.release();
}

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
        *result = base64TextOfFile(frame::bytesOf(astrFile));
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
