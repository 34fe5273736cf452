#include "JpegScanPruner.h"

#include "JpegMarkers.h"

#include <algorithm>
#include <cstring>

namespace {

// Where the entropy-coded data starting at pos end: at the next marker that is
// neither a stuffed zero nor a restart marker, or at the end of the data.
size_t EndOfEntropyData(const unsigned char* data, size_t size, size_t pos)
{
    while (pos < size) {
        const void* hit = std::memchr(data + pos, kJpegMarker, size - pos);
        if (!hit)
            return size;
        pos = static_cast<size_t>(static_cast<const unsigned char*>(hit) - data);
        if (pos + 1 >= size)
            return size;
        const unsigned char next = data[pos + 1];
        if (next == kJpegStuffed || IsJpegRestart(next))
            pos += 2;
        else if (next == kJpegMarker)
            pos += 1;  // fill byte before a marker
        else
            return pos;
    }
    return size;
}

}  // namespace

TPrunedJpeg PruneAcScans(std::string_view jpeg, const std::vector<int>& dcOnly, int maxScans)
{
    TPrunedJpeg pruned;
    const auto* data = reinterpret_cast<const unsigned char*>(jpeg.data());
    const size_t size = jpeg.size();
    if (size < 2 || data[0] != kJpegMarker || data[1] != kJpegSoi)
        return pruned;
    std::string& out = pruned.Stream;
    out.reserve(size);
    out.append(jpeg.substr(0, 2));

    size_t pos = 2;
    while (pos < size) {
        if (data[pos] != kJpegMarker)
            return pruned;
        size_t at = pos;
        while (at < size && data[at] == kJpegMarker)
            ++at;
        if (at >= size)
            break;
        const unsigned char code = data[at];
        if (code == kJpegEoi) {
            out.push_back(static_cast<char>(kJpegMarker));
            out.push_back(static_cast<char>(kJpegEoi));
            pruned.Clean = true;
            return pruned;
        }
        if (code == kJpegStuffed || code == kJpegSoi)
            return pruned;
        if (code == kJpegTem || IsJpegRestart(code)) {
            out.push_back(static_cast<char>(kJpegMarker));
            out.push_back(static_cast<char>(code));
            pos = at + 1;
            continue;
        }
        if (at + 2 >= size)
            break;
        const size_t length = (size_t{data[at + 1]} << 8) | data[at + 2];
        if (length < 2)
            return pruned;
        const size_t segmentEnd = std::min(at + 1 + length, size);
        if (code != kJpegSos) {
            out.push_back(static_cast<char>(kJpegMarker));
            out.append(jpeg.substr(at, segmentEnd - at));
            pos = segmentEnd;
            continue;
        }

        if (++pruned.Scans > maxScans)
            return pruned;
        if (at + 1 + length > size)
            break;
        // Length, component count, two bytes per component, then Ss, Se and Ah/Al.
        const size_t components = data[at + 3];
        if (components == 0 || length != 6 + 2 * components)
            return pruned;
        const unsigned spectralStart = data[at + 4 + 2 * components];
        bool drop = spectralStart > 0;
        for (size_t i = 0; i < components && drop; ++i) {
            const int id = data[at + 4 + 2 * i];
            drop = std::find(dcOnly.begin(), dcOnly.end(), id) != dcOnly.end();
        }
        const size_t scanEnd = EndOfEntropyData(data, size, segmentEnd);
        if (drop) {
            ++pruned.Dropped;
        } else {
            out.push_back(static_cast<char>(kJpegMarker));
            out.append(jpeg.substr(at, scanEnd - at));
        }
        pos = scanEnd;
    }
    // The data end before EOI: a truncated file, which the decoder finishes as
    // best it can, from the copy as from the original.
    out.append(jpeg.substr(pos));
    pruned.Clean = true;
    return pruned;
}
