#pragma once

#include "AutomationText.h"

#include <qdk_orv/automation.h>

#include <cstdint>

// Variants as a caller builds its arguments. A text is lent, not copied: the variant must not
// outlive it and is never cleared.
namespace orv::test {

inline VARIANT textVariant(BSTR text)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = text;
    return v;
}

inline VARIANT textVariant(const OwnedText& text) { return textVariant(text.value); }

inline VARIANT i2Variant(std::int16_t number)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I2;
    v.iVal = number;
    return v;
}

inline VARIANT i4Variant(std::int32_t number)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = number;
    return v;
}

inline VARIANT boolVariant(bool value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

// The caller's own variable, by reference, as late-bound callers pass their variables.
inline VARIANT byRefVariant(VARTYPE type, void* variable)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = type | VT_BYREF;
    v.byref = variable;
    return v;
}

// An optional argument the caller leaves out.
inline VARIANT omittedVariant()
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ERROR;
    v.scode = DISP_E_PARAMNOTFOUND;
    return v;
}

}  // namespace orv::test
