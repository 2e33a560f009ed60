/*
 * Makes one class's objects through make_ and counts its own references as one live module object.
 * The first reference reports an object created, and dropping the last reports it destroyed, so
 * the module stays loaded while clients hold the factory.
 */
#include "ClassFactory.h"

#include "ModuleState.h"

namespace qdk::frame {

HRESULT ClassFactory::QueryInterface(REFIID iid, void** object)
{
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
        *object = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG ClassFactory::AddRef()
{
    if (references_++ == 0) ModuleState::objectCreated();
    return references_.load();
}

ULONG ClassFactory::Release()
{
    // An unmatched release must not make the module look unloadable while objects remain.
    ULONG current = references_.load();
    // Decrements only while the count is above zero; on success, current keeps the value from
    // before the decrement, so 1 means this call dropped the last reference.
    while (current > 0 && !references_.compare_exchange_weak(current, current - 1)) {
    }
    if (current == 1) ModuleState::objectDestroyed();
    return current > 0 ? current - 1 : 0;
}

HRESULT ClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object)
{
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    // The new object arrives with one reference; if QueryInterface fails, the release below drops
    // that only reference.
    IUnknown* made = make_();
    if (!made) return E_OUTOFMEMORY;
    const HRESULT hr = made->QueryInterface(iid, object);
    made->Release();  // the caller's reference, if any, is the one QueryInterface added
    return hr;
}

HRESULT ClassFactory::LockServer(int lock)
{
    // A nonzero argument locks the module and zero unlocks it; this factory keeps no count of
    // these calls itself.
    if (lock)
        ModuleState::lock();
    else
        ModuleState::unlock();
    return S_OK;
}

}  // namespace qdk::frame
