#include "CodePageCatalogue.h"

#include <qdk_orv/string_resources.h>

#include <array>

#include <iconv.h>

namespace qdk::genfuns {

namespace {

constexpr CodePage kCodePages[] = {
    {37, "IBM037", "IBM EBCDIC (US-Canada)"},
    {437, "IBM437", "OEM United States"},
    {500, "IBM500", "IBM EBCDIC (International)"},
    {850, "ibm850", "Western European (DOS)"},
    {852, "ibm852", "Central European (DOS)"},
    {855, "IBM855", "OEM Cyrillic"},
    {857, "ibm857", "Turkish (DOS)"},
    {860, "IBM860", "Portuguese (DOS)"},
    {861, "ibm861", "Icelandic (DOS)"},
    {862, "IBM862", "Hebrew (DOS)"},
    {863, "IBM863", "French Canadian (DOS)"},
    {864, "IBM864", "Arabic (864)"},
    {865, "IBM865", "Nordic (DOS)"},
    {866, "cp866", "Cyrillic (DOS)"},
    {869, "ibm869", "Greek, Modern (DOS)"},
    {874, "windows-874", "Thai (Windows)"},
    {932, "shift_jis", "Japanese (Shift-JIS)"},
    {936, "gb2312", "Chinese Simplified (GB2312)"},
    {949, "cp949", "Korean"},
    {950, "big5", "Chinese Traditional (Big5)"},
    {1200, "utf-16", "Unicode"},
    {1201, "utf-16be", "Unicode (Big-Endian)"},
    {1250, "windows-1250", "Central European (Windows)"},
    {1251, "windows-1251", "Cyrillic (Windows)"},
    {1252, "windows-1252", "Western European (Windows)"},
    {1253, "windows-1253", "Greek (Windows)"},
    {1254, "windows-1254", "Turkish (Windows)"},
    {1255, "windows-1255", "Hebrew (Windows)"},
    {1256, "windows-1256", "Arabic (Windows)"},
    {1257, "windows-1257", "Baltic (Windows)"},
    {1258, "windows-1258", "Vietnamese (Windows)"},
    {1361, "johab", "Korean (Johab)"},
    {10000, "macintosh", "Western European (Mac)"},
    {12000, "utf-32", "Unicode (UTF-32)"},
    {12001, "utf-32be", "Unicode (UTF-32 Big-Endian)"},
    {20127, "us-ascii", "US-ASCII"},
    {20866, "koi8-r", "Cyrillic (KOI8-R)"},
    {21866, "koi8-u", "Cyrillic (KOI8-U)"},
    {28591, "iso-8859-1", "Western European (ISO)"},
    {28592, "iso-8859-2", "Central European (ISO)"},
    {28593, "iso-8859-3", "Latin 3 (ISO)"},
    {28594, "iso-8859-4", "Baltic (ISO)"},
    {28595, "iso-8859-5", "Cyrillic (ISO)"},
    {28596, "iso-8859-6", "Arabic (ISO)"},
    {28597, "iso-8859-7", "Greek (ISO)"},
    {28598, "iso-8859-8", "Hebrew (ISO-Visual)"},
    {28599, "iso-8859-9", "Turkish (ISO)"},
    {28603, "iso-8859-13", "Estonian (ISO)"},
    {28605, "iso-8859-15", "Latin 9 (ISO)"},
    {50220, "iso-2022-jp", "Japanese (JIS)"},
    {50225, "iso-2022-kr", "Korean (ISO)"},
    {51932, "euc-jp", "Japanese (EUC)"},
    {51949, "euc-kr", "Korean (EUC)"},
    {54936, "gb18030", "Chinese Simplified (GB18030)"},
    {65000, "utf-7", "Unicode (UTF-7)"},
    {65001, "utf-8", "Unicode (UTF-8)"},
};
constexpr std::size_t kCount = std::size(kCodePages);

constexpr std::array<QdkStringResource, kCount + 1> descriptionResources()
{
    std::array<QdkStringResource, kCount + 1> resources{};
    for (std::size_t i = 0; i < kCount; ++i) resources[i] = {kCodePages[i].number, kCodePages[i].description};
    resources[kCount] = {0, nullptr};
    return resources;
}

}  // namespace

std::span<const CodePage> codePageCatalogue() { return kCodePages; }

bool iconvKnows(const char* charset)
{
    for (const auto& [to, from] : {std::pair{"UTF-8", charset}, std::pair{charset, "UTF-8"}}) {
        const iconv_t conversion = ::iconv_open(to, from);
        if (conversion == reinterpret_cast<iconv_t>(-1)) return false;
        ::iconv_close(conversion);
    }
    return true;
}

}  // namespace qdk::genfuns

// The descriptions as the library's string resources, which APIFuns.GetDLLString reads from
// libqdk_orv.so like from any module that offers them.
extern "C" __attribute__((visibility("default"))) constinit const std::array<QdkStringResource, qdk::genfuns::kCount + 1>
    qdk_string_resources = qdk::genfuns::descriptionResources();
