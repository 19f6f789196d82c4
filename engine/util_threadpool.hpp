// Background jobs on worker threads, so that slow preparation can go on while a screen is shown.
// The pool is sized from "config.multithread" and "config.threadPoolSize"; with multithreading off it
// starts no thread and queued jobs never run.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A counting semaphore (C++17 has none).
class Semaphore {
public:
    explicit Semaphore(int initial = 0) : count(initial) {}
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Waits until the count is positive, then takes one.
    void lock();
    // Adds one and wakes a waiter.
    void unlock();
    // Takes one if the count is positive; never waits.
    bool tryLock();
    // Waits until the count is positive or the flag is set; takes one and returns true only in the
    // first case. The flag's setter must call wakeAll afterwards.
    bool lockUnless(const std::atomic<bool>& stop);
    void wakeAll();
    // The current count, for polling.
    int value();

private:
    std::mutex mutex;
    std::condition_variable cond;
    int count;
};

// One job.
struct ThreadData {
    int id = 0;                    // the job number, from 0 in each pool
    void* data = nullptr;          // the job's argument
    Semaphore done;                // released once, when the job has run
    int (*func)(void*) = nullptr;  // the job; a job without one is never run
    int result = 0;                // what func returned
};

class ThreadPool {
public:
    std::vector<std::thread> threads;  // the workers
    int nbCores = 0;                   // the processor count

    // Reads the settings (once per run), prints the core count and the pool size, starts the workers.
    ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;
    // Stops the workers after their current job and joins them; jobs still queued are dropped.
    ~ThreadPool();

    // Queues a job and returns its number. The caller does not wait; the pool owns the job record.
    int addJob(int (*func)(void*), void* data);

    // Blocks until job `id` has run and gives its result. False at once for an unknown id, a job
    // without a function, or a pool with no worker (such jobs would never finish).
    bool waitForJob(int id, int* result = nullptr);
    // True once job `id` has run; never waits.
    bool isJobDone(int id);
    // Jobs that have run so far.
    int finishedCount();

    // "config.multithread", read on the first call and kept.
    static bool isMultiThreadEnabled();
    // "config.threadPoolSize", read on the first call and kept.
    static int configuredPoolSize();
    // Forgets both settings so the next pool reads them again (tests change the settings).
    static void forgetSettings();
    // Worker count: 0 without multithreading, else the configured size when at least 1, else one
    // fewer than the cores but at least 1.
    static int poolSize(bool multithread, int configuredSize, int cores);

private:
    void workerLoop();
    ThreadData* findJob(int id);

    // All job records, indexed by id; guarded by todoMutex like todoList and jobId.
    std::vector<std::unique_ptr<ThreadData>> jobs;
    std::deque<ThreadData*> todoList;   // queued jobs, oldest first
    std::vector<ThreadData*> finished;  // jobs that have run
    std::mutex todoMutex;
    std::mutex finishedMutex;
    Semaphore sem;  // counts queued jobs
    int jobId = 0;  // the next job number
    std::atomic<bool> stopping{false};
};
