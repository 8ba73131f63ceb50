/*
 * Runs a bounded queue between one producing caller and a set of worker threads. add blocks the
 * caller until fewer jobs wait than there are threads; each worker takes a job under the one
 * mutex, renders and writes it with the lock released, then records the outcome and wakes everyone
 * through the single condition variable. finish waits on that same variable until the queue is
 * empty and no worker is busy, or until a failure has emptied the queue. Only the first failure is
 * kept.
 */
#include "KickWriterPool.h"

#include "KickPlot.h"
#include "WavOutput.h"

KickWriterPool::KickWriterPool (int threadCount, const kickexport::FileFormat& fileFormat)
    : format (fileFormat),
      waitingLimit (static_cast<size_t> (juce::jmax (threadCount, 1)))
{
    for (int i = 0; i < juce::jmax (threadCount, 1); ++i)
        threads.emplace_back ([this] { work(); });
}

KickWriterPool::~KickWriterPool()
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        closing = true;
        // Jobs still waiting are dropped unwritten; a worker that is mid-write finishes that job,
        // then sees closing and returns.
        queue.clear();
    }
    changed.notify_all();
    for (auto& thread : threads)
        thread.join();
}

bool KickWriterPool::add (Job job)
{
    std::unique_lock<std::mutex> lock (mutex);
    changed.wait (lock, [this] { return queue.size() < waitingLimit || failure.failed(); });
    if (failure.failed())
        return false;
    queue.push_back (std::move (job));
    changed.notify_all();
    return true;
}

juce::Result KickWriterPool::finish (const std::function<void (int)>& progress)
{
    std::unique_lock<std::mutex> lock (mutex);
    // progress is called only when done has changed since the last call, and outside the lock so
    // the callback cannot hold up the workers.
    for (int shown = -1;;)
    {
        if (done != shown)
        {
            shown = done;
            lock.unlock();
            progress (shown);
            lock.lock();
        }
        if ((queue.empty() && busy == 0) || failure.failed())
            break;
        changed.wait (lock);
    }
    return failure;
}

int KickWriterPool::written() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return done;
}

void KickWriterPool::work()
{
    std::unique_lock<std::mutex> lock (mutex);
    for (;;)
    {
        changed.wait (lock, [this] { return closing || ! queue.empty(); });
        if (closing)
            return;

        auto job = std::move (queue.front());
        queue.pop_front();
        ++busy;
        changed.notify_all(); // room in the queue

        lock.unlock();
        const auto result = write (job, format);
        job = {}; // the samples and the picture go before the next job comes
        lock.lock();

        --busy;
        // Only the first failure is kept. Clearing the queue lets both add and finish stop waiting
        // at once.
        if (result.failed() && failure.wasOk())
        {
            failure = result;
            queue.clear();
        }
        else if (result.wasOk())
        {
            ++done;
        }
        changed.notify_all();
    }
}

juce::Result KickWriterPool::write (const Job& job, const kickexport::FileFormat& fileFormat)
{
    juce::MemoryBlock bytes;
    if (! kickexport::exportToMemory (job.source, bytes, fileFormat))
        return juce::Result::fail ("cannot render the kick for " + job.file.getFileName());
    auto result = writeOutputFile (job.file, bytes, DiskSync::byCaller);
    if (result && job.picture.isValid())
        result = writeOutputFile (job.pictureFile, encodePng (job.picture), DiskSync::byCaller);
    return result;
}
