#pragma once
#include <string>
#include <string_view>
#include <vector>

// A JPEG stream with the scans a reduced decode never uses cut out, and what
// the walk over its marker segments found.
struct TPrunedJpeg {
    int Scans = 0;       // start-of-scan markers seen, counting stops past the limit
    int Dropped = 0;     // scans left out of Stream
    bool Clean = false;  // every segment stood where the format puts it: Stream is usable
    std::string Stream;  // the input without the dropped scans
};

// Copies a progressive JPEG stream, leaving out the AC scans (spectral start
// above zero) of the components whose ids are listed in dcOnly. At 1/8 scale
// libjpeg draws such a component from its DC coefficients alone, so those
// scans, usually most of the file, would be decoded for nothing. Stops early,
// not Clean, when the stream holds more than maxScans scans or when a segment
// is not where it should be; the caller then decodes the original. A stream
// that simply ends early is Clean: the decoder treats the copy as it would
// the original.
TPrunedJpeg PruneAcScans(std::string_view jpeg, const std::vector<int>& dcOnly, int maxScans);
