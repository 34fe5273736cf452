#pragma once
#include <cstdint>
#include <optional>
#include <string>

// What tells a picture again after a file manager renamed or moved it: its
// size and a hash of its first and last 64 KiB. Two different photographs of
// one size differ within their first bytes (the EXIF block, the first scans)
// or their last; reading only those keeps the cost per picture at two short
// reads whatever its size. The archive index keeps one per diary entry,
// taken when the entry is indexed, and compares them after a walk.
struct TPictureFingerprint {
    std::int64_t size = 0;
    std::uint64_t hash = 0;

    bool operator==(const TPictureFingerprint&) const = default;
};

// How much of each end of a picture the hash covers.
inline constexpr std::int64_t kFingerprintSpan = 64 << 10;

// The fingerprint of the regular file at path; nothing when it cannot be
// read. Stable from build to build: the index stores it.
std::optional<TPictureFingerprint> FingerprintOf(const std::string& path);
