/*
 * Fills a window's menu captions or tooltips from a profile file. applyProfile finds the window
 * behind the target, picks the file with chooseProfileFile and calls setMenuCaptions or setTips.
 * Both read one WindowSection, the window's named section, and walk its controls with
 * forEachControl, which hands them the ControlFacts built by factsOf, from which each entry key is
 * derived.
 */
#include "ProfileCaptions.h"

#include "BstrText.h"
#include "CaptionTarget.h"
#include "ModulePath.h"
#include "ProfileFile.h"

#include <qdk_orv/com_ptr.h>

#include <system_error>

#include <sys/stat.h>

namespace qdk::genfuns {

namespace {

bool isFile(const std::string& path)
{
    struct stat status {};
    // Follows links; a folder or device does not count, and an empty path fails before stat.
    return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// One window's section of the profile file.
class WindowSection {
public:
    WindowSection(const std::string& profile, IControlWindow& window) : file_(profile)
    {
        Bstr name;
        // When the name cannot be read the section name stays empty.
        if (SUCCEEDED(window.GetName(name.put()))) section_ = frame::bytesOf(name.get());
    }

    // The entry's text ("" when there is none); nothing when the file cannot be read.
    std::optional<Bstr> text(const std::string& key) const
    {
        try {
            Bstr text;
            *text.put() = frame::bstrOfBytes(file_.value(section_, key));
            return text;
        } catch (const std::system_error&) {
            return std::nullopt;
        }
    }

private:
    apifuns::ProfileFile file_;
    std::string section_;
};

struct ControlFacts {
    ControlKind kind;
    std::string key;  // "name" or "name(index)"
    std::string name;
};

std::optional<ControlFacts> factsOf(IControlWindow& window, std::int32_t control)
{
    ControlFacts facts{};
    Bstr name;
    std::int32_t index = -1;
    if (FAILED(window.GetControlKind(control, &facts.kind)) || FAILED(window.GetControlName(control, name.put())) ||
        FAILED(window.GetControlIndex(control, &index)) || name.view().empty())
        return std::nullopt;
    facts.name = frame::bytesOf(name.get());
    // Example: name "Cmd" with index 2 gives key "Cmd(2)"; a negative index marks a control
    // outside any array and the key is the name alone.
    facts.key = index < 0 ? facts.name : facts.name + '(' + std::to_string(index) + ')';
    return facts;
}

// Calls `each` with the facts of every control whose facts can be read, in the window's order.
template <class Each>
void forEachControl(IControlWindow& window, Each&& each)
{
    std::int32_t count = 0;
    // A window whose count cannot be read yields no controls.
    if (FAILED(window.GetControlCount(&count))) return;
    for (std::int32_t control = 0; control < count; ++control)
        if (const auto facts = factsOf(window, control)) each(control, *facts);
}

}  // namespace

std::optional<std::string> chooseProfileFile(const std::string& given, const std::string& folder,
                                             std::string_view defaultName)
{
    // given wins whenever it names a regular file, even when the default also exists.
    if (isFile(given)) return given;
    if (folder.empty()) return std::nullopt;
    std::string beside = folder + '/' + std::string(defaultName);
    if (isFile(beside)) return beside;
    return std::nullopt;
}

void applyProfile(IUnknown* target, const std::string& givenFile, ProfileItems items)
{
    const ComPtr<IControlWindow> window = controlWindowOf(target);
    if (!window) return;
    const std::string library = frame::ownModulePath();
    // The library's folder: everything before the last "/" of its path.
    const std::string folder = library.substr(0, library.rfind('/'));
    const auto file = chooseProfileFile(givenFile, folder, items == ProfileItems::MenuCaptions ? "menus.dll" : "tips.dll");
    if (!file) return;
    if (items == ProfileItems::MenuCaptions) setMenuCaptions(*window.get(), *file);
    else setTips(*window.get(), *file);
}

void setMenuCaptions(IControlWindow& window, const std::string& profile)
{
    const WindowSection section(profile, window);
    forEachControl(window, [&](std::int32_t control, const ControlFacts& facts) {
        if (facts.kind != ControlMenuEntry) return;
        const auto text = section.text(facts.key);
        // An unreadable or empty entry leaves the menu entry's caption as it was.
        if (text && !text->view().empty()) window.SetCaption(control, text->get());
    });
}

void setTips(IControlWindow& window, const std::string& profile)
{
    const WindowSection section(profile, window);
    forEachControl(window, [&](std::int32_t control, const ControlFacts& facts) {
        // Items are numbered from 1 and keyed by the control's name alone, e.g. "Bar.Buttons(1)"
        // for a toolbar named Bar.
        const char* items = facts.kind == ControlToolbar ? ".Buttons(" : facts.kind == ControlStatusBar ? ".Panels(" : nullptr;
        std::int32_t count = 0;
        if (items && SUCCEEDED(window.GetItemCount(control, &count))) {
            for (std::int32_t item = 1; item <= count; ++item)
                if (const auto text = section.text(facts.name + items + std::to_string(item) + ')'))
                    window.SetItemToolTip(control, item, text->get());
        }
        VARIANT_BOOL has = VARIANT_FALSE;
        // Independently of its items, a control that has a tooltip of its own gets its key's text
        // too, so a toolbar can receive both.
        if (SUCCEEDED(window.HasToolTip(control, &has)) && has)
            if (const auto text = section.text(facts.key)) window.SetToolTip(control, text->get());
    });
}

}  // namespace qdk::genfuns
