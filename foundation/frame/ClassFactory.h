#pragma once

#include <qdk_orv/unknown.h>

#include <atomic>

namespace qdk::frame {

// Makes a new object of one class with one reference, or returns null when out of memory.
using ObjectMaker = IUnknown* (*)();

// The factory of one class. Factories live as long as the module; while a client holds a
// reference to one, the module counts it as a live object and stays loaded, as LockServer keeps it.
class ClassFactory final : public IClassFactory {
public:
    explicit constexpr ClassFactory(ObjectMaker make) : make_(make) {}

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
    HRESULT LockServer(int lock) override;

private:
    ObjectMaker make_;
    std::atomic<ULONG> references_{0};
};

}  // namespace qdk::frame
