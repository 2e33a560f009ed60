#include "CaptionTarget.h"

#include "WindowHelpers.h"

namespace qdk::genfuns {

ComPtr<IControlWindow> controlWindowOf(IUnknown* target)
{
    ComPtr<IControlWindow> window;
    if (!target || SUCCEEDED(target->QueryInterface(IID_IControlWindow, window.put()))) return window;
    ComPtr<IWindowHandle> handle;
    std::int32_t number = 0;
    if (SUCCEEDED(target->QueryInterface(IID_IWindowHandle, handle.put())) && SUCCEEDED(handle->GetWindowHandle(&number)))
        window = ComPtr<IControlWindow>::adopt(widgets::controlWindowOf(number));
    return window;
}

}  // namespace qdk::genfuns
