#include "IconvConversion.h"

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace orv::text {
namespace {

const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);
constexpr std::size_t kFailed = static_cast<std::size_t>(-1);

void refuseNul(const std::string& name)
{
    if (name.find('\0') != std::string::npos) throw std::invalid_argument("a character set name that holds a NUL byte");
}

}  // namespace

IconvConversion::IconvConversion(const std::string& to, const std::string& from)
    : descriptor_(kNoDescriptor), what_(to + " <- " + from)
{
    refuseNul(to);
    refuseNul(from);
    descriptor_ = ::iconv_open(to.c_str(), from.c_str());
    if (descriptor_ == kNoDescriptor) throw std::system_error(errno, std::generic_category(), "iconv_open " + what_);
}

IconvConversion::~IconvConversion() { ::iconv_close(descriptor_); }

std::string IconvConversion::convert(std::string_view input)
{
    // Back to the initial shift state, whatever an earlier call that threw left behind.
    ::iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
    // Most conversions between the sets in use stay within twice the input; the loop grows the
    // output when they do not.
    std::string output(input.size() * 2 + 16, '\0');
    std::size_t produced = 0;
    char* in = const_cast<char*>(input.data());  // iconv(3) does not write through it
    std::size_t inLeft = input.size();
    bool flushing = false;
    for (;;) {
        char* out = output.data() + produced;
        std::size_t outLeft = output.size() - produced;
        // With no input left, one more call writes the sequence that returns to the initial state.
        const std::size_t result = flushing ? ::iconv(descriptor_, nullptr, nullptr, &out, &outLeft)
                                            : ::iconv(descriptor_, &in, &inLeft, &out, &outLeft);
        produced = output.size() - outLeft;
        if (result == kFailed && errno == E2BIG) {
            output.resize(output.size() * 2);
            continue;
        }
        if (result == kFailed) {
            // EILSEQ: invalid or unrepresentable; EINVAL: a sequence cut off by the end of the input.
            const std::size_t offset = input.size() - inLeft;
            throw std::system_error(errno, std::generic_category(),
                                    "iconv " + what_ + " at byte " + std::to_string(offset));
        }
        if (flushing) break;
        flushing = true;
    }
    output.resize(produced);
    return output;
}

}  // namespace orv::text
