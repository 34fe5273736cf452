#pragma once
#include "FolderWalk.h"
#include "StringList.h"
#include "Worker.h"
#include "caScanFilter.h"

#include <QObject>

#include <memory>
#include <string>

// Scan Files' walk of the scan folder on a worker thread, so that the window
// keeps handling events and repainting while a large or slow tree is walked.
// The window owns one. The walk fills a list of its own; the window's list is
// replaced only when a walk completes (Finished), and a walk that is
// cancelled (Cancel, a new Start, the window closing) delivers nothing. The
// signals arrive on the thread that owns this object; the worker touches
// nothing else.
class TBackgroundScan : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool running READ IsRunning)
public:
    explicit TBackgroundScan(QObject* parent = nullptr);
    // Stops every walk still running and waits for their threads.
    ~TBackgroundScan() override;

    // Walks folder for the pictures filter admits, through calls (the real
    // directory calls when null). A walk still running is cancelled first.
    void Start(std::string folder, const TScanFilter& filter, TFolderCalls* calls = nullptr);
    // Stops the running walk; Cancelled follows, the list found is dropped.
    void Cancel();
    // From Start until Finished or Cancelled has been delivered.
    bool IsRunning() const { return FRunning; }

signals:
    // Pictures found so far, a few times a second at most.
    void Progress(int found);
    // The whole tree was walked: the pictures found, in walk order.
    void Finished(std::shared_ptr<TStringList> found);
    void Cancelled();

private:
    bool FRunning = false;
    // A stopped walk's thread is set aside, never joined here: a walk stalled
    // in a folder call (a network mount that does not answer) returns only
    // when that call does, and joining it on the caller's thread would freeze
    // the window for as long.
    TWorker FWorker{this};  // last: its runs use everything above
};
