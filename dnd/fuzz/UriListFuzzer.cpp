// Feeds arbitrary bytes to the uri-list parser, and checks that what it takes is a path.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "UriList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto* list = new char[size];
    for (std::size_t i = 0; i < size; ++i) list[i] = char(data[i]);
    const auto paths = lumbrix::UriList::decode({list, size}, "host");
    for (const auto& path : paths) {
        if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos)
            __builtin_trap();
        // Every path taken survives its own encoding.
        const auto again = lumbrix::UriList::decode(lumbrix::UriList::encode({path}), "host");
        if (again.size() != 1 || again.front() != path) __builtin_trap();
    }
    delete[] list;
    return 0;
}
