#pragma once

#include <juce_graphics/juce_graphics.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "files/KickExport.h"

// Renders and writes kicks on threads of its own while the caller prepares the next ones
// from the instrument, which only the caller's thread may touch. Every kick renders on an
// engine of its own, so each file is the same whatever the number of threads or the order
// they finish in.
class KickWriterPool
{
public:
    struct Job
    {
        kickrender::Source source;
        juce::File file;
        juce::Image picture; // none when null
        juce::File pictureFile;
    };

    KickWriterPool (int threads, const kickexport::FileFormat& format);
    ~KickWriterPool();

    // Queues a job, waiting while each thread has one waiting already. False, taking
    // nothing more, once a job has failed.
    bool add (Job job);

    // Waits for the queued jobs, calling `progress` with the number written after each.
    // The first failure, if any.
    juce::Result finish (const std::function<void (int written)>& progress);

    int written() const;

private:
    void work();
    static juce::Result write (const Job& job, const kickexport::FileFormat& format);

    const kickexport::FileFormat format;
    const size_t waitingLimit;
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::deque<Job> queue;
    int busy = 0, done = 0;
    bool closing = false;
    juce::Result failure = juce::Result::ok();
    std::vector<std::thread> threads;
};
