/*
 * Implements the _TxtFile automation object by passing each call on to the orv::txtfile routines.
 * Every method runs its work inside frame::guarded, whose HRESULT it returns. Methods with a
 * result refuse a null out pointer with E_POINTER and set the result to a neutral value (null, 0
 * or VARIANT_FALSE) before that work runs. BSTR arguments reach the routines through
 * frame::bytesOf or frame::viewOf. Methods, parameters and defaults are published through the
 * dispatch table given to DispatchObject in the constructor.
 */
#include "TxtFile.h"

#include "BstrText.h"
#include "CharsetFile.h"
#include "EncodingDetection.h"
#include "Guarded.h"
#include "LineEditing.h"
#include "LineSearch.h"

#include <qdk_orv/com_ptr.h>

#include <algorithm>
#include <limits>
#include <new>

namespace qdk::txtfile {

namespace {

// Built once, on the first call, and shared by every TxtFile. Each entry names a method, lists its
// parameters in order with defaults for the optional ones, and gives the variant type of its
// result where it has one. For example, DeleteLine called with only FileName and Content gets
// Separator "" and FieldNo 0.
const frame::DispatchTable& dispatchTable()
{
    using namespace frame;
    static const DispatchTable table({
        method<&_TxtFile::AppendLine>(u"AppendLine", {text(u"FileName"), textRef(u"Content")}),
        method<&_TxtFile::ReadLastLine>(u"ReadLastLine", {text(u"FileName")}, VT_BSTR),
        method<&_TxtFile::GetLineQty>(u"GetLineQty", {text(u"FileName")}, VT_I4),
        method<&_TxtFile::DeleteLine>(u"DeleteLine", {text(u"FileName"), text(u"Content"), optional(text(u"Separator"), DefaultValue::string(u"")), optional(i2(u"FieldNo"), DefaultValue::number(0))}),
        method<&_TxtFile::ModifyLine>(u"ModifyLine", {text(u"FileName"), text(u"OldString"), text(u"NewString"), optional(text(u"Separator"), DefaultValue::string(u"")), optional(i2(u"FieldNo"), DefaultValue::number(0))}),
        method<&_TxtFile::FindLine>(u"FindLine", {text(u"FileName"), text(u"Line")}, VT_BOOL),
        method<&_TxtFile::GetLineNoByFind>(u"GetLineNoByFind", {text(u"FileName"), text(u"FindString"), optional(boolean(u"MatchCase"), DefaultValue::boolean(true))}, VT_I4),
        method<&_TxtFile::GetLineStrByFind>(u"GetLineStrByFind", {text(u"FileName"), text(u"FindString"), optional(boolean(u"MatchCase"), DefaultValue::boolean(true))}, VT_BSTR),
        method<&_TxtFile::WriteByCharset>(u"WriteByCharset", {text(u"FileName"), text(u"Content"), optional(text(u"CharSet"), DefaultValue::string(u"utf-8"))}),
        method<&_TxtFile::ReadByCharset>(u"ReadByCharset", {text(u"FileName"), optional(text(u"CharSet"), DefaultValue::string(u"utf-8"))}, VT_BSTR),
        method<&_TxtFile::AutoRead>(u"AutoRead", {text(u"FileName")}, VT_BSTR),
        method<&_TxtFile::GetEncoding>(u"GetEncoding", {text(u"FileName")}, VT_BSTR),
    });
    return table;
}

// Any nonzero VARIANT_BOOL, VARIANT_TRUE (-1) included, selects a case-sensitive match; only
// VARIANT_FALSE (0) ignores case.
orv::txtfile::LineMatch searchMode(VARIANT_BOOL matchCase)
{
    return matchCase ? orv::txtfile::LineMatch::Contains : orv::txtfile::LineMatch::ContainsIgnoringCase;
}

// Room in `text` for what a read fills, of `length` units; a text cannot be longer than a 32-bit
// byte length allows. The caller hands the text out only once the whole read has succeeded.
orv::txtfile::TextBuffer bufferIn(Bstr& text)
{
    // The limit keeps length times sizeof(OLECHAR) within UINT. With 2-byte units, 0x7FFFFFFF
    // units pass, and 0x80000000 throws std::bad_alloc before anything is allocated.
    return [&text](std::size_t length) {
        if (length > std::numeric_limits<UINT>::max() / sizeof(OLECHAR)) throw std::bad_alloc();
        *text.put() = SysAllocStringLen(nullptr, static_cast<UINT>(length));
        // SysAllocStringLen gives null when memory runs out; throwing stops the read before it
        // writes anywhere.
        if (!text.get()) throw std::bad_alloc();
        return text.get();
    };
}

// Beyond the 32-bit range a number cannot be told; the largest one stands for it.
std::int32_t clamped(std::int64_t number)
{
    // Only the upper end is limited: a count of 5,000,000,000 comes out as 2,147,483,647.
    return static_cast<std::int32_t>(std::min<std::int64_t>(number, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

TxtFile::TxtFile() : DispatchObject(IID__TxtFile, dispatchTable()) {}

HRESULT TxtFile::AppendLine(BSTR FileName, BSTR* Content)
{
    // Content is passed by pointer (textRef in the table), so a null one is refused before any
    // file work starts.
    if (!Content) return E_POINTER;
    return frame::guarded([&] {
        orv::txtfile::appendLine(frame::bytesOf(FileName), frame::viewOf(*Content));
        return S_OK;
    });
}

HRESULT TxtFile::ReadLastLine(BSTR FileName, BSTR* result)
{
    // Set before the work, so a failure inside guarded leaves the caller a null string.
    if (!result) return E_POINTER;
    *result = nullptr;
    return frame::guarded([&] {
        *result = frame::makeBstr(orv::txtfile::lastLine(frame::bytesOf(FileName)));
        return S_OK;
    });
}

HRESULT TxtFile::GetLineQty(BSTR FileName, std::int32_t* result)
{
    if (!result) return E_POINTER;
    *result = 0;
    return frame::guarded([&] {
        *result = clamped(orv::txtfile::pieceCount(frame::bytesOf(FileName)));
        return S_OK;
    });
}

HRESULT TxtFile::DeleteLine(BSTR FileName, BSTR Content, BSTR Separator, std::int16_t FieldNo)
{
    return frame::guarded([&] {
        // The search key is built from Content, Separator and FieldNo; ModifyLine builds the same
        // key from OldString and passes NewString apart.
        orv::txtfile::deleteLines(frame::bytesOf(FileName), {frame::viewOf(Content), frame::viewOf(Separator), FieldNo});
        return S_OK;
    });
}

HRESULT TxtFile::ModifyLine(BSTR FileName, BSTR OldString, BSTR NewString, BSTR Separator, std::int16_t FieldNo)
{
    return frame::guarded([&] {
        orv::txtfile::modifyLines(frame::bytesOf(FileName), {frame::viewOf(OldString), frame::viewOf(Separator), FieldNo},
                                  frame::viewOf(NewString));
        return S_OK;
    });
}

HRESULT TxtFile::FindLine(BSTR FileName, BSTR Line, VARIANT_BOOL* result)
{
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    return frame::guarded([&] {
        // Only a line equal to Line counts; without one the result stays VARIANT_FALSE.
        if (orv::txtfile::findFirstLine(frame::bytesOf(FileName), frame::viewOf(Line), orv::txtfile::LineMatch::Equals))
            *result = VARIANT_TRUE;
        return S_OK;
    });
}

HRESULT TxtFile::GetLineNoByFind(BSTR FileName, BSTR FindString, VARIANT_BOOL MatchCase, std::int32_t* result)
{
    if (!result) return E_POINTER;
    *result = 0;
    return frame::guarded([&] {
        // When no line matches, the result keeps its 0.
        if (const auto found = orv::txtfile::findFirstLine(frame::bytesOf(FileName), frame::viewOf(FindString), searchMode(MatchCase)))
            *result = clamped(found->number);
        return S_OK;
    });
}

HRESULT TxtFile::GetLineStrByFind(BSTR FileName, BSTR FindString, VARIANT_BOOL MatchCase, BSTR* result)
{
    if (!result) return E_POINTER;
    *result = nullptr;
    return frame::guarded([&] {
        // When no line matches, the result stays null.
        if (const auto found = orv::txtfile::findFirstLine(frame::bytesOf(FileName), frame::viewOf(FindString), searchMode(MatchCase)))
            *result = frame::makeBstr(found->text);
        return S_OK;
    });
}

HRESULT TxtFile::WriteByCharset(BSTR FileName, BSTR Content, BSTR CharSet)
{
    return frame::guarded([&] {
        // CharSet defaults to "utf-8" through the dispatch table.
        orv::txtfile::writeWithCharset(frame::bytesOf(FileName), frame::viewOf(Content),
                                       orv::text::NamedCharset(frame::bytesOf(CharSet)));
        return S_OK;
    });
}

HRESULT TxtFile::ReadByCharset(BSTR FileName, BSTR CharSet, BSTR* result)
{
    if (!result) return E_POINTER;
    *result = nullptr;
    return frame::guarded([&] {
        // The text fills a local Bstr and reaches *result only once readWithCharset has returned,
        // so a read that throws midway leaves *result null.
        Bstr text;
        orv::txtfile::readWithCharset(frame::bytesOf(FileName), orv::text::NamedCharset(frame::bytesOf(CharSet)),
                                      bufferIn(text));
        *result = text.release();
        return S_OK;
    });
}

HRESULT TxtFile::AutoRead(BSTR FileName, BSTR* result)
{
    if (!result) return E_POINTER;
    *result = nullptr;
    return frame::guarded([&] {
        Bstr text;
        // The same hand-over as in ReadByCharset: *result is set only after the read has
        // succeeded.
        orv::txtfile::readAutomatically(frame::bytesOf(FileName), bufferIn(text));
        *result = text.release();
        return S_OK;
    });
}

HRESULT TxtFile::GetEncoding(BSTR FileName, BSTR* result)
{
    if (!result) return E_POINTER;
    *result = nullptr;
    return frame::guarded([&] {
        // A file that cannot be read is single-byte text as well.
        *result = frame::makeBstr(orv::txtfile::nameOf(orv::txtfile::TextEncoding::Ansi));
        // When detection succeeds, its name takes the place of the Ansi one.
        frame::assign(result, orv::txtfile::nameOf(orv::txtfile::detectFileEncoding(frame::bytesOf(FileName))));
        return S_OK;
    });
}

}  // namespace qdk::txtfile
