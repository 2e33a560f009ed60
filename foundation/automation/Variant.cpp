/*
 * Implements the Automation calls VariantInit, VariantClear, VariantCopy and VariantChangeType
 * over the value types that readScalar knows. A conversion reads the source into a Scalar, parses
 * text into a number or Boolean when the target is not text, and then narrows that Scalar into the
 * target type, with range checks that give DISP_E_OVERFLOW. Clearing frees what a non-reference
 * variant owns (a string, an interface reference or a one-dimensional array), and copying
 * duplicates those same parts, so a value made by one call can be released by the other.
 * VariantChangeType builds the converted value whole before it touches the target.
 */
#include <qdk_orv/automation.h>
#include <qdk_orv/unknown.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

// A source value reduced to one of the forms conversions work from.
struct Scalar {
    // Names the field below that holds the value; a huge unsigned value sets integer,
    // unsignedInteger and isHugeUnsigned together.
    enum Kind { Empty, Integer, Real, Boolean, Text } kind = Empty;
    std::int64_t integer = 0;
    std::uint64_t unsignedInteger = 0;  // set for values above INT64_MAX
    // When true, integer holds the value wrapped to a negative number, so every reader checks this
    // flag before it uses integer; 2^63 reads as integer INT64_MIN.
    bool isHugeUnsigned = false;
    double real = 0;
    bool boolean = false;
    // Borrowed: readScalar stores the source variant's own string, not a copy, so it is valid only
    // while that variant is.
    BSTR text = nullptr;
};

// Reads by value or through VT_BYREF and widens every integer type to int64, so later steps need
// only one integer path; a reference with a null pointer fails with E_INVALIDARG, and a type not
// listed fails with DISP_E_TYPEMISMATCH.
HRESULT readScalar(const VARIANT& v, Scalar* out)
{
    const bool byRef = (v.vt & VT_BYREF) != 0;
    if (byRef && !v.byref) return E_INVALIDARG;
    switch (v.vt & ~VT_BYREF) {
    case VT_EMPTY: out->kind = Scalar::Empty; return S_OK;
    case VT_I1: out->kind = Scalar::Integer; out->integer = byRef ? *static_cast<std::int8_t*>(v.byref) : v.cVal; return S_OK;
    case VT_UI1: out->kind = Scalar::Integer; out->integer = byRef ? *static_cast<std::uint8_t*>(v.byref) : v.bVal; return S_OK;
    case VT_I2: out->kind = Scalar::Integer; out->integer = byRef ? *v.piVal : v.iVal; return S_OK;
    case VT_UI2: out->kind = Scalar::Integer; out->integer = byRef ? *static_cast<std::uint16_t*>(v.byref) : v.uiVal; return S_OK;
    case VT_I4:
    case VT_INT: out->kind = Scalar::Integer; out->integer = byRef ? *v.plVal : v.lVal; return S_OK;
    case VT_UI4:
    case VT_UINT: out->kind = Scalar::Integer; out->integer = byRef ? *static_cast<std::uint32_t*>(v.byref) : v.ulVal; return S_OK;
    case VT_I8: out->kind = Scalar::Integer; out->integer = byRef ? *v.pllVal : v.llVal; return S_OK;
    case VT_UI8: {
        const std::uint64_t u = byRef ? *static_cast<std::uint64_t*>(v.byref) : v.ullVal;
        out->kind = Scalar::Integer;
        out->isHugeUnsigned = u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        out->unsignedInteger = u;
        out->integer = static_cast<std::int64_t>(u);
        return S_OK;
    }
    case VT_R4: out->kind = Scalar::Real; out->real = byRef ? *static_cast<float*>(v.byref) : v.fltVal; return S_OK;
    case VT_R8: out->kind = Scalar::Real; out->real = byRef ? *v.pdblVal : v.dblVal; return S_OK;
    case VT_BOOL: out->kind = Scalar::Boolean; out->boolean = (byRef ? *v.pboolVal : v.boolVal) != 0; return S_OK;
    case VT_BSTR: out->kind = Scalar::Text; out->text = byRef ? *v.pbstrVal : v.bstrVal; return S_OK;
    // A variant can be held only by reference; the recursion follows it to the variant it points
    // at, which may itself be a reference.
    case VT_VARIANT:
        if (!byRef) return DISP_E_BADVARTYPE;
        return readScalar(*v.pvarVal, out);
    default: return DISP_E_TYPEMISMATCH;
    }
}

// Narrows the text to 8-bit characters and trims spaces and tabs from both ends; the result is
// empty for an empty or blank text or one with any character above 0x7F, and its caller reads
// empty as a type mismatch.
std::string asciiOf(BSTR text)
{
    std::string s;
    const UINT n = SysStringLen(text);
    for (UINT i = 0; i < n; ++i) {
        if (text[i] > 0x7F) return {};  // no number or Boolean word has other characters
        s += static_cast<char>(text[i]);
    }
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Lowers each character of `a` and compares it with `b`, which must already be lower case; it
// matches only when both end together, so neither "tru" nor "truex" matches "true".
bool equalsIgnoringCase(const std::string& a, const char* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return i == a.size() && !b[i];
}

// Text to number: decimal integers and reals; "True" and "False" read as -1 and 0.
HRESULT textToScalar(BSTR text, Scalar* out)
{
    const std::string s = asciiOf(text);
    if (s.empty()) return DISP_E_TYPEMISMATCH;
    if (equalsIgnoringCase(s, "true") || equalsIgnoringCase(s, "false")) {
        out->kind = Scalar::Boolean;
        out->boolean = equalsIgnoringCase(s, "true");
        return S_OK;
    }
    char* end = nullptr;
    errno = 0;
    // The integer parse comes first so that "42" stays exact; text that stops early, as "1.5", or
    // overflows, as "99999999999999999999" with ERANGE, falls through to strtod and becomes a real
    // (1e20).
    const long long integer = std::strtoll(s.c_str(), &end, 10);
    if (*end == 0 && errno == 0) {
        out->kind = Scalar::Integer;
        out->integer = integer;
        return S_OK;
    }
    errno = 0;
    const double real = std::strtod(s.c_str(), &end);
    // Leftover characters fail, and so do results that are not finite: "1e400" overflows to
    // infinity and "inf" parses as infinity, so both are mismatches.
    if (*end != 0 || !std::isfinite(real)) return DISP_E_TYPEMISMATCH;
    out->kind = Scalar::Real;
    out->real = real;
    return S_OK;
}

// Narrows a Scalar into the integer type T, with Empty as 0 and Boolean true as -1; a value
// outside T's range gives DISP_E_OVERFLOW and leaves *out untouched.
template <class T>
HRESULT toInteger(const Scalar& s, T* out)
{
    std::int64_t value = 0;
    switch (s.kind) {
    case Scalar::Empty: value = 0; break;
    case Scalar::Boolean: value = s.boolean ? -1 : 0; break;
    case Scalar::Integer:
        if (s.isHugeUnsigned) {
            // Only a 64-bit unsigned T can hold such a value, so 2^63 converts to VT_UI8 but
            // overflows VT_I8.
            if (s.unsignedInteger > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return DISP_E_OVERFLOW;
            *out = static_cast<T>(s.unsignedInteger);
            return S_OK;
        }
        value = s.integer;
        break;
    case Scalar::Real: {
        // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4, so 255.5 rounds to 256 and
        // overflows VT_UI1.
        const double rounded = std::nearbyint(s.real);  // ties to even, as Automation rounds
        if (!(rounded >= static_cast<double>(std::numeric_limits<T>::min()) &&
              rounded <= static_cast<double>(std::numeric_limits<T>::max())))
            return DISP_E_OVERFLOW;
        *out = static_cast<T>(rounded);
        return S_OK;
    }
    case Scalar::Text: return DISP_E_TYPEMISMATCH;  // read as a number before
    }
    if constexpr (std::numeric_limits<T>::is_signed) {
        if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max()) return DISP_E_OVERFLOW;
    } else {
        // Negative values fail for unsigned types: Boolean true (-1) converted to VT_UI1 is
        // DISP_E_OVERFLOW, not 255.
        if (value < 0 || static_cast<std::uint64_t>(value) > std::numeric_limits<T>::max()) return DISP_E_OVERFLOW;
    }
    *out = static_cast<T>(value);
    return S_OK;
}

HRESULT toReal(const Scalar& s, double* out)
{
    switch (s.kind) {
    case Scalar::Empty: *out = 0; return S_OK;
    case Scalar::Boolean: *out = s.boolean ? -1 : 0; return S_OK;
    // A huge unsigned value is read from unsignedInteger, so 2^63 stays positive rather than
    // becoming the wrapped negative integer.
    case Scalar::Integer: *out = s.isHugeUnsigned ? static_cast<double>(s.unsignedInteger) : static_cast<double>(s.integer); return S_OK;
    case Scalar::Real: *out = s.real; return S_OK;
    case Scalar::Text: break;  // read as a number before
    }
    return DISP_E_TYPEMISMATCH;
}

HRESULT toBoolean(const Scalar& s, bool* out)
{
    switch (s.kind) {
    case Scalar::Empty: *out = false; return S_OK;
    case Scalar::Boolean: *out = s.boolean; return S_OK;
    case Scalar::Integer: *out = s.integer != 0 || s.isHugeUnsigned; return S_OK;
    // Any nonzero number is true, so 2 and -0.5 both become VARIANT_TRUE.
    case Scalar::Real: *out = s.real != 0; return S_OK;
    case Scalar::Text: break;  // read as a number before
    }
    return DISP_E_TYPEMISMATCH;
}

// Writes Boolean as "True" or "False", integers in decimal, and reals in %G form with up to 15
// significant digits, so 0.1 gives "0.1" and 1e20 gives "1E+20"; Empty gives a string of length
// zero.
HRESULT toText(const Scalar& s, BSTR* out)
{
    std::string text;
    switch (s.kind) {
    case Scalar::Empty: break;
    case Scalar::Boolean: text = s.boolean ? "True" : "False"; break;
    case Scalar::Integer: text = s.isHugeUnsigned ? std::to_string(s.unsignedInteger) : std::to_string(s.integer); break;
    case Scalar::Real: {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.15G", s.real);
        text = buffer;
        break;
    }
    case Scalar::Text:
        *out = SysAllocStringLen(s.text, SysStringLen(s.text));
        // A null source string is copied as null, and that does not count as an allocation
        // failure.
        return (*out || !s.text) ? S_OK : E_OUTOFMEMORY;
    }
    // Every character written above is ASCII, so widening each char to char16_t is exact.
    std::u16string wide(text.begin(), text.end());
    *out = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

// Copies a one-dimensional array element by element into a new vector with the same element type
// and bounds; a null array copies as null, more dimensions fail with E_INVALIDARG, and when an
// element fails the partial copy is destroyed and *target stays null.
HRESULT copyArray(SAFEARRAY* source, SAFEARRAY** target)
{
    *target = nullptr;
    if (!source) return S_OK;
    if (SafeArrayGetDim(source) != 1) return E_INVALIDARG;
    VARTYPE type;
    if (FAILED(SafeArrayGetVartype(source, &type))) return E_INVALIDARG;
    SAFEARRAY* copy = SafeArrayCreateVector(type, source->rgsabound[0].lLbound, source->rgsabound[0].cElements);
    if (!copy) return E_OUTOFMEMORY;
    for (ULONG i = 0; i < source->rgsabound[0].cElements; ++i) {
        LONG index = source->rgsabound[0].lLbound + static_cast<LONG>(i);
        void* element = static_cast<char*>(source->pvData) + static_cast<std::size_t>(i) * source->cbElements;
        // A string element is passed as the BSTR stored in its slot; an element of any other type
        // is passed as the slot's address.
        void* value = type == VT_BSTR ? *static_cast<BSTR*>(element) : element;
        const HRESULT hr = SafeArrayPutElement(copy, &index, value);
        if (FAILED(hr)) {
            SafeArrayDestroy(copy);
            return hr;
        }
    }
    *target = copy;
    return S_OK;
}

}  // namespace

// Marks the value empty and zeroes the reserved words and the record pair, without freeing
// anything the old value held.
void VariantInit(VARIANT* value)
{
    if (!value) return;
    value->vt = VT_EMPTY;
    value->wReserved1 = value->wReserved2 = value->wReserved3 = 0;
    value->record = {nullptr, nullptr};
}

// Frees only what a non-reference variant owns; a VT_BYREF value points at storage it does not
// own, so it is only reset.
HRESULT VariantClear(VARIANT* value)
{
    if (!value) return E_INVALIDARG;
    if (!(value->vt & VT_BYREF)) {
        if (value->vt & VT_ARRAY) {
            const HRESULT hr = SafeArrayDestroy(value->parray);
            if (FAILED(hr)) return hr;
        } else {
            switch (value->vt) {
            case VT_BSTR: SysFreeString(value->bstrVal); break;
            case VT_DISPATCH:
            case VT_UNKNOWN:
                if (value->punkVal) value->punkVal->Release();
                break;
            default:
                // Scalar types up to VT_UINT own nothing; a higher type fails here, and the value
                // is left as it was.
                if ((value->vt & VT_TYPEMASK) > VT_UINT) return DISP_E_BADVARTYPE;
                break;
            }
        }
    }
    // Every successful path reaches this line, so a cleared value reads as VT_EMPTY.
    VariantInit(value);
    return S_OK;
}

// Copying a value onto itself does nothing. Otherwise the target is cleared first and then given a
// bitwise copy of the source, whose owned parts are duplicated: a new array, a new string, or one
// more interface reference. When a duplicate cannot be made, the target is left VT_EMPTY.
HRESULT VariantCopy(VARIANT* target, const VARIANT* source)
{
    if (!target || !source) return E_INVALIDARG;
    if (target == source) return S_OK;
    HRESULT hr = VariantClear(target);
    if (FAILED(hr)) return hr;
    // A reference variant is copied as the bare pointer, so source and target then refer to the
    // same storage.
    VARIANT copy = *source;
    if (!(source->vt & VT_BYREF)) {
        if (source->vt & VT_ARRAY) {
            hr = copyArray(source->parray, &copy.parray);
            if (FAILED(hr)) return hr;
        } else if (source->vt == VT_BSTR && source->bstrVal) {
            copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
            if (!copy.bstrVal) return E_OUTOFMEMORY;
        } else if ((source->vt == VT_DISPATCH || source->vt == VT_UNKNOWN) && source->punkVal) {
            source->punkVal->AddRef();
        }
    }
    *target = copy;
    return S_OK;
}

// The flags argument is ignored. Example: the text "  42 " to VT_I2 trims to "42", parses as
// integer 42 and fits; "True" to VT_I4 gives -1; 300 to VT_UI1 fails with DISP_E_OVERFLOW and
// leaves the target untouched.
HRESULT VariantChangeType(VARIANT* target, const VARIANT* source, std::uint16_t, VARTYPE type)
{
    if (!target || !source) return E_INVALIDARG;
    Scalar s;
    HRESULT hr = readScalar(*source, &s);
    if (FAILED(hr)) return hr;
    // Text stays text only for VT_BSTR; VT_EMPTY ignores the value, so neither target needs the
    // parse.
    if (s.kind == Scalar::Text && type != VT_BSTR && type != VT_EMPTY) {
        hr = textToScalar(s.text, &s);
        if (FAILED(hr)) return hr;
    }
    VARIANT result;
    VariantInit(&result);
    result.vt = type;
    switch (type) {
    case VT_EMPTY: hr = S_OK; break;
    case VT_I1: hr = toInteger(s, &result.cVal); break;
    case VT_UI1: hr = toInteger(s, &result.bVal); break;
    case VT_I2: hr = toInteger(s, &result.iVal); break;
    case VT_UI2: hr = toInteger(s, &result.uiVal); break;
    case VT_I4:
    case VT_INT: hr = toInteger(s, &result.lVal); break;
    case VT_UI4:
    case VT_UINT: hr = toInteger(s, &result.ulVal); break;
    case VT_I8: hr = toInteger(s, &result.llVal); break;
    case VT_UI8: hr = toInteger(s, &result.ullVal); break;
    case VT_R4: {
        double d;
        hr = toReal(s, &d);
        // The range check comes before the narrowing, so 1e39 overflows, while smaller values
        // narrow with float precision.
        if (SUCCEEDED(hr) && std::fabs(d) > std::numeric_limits<float>::max()) hr = DISP_E_OVERFLOW;
        result.fltVal = static_cast<float>(d);
        break;
    }
    case VT_R8: hr = toReal(s, &result.dblVal); break;
    case VT_BOOL: {
        bool b = false;
        hr = toBoolean(s, &b);
        result.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    }
    case VT_BSTR: hr = toText(s, &result.bstrVal); break;
    default: hr = DISP_E_TYPEMISMATCH; break;
    }
    if (FAILED(hr)) return hr;
    // The target is cleared only after the result exists, so a failed conversion never loses the
    // old value.
    if (target != source) {
        hr = VariantClear(target);
        if (FAILED(hr)) {
            VariantClear(&result);
            return hr;
        }
    } else {
        VariantClear(target);  // the source value is no longer needed
    }
    *target = result;
    return S_OK;
}
