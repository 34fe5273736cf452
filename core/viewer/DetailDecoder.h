#pragma once
#include "Picture.h"
#include "Worker.h"

#include <QImage>
#include <QObject>
#include <QSize>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// A sharper decode of the picture on show, asked for by a zoomed view: the
// file as it was read, decoded for the device pixels the view covers.
struct TDetailPicture {
    std::shared_ptr<const TPictureFile> file;
    QSize pixels;  // as asked for
    QImage picture;
};

// Decodes the pictures a zoomed preview needs sharper than the preview's
// own decode, on one worker thread it keeps for its lifetime, so that
// zooming never waits for a decoder. The preview owns one and asks it for a
// file and a size; only the newest request counts (one not yet started is
// replaced), and what a decode gives reaches Decoded on the owner's thread,
// where the preview checks that it still wants it. A decode that fails
// delivers nothing: the picture already shown stays. Destruction waits for
// the decode in flight and joins the thread; a result still on its way is
// dropped with the object.
class TDetailDecoder : public QObject {
    Q_OBJECT
public:
    using TDecoder = std::function<QImage(const TPictureFile& file, QSize pixels)>;

    // Decodes with TPictureFile::Decode.
    explicit TDetailDecoder(QObject* parent = nullptr);
    ~TDetailDecoder() override;
    TDetailDecoder(const TDetailDecoder&) = delete;
    TDetailDecoder& operator=(const TDetailDecoder&) = delete;

    // Replaces the decoder, for tests that need to hold a decode; the decode
    // in flight keeps the one it started with.
    void SetDecoder(TDecoder decoder);

    void Request(std::shared_ptr<const TPictureFile> file, QSize pixels);
    // Drops the request not yet started; the decode in flight still ends
    // and is delivered.
    void Forget();
    // For tests: waits until nothing is asked or decoding and every result
    // has been posted; false after ms.
    bool WaitIdle(int ms);

signals:
    void Decoded(const TDetailPicture& detail);

private:
    struct TJob {
        std::shared_ptr<const TPictureFile> file;
        QSize pixels;
    };
    void Run(std::stop_token stop, TRun run);

    TDecoder FDecoder;
    std::mutex FMutex;
    std::condition_variable_any FWake;  // the worker: a new request (a stop wakes it too)
    std::condition_variable FSettled;   // WaitIdle: a decode ended
    std::optional<TJob> FPending;
    bool FBusy = false;
    TWorker FWorker{this};  // last: its run starts once everything above is there
};
