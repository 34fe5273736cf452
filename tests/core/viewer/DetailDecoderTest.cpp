/*
 * Checks that TDetailDecoder runs one decode at a time, keeps only the newest waiting request and
 * survives a decode that throws. A substitute decoder records each requested width and then blocks
 * on a gate, which lets the test decide what is still running when further requests arrive.
 */
#include "DetailDecoder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace {

using namespace std::chrono_literals;

std::shared_ptr<const TPictureFile> SmallBitmap()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return std::make_shared<const TPictureFile>(TPictureFile::FromBytes("small.bmp", bytes.toStdString()));
}

// A decode waits for the first request to be let through; the requests
// made meanwhile are replaced by the newest, and a decode that fails
// delivers nothing.
TEST(DetailDecoder, DecodesOnlyTheNewestRequestAndKeepsFailuresToItself)
{
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<int> decoded;
        bool open = false;
    };
    auto gate = std::make_shared<Gate>();
    TDetailDecoder decoder;
    decoder.SetDecoder([gate](const TPictureFile&, QSize pixels) {
        std::unique_lock lock(gate->mutex);
        gate->decoded.push_back(pixels.width());
        gate->changed.notify_all();
        // Waiting releases the mutex, so the test can look at decoded and open the gate meanwhile.
        gate->changed.wait(lock, [&] { return gate->open; });
        if (pixels.width() == 13)
            throw std::runtime_error("damaged");
        return QImage(pixels, QImage::Format_RGB32);
    });
    std::vector<int> delivered;
    QObject::connect(&decoder, &TDetailDecoder::Decoded,
                     [&](const TDetailPicture& detail) { delivered.push_back(detail.picture.width()); });
    const auto file = SmallBitmap();

    decoder.Request(file, {100, 100});
    {
        std::unique_lock lock(gate->mutex);
        // The first decode must have begun before more requests follow, or they could replace it
        // and 100 would never be decoded.
        ASSERT_TRUE(gate->changed.wait_for(lock, 5s, [&] { return !gate->decoded.empty(); }));
    }
    decoder.Request(file, {200, 200});
    decoder.Request(file, {300, 300});
    {
        const std::lock_guard lock(gate->mutex);
        // Set under the mutex so that the waiting decode cannot miss the change. The gate stays
        // open, so 300 passes straight through.
        gate->open = true;
    }
    gate->changed.notify_all();
    ASSERT_TRUE(decoder.WaitIdle(5000));
    // Runs the events posted to this thread, so that deliveries queued here arrive before they are
    // compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(gate->decoded, (std::vector<int>{100, 300}));
    EXPECT_EQ(delivered, (std::vector<int>{100, 300}));

    decoder.Request(file, {13, 13});
    // A failed decode must still leave the decoder idle, not busy for good.
    ASSERT_TRUE(decoder.WaitIdle(5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, (std::vector<int>{100, 300}));
}

}  // namespace
