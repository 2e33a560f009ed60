// One-dimensional arrays. The element type is kept in the four bytes before the descriptor, as
// the platform keeps it for arrays made with a variant type.
#include <qdk_orv/automation.h>
#include <qdk_orv/unknown.h>

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Each descriptor is allocated with 16 bytes in front of it, and storedType uses the last four of
// them.
constexpr std::size_t kHeader = 16;  // keeps the descriptor 16-byte aligned

// The element size, and the one kind flag a type puts in fFeatures; plain number types have none.
struct ElementKind {
    ULONG size;
    std::uint16_t features;
};

// False for any type not listed, which SafeArrayCreateVector turns into a null result.
bool kindOf(VARTYPE type, ElementKind* kind)
{
    switch (type) {
    case VT_BSTR: *kind = {sizeof(BSTR), FADF_BSTR}; return true;
    case VT_VARIANT: *kind = {sizeof(VARIANT), FADF_VARIANT}; return true;
    case VT_DISPATCH: *kind = {sizeof(void*), FADF_DISPATCH}; return true;
    case VT_UNKNOWN: *kind = {sizeof(void*), FADF_UNKNOWN}; return true;
    case VT_I1:
    case VT_UI1: *kind = {1, 0}; return true;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL: *kind = {2, 0}; return true;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR: *kind = {4, 0}; return true;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_DATE:
    case VT_CY: *kind = {8, 0}; return true;
    default: return false;
    }
}

// The flags that tell which kind of object an element holds; elementType compares them with the
// type's own.
constexpr std::uint16_t kKindFlags = FADF_BSTR | FADF_VARIANT | FADF_DISPATCH | FADF_UNKNOWN;
constexpr std::uint16_t kNotOurs = FADF_AUTO | FADF_STATIC | FADF_EMBEDDED;

VARTYPE& storedType(SAFEARRAY* array)
{
    // Valid only for blocks laid out as SafeArrayCreateVector makes them, so the type is read only
    // when FADF_HAVEVARTYPE is set.
    return *reinterpret_cast<VARTYPE*>(reinterpret_cast<char*>(array) - 4);
}

// The element type of a one-dimensional array whose descriptor agrees with it: cbElements is the
// type's size, the kind flags are the type's, the data is there and the bounds fit. An array from
// another module is checked like ours before anything of it is read.
bool elementType(SAFEARRAY* array, VARTYPE* type)
{
    if (!array || array->cDims != 1) return false;
    const std::uint16_t kindFlags = array->fFeatures & kKindFlags;
    if (array->fFeatures & FADF_HAVEVARTYPE) {
        *type = storedType(array);
    } else {
        // Without a stored type, exactly one object kind flag must name the type. Plain numbers
        // cannot be told apart by size, so they are refused.
        switch (kindFlags) {
        case FADF_BSTR: *type = VT_BSTR; break;
        case FADF_VARIANT: *type = VT_VARIANT; break;
        case FADF_DISPATCH: *type = VT_DISPATCH; break;
        case FADF_UNKNOWN: *type = VT_UNKNOWN; break;
        default: return false;
        }
    }
    ElementKind kind;
    if (!kindOf(*type, &kind) || kind.size != array->cbElements || kind.features != kindFlags) return false;
    const SAFEARRAYBOUND& bound = array->rgsabound[0];
    // Computed in 64 bits: a lower bound of LONG max with two elements gives a last index past
    // LONG max, which is refused.
    const std::int64_t last = static_cast<std::int64_t>(bound.lLbound) + bound.cElements - 1;
    return (bound.cElements == 0 || array->pvData) && last <= std::numeric_limits<LONG>::max();
}

void* elementAt(SAFEARRAY* array, LONG* indices, HRESULT* hr)
{
    *hr = S_OK;
    VARTYPE type;
    if (!indices || !elementType(array, &type)) {
        *hr = E_INVALIDARG;
        return nullptr;
    }
    // Only the first index is read. With a lower bound of 3, index 5 is offset 2, which is valid
    // when the array has at least 3 elements.
    const std::int64_t offset = static_cast<std::int64_t>(*indices) - array->rgsabound[0].lLbound;
    if (offset < 0 || offset >= array->rgsabound[0].cElements) {
        *hr = DISP_E_BADINDEX;
        return nullptr;
    }
    return static_cast<char*>(array->pvData) + offset * static_cast<std::int64_t>(array->cbElements);
}

void releaseElement(SAFEARRAY* array, void* element)
{
    // Each slot is nulled after its release so that a second release finds nothing to free.
    if (array->fFeatures & FADF_BSTR) {
        SysFreeString(*static_cast<BSTR*>(element));
        *static_cast<BSTR*>(element) = nullptr;
    } else if (array->fFeatures & FADF_VARIANT) {
        VariantClear(static_cast<VARIANT*>(element));
    } else if (array->fFeatures & (FADF_DISPATCH | FADF_UNKNOWN)) {
        auto*& object = *static_cast<IUnknown**>(element);
        if (object) object->Release();
        object = nullptr;
    }
}

}  // namespace

SAFEARRAY* SafeArrayCreateVector(VARTYPE type, LONG lowerBound, ULONG count)
{
    ElementKind kind;
    if (!kindOf(type, &kind)) return nullptr;
    // One zeroed block holds the 16-byte header and the descriptor; SafeArrayDestroy frees it from
    // its start.
    auto* block = static_cast<char*>(std::calloc(1, kHeader + sizeof(SAFEARRAY)));
    if (!block) return nullptr;
    auto* array = reinterpret_cast<SAFEARRAY*>(block + kHeader);
    // At least one element is allocated, so even an empty array has data to free.
    void* data = std::calloc(count ? count : 1, kind.size);
    if (!data) {
        std::free(block);
        return nullptr;
    }
    array->cDims = 1;
    array->fFeatures = static_cast<std::uint16_t>(FADF_HAVEVARTYPE | kind.features);
    array->cbElements = kind.size;
    array->cLocks = 0;
    array->pvData = data;
    array->rgsabound[0] = {count, lowerBound};
    storedType(array) = type;
    // calloc has made every element empty: null texts and objects, VT_EMPTY variants.
    return array;
}

HRESULT SafeArrayDestroy(SAFEARRAY* array)
{
    if (!array) return S_OK;
    // An array still held through SafeArrayAccessData is not destroyed; every access needs its
    // unaccess first.
    if (array->cLocks) return DISP_E_ARRAYISLOCKED;
    VARTYPE type;
    // The array is validated before any element is read, so a descriptor that disagrees with its
    // type is refused whole.
    if (!elementType(array, &type)) return E_INVALIDARG;
    for (ULONG i = 0; i < array->rgsabound[0].cElements; ++i)
        releaseElement(array, static_cast<char*>(array->pvData) + static_cast<std::size_t>(i) * array->cbElements);
    if (array->fFeatures & kNotOurs) return S_OK;  // its maker keeps the memory
    // These two frees undo the two callocs of SafeArrayCreateVector.
    std::free(array->pvData);
    std::free(reinterpret_cast<char*>(array) - kHeader);
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* array) { return array ? array->cDims : 0; }

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* type)
{
    if (!type || !elementType(array, type)) return E_INVALIDARG;
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dimension, LONG* bound)
{
    if (!array || !bound) return E_INVALIDARG;
    if (dimension != 1) return DISP_E_BADINDEX;
    *bound = array->rgsabound[0].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dimension, LONG* bound)
{
    if (!array || !bound) return E_INVALIDARG;
    if (dimension != 1) return DISP_E_BADINDEX;
    // A lower bound of 1 with 3 elements gives 3; a lower bound of 0 with no elements gives -1.
    const std::int64_t last = static_cast<std::int64_t>(array->rgsabound[0].lLbound) + array->rgsabound[0].cElements - 1;
    if (last < std::numeric_limits<LONG>::min() || last > std::numeric_limits<LONG>::max()) return E_INVALIDARG;
    *bound = static_cast<LONG>(last);
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data)
{
    if (!array || !data) return E_INVALIDARG;
    // Accesses nest: each one raises cLocks, which SafeArrayDestroy requires to be 0.
    ++array->cLocks;
    *data = array->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array)
{
    if (!array) return E_INVALIDARG;
    // Refuses when nothing is locked, so the count never wraps below zero.
    if (!array->cLocks) return E_UNEXPECTED;
    --array->cLocks;
    return S_OK;
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indices, void* value)
{
    HRESULT hr;
    void* element = elementAt(array, indices, &hr);
    if (!element) return hr;
    if (array->fFeatures & FADF_BSTR) {
        const BSTR source = static_cast<BSTR>(value);
        // The copy is made before the old text goes, so a failed allocation leaves the element as
        // it was; a null value stores null.
        BSTR copy = source ? SysAllocStringLen(source, SysStringLen(source)) : nullptr;
        if (source && !copy) return E_OUTOFMEMORY;
        releaseElement(array, element);
        *static_cast<BSTR*>(element) = copy;
    } else if (array->fFeatures & FADF_VARIANT) {
        // Texts and objects accept null as an element, but a variant or a number has to be read
        // from value.
        if (!value) return E_INVALIDARG;
        return VariantCopy(static_cast<VARIANT*>(element), static_cast<VARIANT*>(value));
    } else if (array->fFeatures & (FADF_DISPATCH | FADF_UNKNOWN)) {
        auto* object = static_cast<IUnknown*>(value);
        // AddRef comes before the old element's Release, so storing the object already held never
        // drops its count to zero on the way.
        if (object) object->AddRef();
        releaseElement(array, element);
        *static_cast<IUnknown**>(element) = object;
    } else {
        if (!value) return E_INVALIDARG;
        // Copies cbElements bytes from the caller's value, for example 8 for VT_R8.
        std::memcpy(element, value, array->cbElements);
    }
    return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indices, void* value)
{
    HRESULT hr;
    void* element = elementAt(array, indices, &hr);
    if (!element) return hr;
    if (!value) return E_INVALIDARG;
    if (array->fFeatures & FADF_BSTR) {
        const BSTR source = *static_cast<BSTR*>(element);
        // The caller gets its own copy, which it must free with SysFreeString.
        BSTR copy = source ? SysAllocStringLen(source, SysStringLen(source)) : nullptr;
        if (source && !copy) return E_OUTOFMEMORY;
        *static_cast<BSTR*>(value) = copy;
    } else if (array->fFeatures & FADF_VARIANT) {
        // value may hold any bytes, so it is made an empty variant before the copy goes into it.
        VariantInit(static_cast<VARIANT*>(value));
        return VariantCopy(static_cast<VARIANT*>(value), static_cast<VARIANT*>(element));
    } else if (array->fFeatures & (FADF_DISPATCH | FADF_UNKNOWN)) {
        auto* object = *static_cast<IUnknown**>(element);
        // The caller receives a counted reference and must release it.
        if (object) object->AddRef();
        *static_cast<IUnknown**>(value) = object;
    } else {
        std::memcpy(value, element, array->cbElements);
    }
    return S_OK;
}
