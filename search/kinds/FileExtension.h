#pragma once

#include <array>
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace lumbrix {

// The kind of a file as its name tells it: the part after the last dot, with ASCII letters folded
// to lower case (names are bytes: nothing else is folded, so a name that is not UTF-8 keeps its
// bytes), and for a compressed tar archive the two parts together ("x.tar.gz" is "tar.gz", the
// kind a user looks for). A name without a dot, one whose only dot leads it (".bashrc": a hidden
// file, not an extension) and one that ends in a dot have none. So has a name whose last part is
// longer than kMaxLength bytes: real extensions are short ("properties" and "webmanifest" are
// among the longest), while longer tails are words or hashes ("xterm-256color", a backup's
// checksum), and a bound keeps every kind a small value of fixed size however many names a tree
// makes up. The rule reads the name alone, never the file, so a results file's rows and a walk's
// entries get the same kind.
class FileExtension {
public:
    static constexpr std::size_t kMaxLength = 12;

    // No extension.
    FileExtension() = default;
    static FileExtension of(std::string_view name);
    // The extension `text` (without its dot, "" for none) when it is one that of() gives for some
    // name, as a results file must hold it; nullopt for any other text (upper case, a dot that
    // joins two parts no table entry joins, too long).
    static std::optional<FileExtension> fromText(std::string_view text);

    // The extension without its leading dot ("gz", "tar.gz"); empty for none.
    std::string_view text() const { return {mBytes.data(), length()}; }
    bool none() const { return length() == 0; }
    // The part after the last dot: "gz" of "tar.gz".
    std::string_view lastPart() const;

    // The walk compares and hashes an extension for every file: the value is two words, the text
    // zero-padded and its length in the last byte, so both take a few instructions.
    bool operator==(const FileExtension& other) const {
        return std::memcmp(mBytes.data(), other.mBytes.data(), kSize) == 0;
    }
    // In the byte order of the texts.
    bool operator<(const FileExtension& other) const { return text() < other.text(); }

    struct Hash {
        std::size_t operator()(const FileExtension& extension) const {
            std::uint64_t words[2];
            std::memcpy(words, extension.mBytes.data(), kSize);
            const std::uint64_t mixed =
                (words[0] * 0x9e3779b97f4a7c15ull) ^ (words[1] * 0xc2b2ae3d27d4eb4full);
            return std::size_t(mixed ^ (mixed >> 29));
        }
    };

private:
    static constexpr std::size_t kSize = 16;
    static_assert(kMaxLength < kSize);

    std::size_t length() const { return static_cast<unsigned char>(mBytes[kSize - 1]); }

    alignas(8) std::array<char, kSize> mBytes{};
};

}  // namespace lumbrix
