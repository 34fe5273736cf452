#include "JpegDecoder.h"

#include "Exception.h"
#include "JpegScanPruner.h"
#include "LargeBlock.h"
#include "Picture.h"
#include "PictureLimits.h"

#include <QSysInfo>

#include <sys/mman.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <jpeglib.h>

namespace {

// libjpeg writes 0xFF into the fourth byte, so the rows are valid RGB32 as they
// come out of the decoder.
constexpr J_COLOR_SPACE kRgb32Space = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB;

struct TErrorManager {
    jpeg_error_mgr Pub;  // first: libjpeg hands a pointer to it back to the callbacks
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
    bool TooManyScans;
    bool Cancelled;
    // Asked at every progress report; null when the decode cannot be
    // cancelled.
    const std::stop_token* Cancel;
};

// One decompression and everything libjpeg's callbacks reach, all plain data:
// a libjpeg error leaves through longjmp, which must skip no destructor, so
// each function that calls into libjpeg sets its own jump point and holds no
// C++ object of its own. libjpeg is C; an exception thrown through it would
// not be safe.
struct TJpegJob {
    jpeg_decompress_struct Info;
    TErrorManager Error;
    jpeg_progress_mgr Progress;
};

extern "C" {
static void ExitWithError(j_common_ptr info)
{
    auto* error = reinterpret_cast<TErrorManager*>(info->err);
    (*info->err->format_message)(info, error->Message);
    std::longjmp(error->Jump, 1);
}

// Warnings come from damaged files that still decode; the picture shows what
// it holds and nothing is printed.
static void IgnoreMessage(j_common_ptr) {}

// libjpeg reports progress once for every row of blocks it reads or
// writes. A progressive file may repeat scans by the thousand, each a full
// pass over the picture, and libjpeg only warns about it; and a decode
// nobody wants any more ends here.
static void WatchProgress(j_common_ptr info)
{
    auto* error = reinterpret_cast<TErrorManager*>(info->err);
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxJpegScans) {
        error->TooManyScans = true;
        std::longjmp(error->Jump, 1);
    }
    if (error->Cancel && error->Cancel->stop_requested()) {
        error->Cancelled = true;
        std::longjmp(error->Jump, 1);
    }
}
}

// Releases libjpeg's memory on every way out of DecodeJpeg; destroying twice,
// or before creation, is harmless.
class TJobGuard {
public:
    explicit TJobGuard(TJpegJob& job) : FJob(job) {}
    ~TJobGuard() { jpeg_destroy_decompress(&FJob.Info); }
    TJobGuard(const TJobGuard&) = delete;
    TJobGuard& operator=(const TJobGuard&) = delete;

private:
    TJpegJob& FJob;
};

// Reads the header and prepares the output at the scale that covers display.
// False after a libjpeg error.
bool ReadHeader(TJpegJob& job, std::string_view jpeg, QSize display)
{
    jpeg_decompress_struct& info = job.Info;
    if (setjmp(job.Error.Jump))
        return false;
    info.err = jpeg_std_error(&job.Error.Pub);
    job.Error.Pub.error_exit = ExitWithError;
    job.Error.Pub.output_message = IgnoreMessage;
    jpeg_create_decompress(&info);
    job.Progress.progress_monitor = WatchProgress;
    info.progress = &job.Progress;
    // A backstop only: the working buffer is checked against the limit before
    // decoding starts, with a clearer message than libjpeg's.
    info.mem->max_memory_to_use = static_cast<long>(kMaxJpegWorkBytes + (std::int64_t{64} << 20));
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.data()), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);

    switch (info.jpeg_color_space) {
    case JCS_GRAYSCALE:
        info.out_color_space = JCS_GRAYSCALE;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        // libjpeg-turbo converts neither to RGB; it does turn YCCK into CMYK.
        info.out_color_space = JCS_CMYK;
        break;
    default:
        info.out_color_space = kRgb32Space;
        break;
    }
    info.scale_num = static_cast<unsigned>(
        JpegScaleEighths(QSize(static_cast<int>(info.image_width), static_cast<int>(info.image_height)), display));
    info.scale_denom = 8;
    jpeg_calc_output_dimensions(&info);
    return true;
}

// Photoshop and ImageMagick write Adobe CMYK inverted (0 is full ink); plain
// CMYK files store ink amounts.
void CmykToRgb32(const JSAMPLE* cmyk, QRgb* out, JDIMENSION width, bool inverted)
{
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4) {
        int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        out[x] = qRgb((c * k + 127) / 255, (m * k + 127) / 255, (y * k + 127) / 255);
    }
}

// Decodes every output row straight into bits. False after a libjpeg error.
bool DecodeRows(TJpegJob& job, uchar* bits, qsizetype bytesPerLine)
{
    jpeg_decompress_struct& info = job.Info;
    if (setjmp(job.Error.Jump))
        return false;
    jpeg_start_decompress(&info);
    if (info.out_color_space == JCS_CMYK) {
        JSAMPARRAY row =
            (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, info.output_width * 4, 1);
        while (info.output_scanline < info.output_height) {
            auto* line = reinterpret_cast<QRgb*>(bits + bytesPerLine * info.output_scanline);
            if (jpeg_read_scanlines(&info, row, 1) != 1)
                break;
            CmykToRgb32(row[0], line, info.output_width, info.saw_Adobe_marker);
        }
    } else {
        constexpr JDIMENSION kBatch = 16;
        JSAMPROW rows[kBatch];
        while (info.output_scanline < info.output_height) {
            const JDIMENSION first = info.output_scanline;
            const JDIMENSION count = std::min(kBatch, info.output_height - first);
            for (JDIMENSION i = 0; i < count; ++i)
                rows[i] = bits + bytesPerLine * (first + i);
            if (jpeg_read_scanlines(&info, rows, count) == 0)
                break;
        }
    }
    // jpeg_finish_decompress is left out on purpose: it would only read on to
    // the end of the file, and stray data there must not cost a picture that
    // is already complete.
    return true;
}

[[noreturn]] void Fail(const TJpegJob& job, const std::string& path)
{
    if (job.Error.Cancelled)
        throw EDecodeCancelled(path);
    if (job.Error.TooManyScans)
        throw EInvalidGraphic(path, "damaged JPEG picture: more than " + std::to_string(kMaxJpegScans) + " scans");
    throw EInvalidGraphic(path, job.Error.Message);
}

QImage::Format OutputFormat(const jpeg_decompress_struct& info)
{
    return info.out_color_space == JCS_GRAYSCALE ? QImage::Format_Grayscale8 : QImage::Format_RGB32;
}

// Both the picture we allocate and the coefficient buffer libjpeg allocates
// for a multi-scan file are sized from the header alone; refuse them before
// either exists.
void CheckMemory(const jpeg_decompress_struct& info, const std::string& path)
{
    const int depth = OutputFormat(info) == QImage::Format_Grayscale8 ? 8 : 32;
    CheckPictureBuffer(path, QSize(static_cast<int>(info.output_width), static_cast<int>(info.output_height)), depth);

    if (!info.progressive_mode && info.comps_in_scan >= info.num_components)
        return;
    std::int64_t workBytes = 0;
    for (int i = 0; i < info.num_components; ++i) {
        const jpeg_component_info& component = info.comp_info[i];
        const std::int64_t h = component.h_samp_factor, v = component.v_samp_factor;
        const std::int64_t columns = (std::int64_t{component.width_in_blocks} + h - 1) / h * h;
        const std::int64_t rows = (std::int64_t{component.height_in_blocks} + v - 1) / v * v;
        workBytes += columns * rows * DCTSIZE2 * std::int64_t{sizeof(JCOEF)};
    }
    if (workBytes > kMaxJpegWorkBytes)
        throw EInvalidGraphic(path, "the picture is too large: decoding this " + std::to_string(info.image_width) +
                                        " x " + std::to_string(info.image_height) + " multi-scan JPEG needs " +
                                        MiBText(workBytes) + ", more than the " + MiBText(kMaxJpegWorkBytes) +
                                        " allowed");
}

// Components that the chosen scale draws from their DC coefficients alone.
std::vector<int> DcOnlyComponents(const jpeg_decompress_struct& info)
{
    std::vector<int> ids;
    for (int i = 0; i < info.num_components; ++i) {
        const jpeg_component_info& component = info.comp_info[i];
#if JPEG_LIB_VERSION >= 70
        const bool dcOnly = component.DCT_h_scaled_size == 1 && component.DCT_v_scaled_size == 1;
#else
        const bool dcOnly = component.DCT_scaled_size == 1;
#endif
        if (dcOnly)
            ids.push_back(component.component_id);
    }
    return ids;
}

// The pool behind jpeg_get_large and jpeg_free_large. Each block carries
// its size in a header of its own: libjpeg hands back to jpeg_free_large a
// size slightly smaller than it asked for. Blocks smaller than kPooledFrom
// are left to malloc, which keeps such blocks by itself; larger ones are
// mappings of their own, faulted in at once (as huge pages where the system
// gives them) and unmapped when the pool lets them go.
constexpr std::size_t kPooledFrom = std::size_t{1} << 20;
constexpr std::size_t kBlockHeader = 64;  // keeps malloc's alignment
// Room for the blocks of a few decodes at once, made in advance: a block is
// kept without allocating, inside libjpeg's call.
constexpr std::size_t kMaxKeptBlocks = 64;

struct TBlockPool {
    TBlockPool() { Free.reserve(kMaxKeptBlocks); }
    std::mutex Mutex;
    std::vector<std::pair<unsigned char*, std::size_t>> Free;  // start, size with header
    TJpegMemoryCounts Counts;
};

// Made once and never destroyed: a decode may still return its blocks while
// the program ends.
TBlockPool& Pool()
{
    static TBlockPool* const pool = new TBlockPool;
    return *pool;
}

void* GetBlock(std::size_t size)
{
    if (size < kPooledFrom) {
        auto* block = static_cast<unsigned char*>(std::malloc(size + kBlockHeader));
        if (!block)
            return nullptr;
        const std::size_t total = size + kBlockHeader;
        std::memcpy(block, &total, sizeof total);
        return block + kBlockHeader;
    }
    const std::size_t page = 4096;
    const std::size_t total = (size + kBlockHeader + page - 1) / page * page;
    {
        TBlockPool& pool = Pool();
        const std::lock_guard lock(pool.Mutex);
        // The smallest kept block that holds it without wasting more than
        // its own size.
        auto best = pool.Free.end();
        for (auto it = pool.Free.begin(); it != pool.Free.end(); ++it)
            if (it->second >= total && it->second <= 2 * total && (best == pool.Free.end() || it->second < best->second))
                best = it;
        if (best != pool.Free.end()) {
            unsigned char* block = best->first;
            pool.Counts.kept -= best->second;
            pool.Free.erase(best);
            ++pool.Counts.reused;
            return block + kBlockHeader;
        }
        ++pool.Counts.fresh;
    }
    void* mapped = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    PrefaultLargeBlock(mapped, 0, total);
    auto* block = static_cast<unsigned char*>(mapped);
    std::memcpy(block, &total, sizeof total);
    return block + kBlockHeader;
}

void FreeBlock(void* object)
{
    if (!object)
        return;
    unsigned char* block = static_cast<unsigned char*>(object) - kBlockHeader;
    std::size_t total = 0;
    std::memcpy(&total, block, sizeof total);
    if (total < kPooledFrom + kBlockHeader) {
        std::free(block);
        return;
    }
    {
        TBlockPool& pool = Pool();
        const std::lock_guard lock(pool.Mutex);
        if (pool.Counts.kept + total <= kMaxKeptJpegBytes && pool.Free.size() < kMaxKeptBlocks) {
            pool.Free.emplace_back(block, total);
            pool.Counts.kept += total;
            return;
        }
    }
    munmap(block, total);
}

}  // namespace

// libjpeg's large allocations: its own versions are plain malloc and free.
// libjpeg returns null from jpeg_get_large as out of memory.
extern "C" void* jpeg_get_large(j_common_ptr, std::size_t sizeofobject)
{
    return GetBlock(sizeofobject);
}

extern "C" void jpeg_free_large(j_common_ptr, void* object, std::size_t)
{
    FreeBlock(object);
}

void ReleaseJpegMemory()
{
    TBlockPool& pool = Pool();
    std::vector<std::pair<unsigned char*, std::size_t>> blocks;
    blocks.reserve(kMaxKeptBlocks);
    {
        const std::lock_guard lock(pool.Mutex);
        blocks.swap(pool.Free);
        pool.Counts.kept = 0;
    }
    for (const auto& [block, size] : blocks)
        munmap(block, size);
}

TJpegMemoryCounts JpegMemoryCounts()
{
    TBlockPool& pool = Pool();
    const std::lock_guard lock(pool.Mutex);
    return pool.Counts;
}

TJpegHeader ReadJpegHeader(std::string_view jpeg, const std::string& path)
{
    TJpegJob job{};
    TJobGuard guard(job);
    if (!ReadHeader(job, jpeg, QSize()))
        Fail(job, path);
    return {QSize(static_cast<int>(job.Info.image_width), static_cast<int>(job.Info.image_height)),
            job.Info.progressive_mode != FALSE};
}

int JpegScaleEighths(QSize natural, QSize display)
{
    if (!display.isValid())
        return 8;
    // libjpeg rounds a scaled dimension up: ceil(size * eighths / 8).
    const auto covers = [](int size, int eighths, int wanted) {
        return (std::int64_t{size} * eighths + 7) / 8 >= wanted;
    };
    for (int eighths = 1; eighths < 8; ++eighths) {
        if (covers(natural.width(), eighths, display.width()) && covers(natural.height(), eighths, display.height()))
            return eighths;
    }
    return 8;
}

QImage DecodeJpeg(std::string_view jpeg, QSize display, const std::string& path, const std::stop_token& cancel)
{
    TJpegJob job{};
    TJobGuard guard(job);
    job.Error.Cancel = &cancel;
    if (!ReadHeader(job, jpeg, display))
        Fail(job, path);
    CheckMemory(job.Info, path);

    // Progressive files hold every coefficient of every block in separate
    // scans; those the chosen scale never uses are cut out before decoding.
    std::string reduced;
    if (job.Info.progressive_mode) {
        const std::vector<int> dcOnly = DcOnlyComponents(job.Info);
        if (!dcOnly.empty()) {
            TPrunedJpeg pruned = PruneAcScans(jpeg, dcOnly, kMaxJpegScans);
            if (pruned.Scans > kMaxJpegScans) {
                job.Error.TooManyScans = true;
                Fail(job, path);
            }
            if (pruned.Clean && pruned.Dropped > 0) {
                reduced = std::move(pruned.Stream);
                jpeg_destroy_decompress(&job.Info);
                if (!ReadHeader(job, reduced, display))
                    Fail(job, path);
                // Smoothing would guess the missing AC coefficients, which
                // this scale does not draw.
                job.Info.do_block_smoothing = FALSE;
            }
        }
    }

    QImage picture(static_cast<int>(job.Info.output_width), static_cast<int>(job.Info.output_height),
                   OutputFormat(job.Info));
    if (picture.isNull())
        throw EInvalidGraphic(path, "not enough memory to decode the picture");
    if (!DecodeRows(job, picture.bits(), picture.bytesPerLine()))
        Fail(job, path);
    return picture;
}
