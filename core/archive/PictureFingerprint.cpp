#include "PictureFingerprint.h"

#include "BinaryFile.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// FNV-1a over eight bytes at a time, with a shift that folds the high bits
// back in: a few times faster than byte by byte, and fixed, since the
// hashes are stored.
std::uint64_t Mix(std::string_view bytes, std::uint64_t hash)
{
    constexpr std::uint64_t kPrime = 0x100000001b3ull;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + i, 8);
        hash = (hash ^ word) * kPrime;
        hash ^= hash >> 29;
    }
    for (; i < bytes.size(); ++i)
        hash = (hash ^ static_cast<unsigned char>(bytes[i])) * kPrime;
    return hash;
}

}  // namespace

std::optional<TPictureFingerprint> FingerprintOf(const std::string& path)
{
    const BinaryFile file(path);
    if (!file.IsOpen())
        return std::nullopt;
    const std::uint64_t size = file.Size();
    const std::uint64_t span = std::min<std::uint64_t>(size, kFingerprintSpan);
    const std::optional<std::string> head = file.Read(0, span);
    const std::optional<std::string> tail = file.Read(size - span, span);
    if (!head || !tail)
        return std::nullopt;
    std::uint64_t hash = Mix(*head, 0xcbf29ce484222325ull);
    hash = Mix(*tail, hash);
    return TPictureFingerprint{static_cast<std::int64_t>(size), hash};
}
