#pragma once

#include "RegistryCalls.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace orv::test {

// A store of its own for each test: the user's data folder and the machine folder in scratch.
class RegistryFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("XDG_DATA_HOME", (scratch / "data").c_str(), 1);
        setenv("QDK_REGISTRY_MACHINE_DIR", (scratch / "machine").c_str(), 1);
    }

    // The key with its values and, depth first, every key below it: one line per key.
    std::string dump(KeyRoot root, const std::string& path) const
    {
        std::string out = path + " {" + calls.values(root, path) + "}\n";
        const std::string keys = calls.keys(root, path);
        for (std::size_t start = 0; !keys.empty();) {
            const std::size_t end = keys.find("*SK*", start);
            out += dump(root, path + "\\" + keys.substr(start, end - start));
            if (end == std::string::npos) break;
            start = end + 4;
        }
        return out;
    }

    ScratchDir scratch;
    RegistryCalls calls;
};

}  // namespace orv::test
