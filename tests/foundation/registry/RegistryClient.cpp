// A client of the registry in a process of its own, for the tests that need two processes or a
// process killed in the middle of a call.
//
//   registry_client write PATH PREFIX COUNT   writes PREFIX0 .. PREFIX<COUNT-1> into HKEY_CURRENT_USER\PATH
//   registry_client import PATH FILE          imports FILE into HKEY_CURRENT_USER\PATH
//
// Exits 0 when every call succeeded, 1 when one did not, 2 on wrong arguments.
#include "Registry.h"
#include "Utf8Codec.h"

#include <qdk_orv/com_ptr.h>

#include <cstdio>
#include <string>

namespace {

qdk::Bstr text(const std::string& bytes) { return qdk::Bstr(orv::text::decodeBytes(bytes)); }

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5) return 2;
    const std::string command = argv[1];
    auto registry = qdk::ComPtr<_Registry>::adopt(new qdk::registry::Registry());
    KeyRoot root = HKEY_CURRENT_USER;
    qdk::Bstr path = text(argv[2]);
    VARIANT_BOOL done = VARIANT_FALSE;
    if (command == "import" && argc == 4) {
        qdk::Bstr file = text(argv[3]);
        if (FAILED(registry->ImportRegKey(&root, path.slot(), file.slot(), &done))) return 1;
        return done == VARIANT_TRUE ? 0 : 1;
    }
    if (command == "write" && argc == 5) {
        const int count = std::stoi(argv[4]);
        KeyType type = REG_SZ;
        for (int i = 0; i < count; ++i) {
            qdk::Bstr name = text(argv[3] + std::to_string(i)), value = text(std::to_string(i));
            if (FAILED(registry->WriteRegKey(&type, &root, path.slot(), name.slot(), value.slot(), &done)) || done != VARIANT_TRUE) {
                std::fprintf(stderr, "write %d failed\n", i);
                return 1;
            }
        }
        return 0;
    }
    return 2;
}
