#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ComInterfaces.h"
#include "GlobalMemory.h"

namespace lumbrix::test {

// The bytes of a global-memory block, which the test then owns no more.
inline std::vector<std::uint8_t> takeBytes(HGLOBAL block) {
    const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(block));
    std::vector<std::uint8_t> copy(bytes, bytes + GlobalSize(block));
    GlobalUnlock(block);
    GlobalFree(block);
    return copy;
}

inline std::uint32_t at32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::uint32_t(bytes[at]) | (std::uint32_t(bytes[at + 1]) << 8) |
           (std::uint32_t(bytes[at + 2]) << 16) | (std::uint32_t(bytes[at + 3]) << 24);
}

// A data object's block for `format`, as a receiver gets it; empty when GetData fails.
inline std::vector<std::uint8_t> blockOf(IDataObject* data, CLIPFORMAT format) {
    const FORMATETC request = contentFormat(format);
    STGMEDIUM medium{};
    if (data->GetData(&request, &medium) != S_OK) return {};
    std::vector<std::uint8_t> bytes = takeBytes(medium.hGlobal);
    return bytes;
}

// Holds one reference on a COM object for the scope.
template <typename T>
struct Held {
    T* object;
    explicit Held(T* o) : object(o) { object->AddRef(); }
    ~Held() { object->Release(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    T* operator->() const { return object; }
    T* get() const { return object; }
};

}  // namespace lumbrix::test
