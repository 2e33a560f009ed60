#pragma once

#include <string>
#include <vector>

namespace qdk::desktopapps {

// An application the desktop knows from its .desktop file.
struct DesktopApplication {
    std::string id;    // the .desktop file's name, as "org.example.Editor.desktop"
    std::string name;  // as menus show it
};

// The applications of the desktop's menus as GIO reads their .desktop files.
class DesktopApplications {
public:
    // Whether the desktop opens the file's type with an application of its own choosing.
    static bool haveDefaultFor(const std::string& path);
    // The applications that say they open the file's type, then every other one that menus show,
    // each group in the order of its names.
    static std::vector<DesktopApplication> offeredFor(const std::string& path);
    // Starts the application on the file; false with the reason when it cannot.
    static bool launch(const std::string& id, const std::string& path, std::string& failure);
};

}  // namespace qdk::desktopapps
