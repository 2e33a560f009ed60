// String resources of a module, for APIFuns.LoadDLL and GetDLLString.
//
// A shared object offers string resources by exporting, with C linkage, an array named
// qdk_string_resources of entries in any order, ended by an entry whose text is null:
//
//     extern "C" const QdkStringResource qdk_string_resources[] = {
//         {101, "Western European"},
//         {102, "Unicode (UTF-8)"},
//         {0, nullptr},
//     };
//
// Texts are UTF-8. A module without the array has no string resources.
#ifndef QDK_ORV_STRING_RESOURCES_H
#define QDK_ORV_STRING_RESOURCES_H

#include <cstdint>

extern "C" {

struct QdkStringResource {
    std::int32_t id;
    const char* text;
};

}  // extern "C"

#define QDK_STRING_RESOURCES_SYMBOL "qdk_string_resources"

#endif
