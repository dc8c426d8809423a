// Feeds arbitrary bytes to the file-drop block parser, as a foreign program could hand them over.
#include <cstddef>
#include <cstdint>

#include "ComDropFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact-size copy, so that a read one byte past the block is caught.
    auto* block = new std::uint8_t[size];
    for (std::size_t i = 0; i < size; ++i) block[i] = data[i];
    const auto paths = lumbrix::ComDropFiles::parse({block, size});
    for (const auto& path : paths)
        if (path.empty()) __builtin_trap();
    delete[] block;
    return 0;
}
