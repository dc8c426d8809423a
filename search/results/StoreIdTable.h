#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace lumbrix {

// Ids of the store found by their parent (or folder) and name, each once, in an open-addressing
// table of 4-byte slots that stays at most three quarters full; the names stay in the store.
// `KeyOf` gives an id's (parent, name).
template <typename Id, typename KeyOf>
class StoreIdTable {
public:
    StoreIdTable(Id empty, KeyOf keyOf) : mEmpty(empty), mKeyOf(keyOf), mSlots(1024, empty) {}

    // The id under (`parent`, `name`); empty() when there is none, and `slot` is then where it
    // would go, for insert().
    Id find(std::uint32_t parent, std::string_view name, std::size_t& slot) const {
        const std::size_t mask = mSlots.size() - 1;
        for (slot = hash(parent, name) & mask; mSlots[slot] != mEmpty; slot = (slot + 1) & mask) {
            const auto [otherParent, otherName] = mKeyOf(mSlots[slot]);
            if (otherParent == parent && otherName == name) return mSlots[slot];
        }
        return mEmpty;
    }
    // The id reached from `from` by the names of `path` ("a/b/c") in turn, one find() per name;
    // empty() when one is missing (an empty name, from a doubled or trailing "/", always is).
    Id findPath(Id from, std::string_view path) const {
        std::size_t slot = 0;
        for (std::size_t start = 0; from != mEmpty && start <= path.size();) {
            const std::size_t end = std::min(path.find('/', start), path.size());
            from = find(from, path.substr(start, end - start), slot);
            start = end + 1;
        }
        return from;
    }
    // Puts `id` into the `slot` find() gave for its key.
    void insert(std::size_t slot, Id id) {
        mSlots[slot] = id;
        if (++mUsed * 4 > mSlots.size() * 3) grow();
    }
    Id empty() const { return mEmpty; }

private:
    static std::size_t hash(std::uint32_t parent, std::string_view name) {
        return std::hash<std::string_view>()(name) ^ (std::size_t(parent) * 0x9e3779b97f4a7c15ull);
    }
    void grow() {
        std::vector<Id> slots(mSlots.size() * 2, mEmpty);
        const std::size_t mask = slots.size() - 1;
        for (const Id id : mSlots) {
            if (id == mEmpty) continue;
            const auto [parent, name] = mKeyOf(id);
            std::size_t slot = hash(parent, name) & mask;
            while (slots[slot] != mEmpty) slot = (slot + 1) & mask;
            slots[slot] = id;
        }
        mSlots.swap(slots);
    }

    Id mEmpty;
    KeyOf mKeyOf;
    std::vector<Id> mSlots;
    std::size_t mUsed = 0;
};

}  // namespace lumbrix
