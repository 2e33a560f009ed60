// The four entry points of libqdk_orv.so. Beside them it exports only its string resources
// (genfuns/CodePageCatalogue.cpp).
#include "ClassTable.h"
#include "ModulePath.h"
#include "ModuleState.h"

#include <qdk_orv/qdk_orv.h>

#include <climits>
#include <string>
#include <vector>

#define QDK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

HRESULT registerClass(const qdk::frame::ClassEntry& entry, const std::string& module)
{
    const QdkClassRecord record{entry.name, module.c_str(), "Apartment", entry.interfaceId, LIBID_QDK_ORV, "2.0"};
    return QdkRegisterClass(entry.clsid, &record);
}

}  // namespace

QDK_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    if (!object) return E_POINTER;
    *object = nullptr;
    for (const auto& entry : qdk::frame::classTable())
        if (entry.clsid == clsid) return entry.factory.QueryInterface(iid, object);
    return CLASS_E_CLASSNOTAVAILABLE;
}

QDK_EXPORT HRESULT DllCanUnloadNow()
{
    return qdk::frame::ModuleState::canUnload() ? S_OK : S_FALSE;
}

QDK_EXPORT HRESULT DllRegisterServer()
{
    const std::string path = qdk::frame::ownModulePath();
    if (path.empty()) return SELFREG_E_CLASS;
    // All or nothing: when a record cannot be written, the records written before it are put
    // back as they were (a class registered by an earlier registration keeps that registration).
    std::vector<std::pair<const qdk::frame::ClassEntry*, std::string>> written;
    for (const auto& entry : qdk::frame::classTable()) {
        char earlier[PATH_MAX];
        const bool hadRecord = SUCCEEDED(QdkGetClassModule(entry.clsid, earlier, sizeof earlier));
        if (FAILED(registerClass(entry, path))) {
            for (const auto& [done, module] : written)
                if (module.empty() || FAILED(registerClass(*done, module))) QdkUnregisterClass(done->clsid);
            return SELFREG_E_CLASS;
        }
        written.emplace_back(&entry, hadRecord ? earlier : "");
    }
    return S_OK;
}

QDK_EXPORT HRESULT DllUnregisterServer()
{
    HRESULT result = S_OK;
    for (const auto& entry : qdk::frame::classTable())
        if (FAILED(QdkUnregisterClass(entry.clsid))) result = SELFREG_E_CLASS;
    return result;
}
