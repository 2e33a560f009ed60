// The four entry points of libqdk_orv.so. Beside them it exports only its string resources
// (genfuns/CodePageCatalogue.cpp).
#include "ClassTable.h"
#include "ModulePath.h"
#include "ModuleState.h"

#include <qdk_orv/qdk_orv.h>

#include <string>

#define QDK_EXPORT extern "C" __attribute__((visibility("default")))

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
    for (const auto& entry : qdk::frame::classTable()) {
        const QdkClassRecord record{entry.name, path.c_str(), "Apartment", entry.interfaceId, LIBID_QDK_ORV, "2.0"};
        if (FAILED(QdkRegisterClass(entry.clsid, &record))) return SELFREG_E_CLASS;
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
