// The worker pool. Each pool keeps its own queue, finished list and job numbers, so a test can build
// and drop pools without one seeing another's jobs; the game builds exactly one.
//
// Wake-ups: every addJob releases `sem` once and every worker takes one release before looking at the
// queue. The queue is only ever tested and changed under todoMutex, the finished list only under
// finishedMutex, and no thread holds both. A job's function runs with no lock held.
//
// Shutdown: the destructor raises `stopping` and wakes every worker; a worker stops at its next
// wait, so a job being run is finished first and jobs still queued are dropped.
#include "util_threadpool.hpp"

#include <cstdio>
#include <optional>
#include <system_error>

#include "globals.hpp"
#include "platform.hpp"

// ---- Semaphore ----

void Semaphore::lock() {
    std::unique_lock<std::mutex> lock(mutex);
    cond.wait(lock, [this] { return count > 0; });
    --count;
}

void Semaphore::unlock() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++count;
    }
    cond.notify_one();
}

bool Semaphore::tryLock() {
    std::lock_guard<std::mutex> lock(mutex);
    if (count <= 0) return false;
    --count;
    return true;
}

bool Semaphore::lockUnless(const std::atomic<bool>& stop) {
    std::unique_lock<std::mutex> lock(mutex);
    cond.wait(lock, [&] { return count > 0 || stop.load(); });
    if (stop.load()) return false;
    --count;
    return true;
}

void Semaphore::wakeAll() {
    // Taking the mutex orders the flag change before any waiter's next test of it.
    { std::lock_guard<std::mutex> lock(mutex); }
    cond.notify_all();
}

int Semaphore::value() {
    std::lock_guard<std::mutex> lock(mutex);
    return count;
}

// ---- settings, read once per run ----

namespace {

std::mutex settingsMutex;
std::optional<bool> multithreadSetting;
std::optional<int> poolSizeSetting;

}  // namespace

bool ThreadPool::isMultiThreadEnabled() {
    std::lock_guard<std::mutex> lock(settingsMutex);
    if (!multithreadSetting) multithreadSetting = config.getBoolProperty("config.multithread");
    return *multithreadSetting;
}

int ThreadPool::configuredPoolSize() {
    std::lock_guard<std::mutex> lock(settingsMutex);
    if (!poolSizeSetting) poolSizeSetting = config.getIntProperty("config.threadPoolSize");
    return *poolSizeSetting;
}

void ThreadPool::forgetSettings() {
    std::lock_guard<std::mutex> lock(settingsMutex);
    multithreadSetting.reset();
    poolSizeSetting.reset();
}

int ThreadPool::poolSize(bool multithread, int configuredSize, int cores) {
    if (!multithread) return 0;
    if (configuredSize >= 1) return configuredSize;
    return cores - 1 >= 1 ? cores - 1 : 1;
}

// ---- the pool ----

ThreadPool::ThreadPool() {
    const bool multithread = isMultiThreadEnabled();
    const int configured = configuredPoolSize();
    nbCores = platform::getNumCores();
    printf("Cores detected : %d\n", nbCores);
    const int size = poolSize(multithread, configured, nbCores);
    if (multithread) {
        if (configured >= 1) {
            printf("Background threads pool size (from config.txt) : %d\n", size);
        } else {
            printf("Background threads pool size : %d\n", size);
        }
    }
    threads.reserve(size);
    for (int i = 0; i < size; ++i) {
        try {
            threads.emplace_back(&ThreadPool::workerLoop, this);
        } catch (const std::system_error& e) {
            // The system refused a thread: run with the workers we have.
            fprintf(stderr, "Could not start background thread %d: %s\n", i, e.what());
            break;
        }
    }
}

ThreadPool::~ThreadPool() {
    stopping = true;
    sem.wakeAll();
    for (std::thread& t : threads) t.join();
}

int ThreadPool::addJob(int (*func)(void*), void* data) {
    auto job = std::make_unique<ThreadData>();
    job->func = func;
    job->data = data;
    int id;
    {
        std::lock_guard<std::mutex> lock(todoMutex);
        id = jobId++;
        job->id = id;
        todoList.push_back(job.get());
        jobs.push_back(std::move(job));
    }
    sem.unlock();
    return id;
}

ThreadData* ThreadPool::findJob(int id) {
    std::lock_guard<std::mutex> lock(todoMutex);
    return id >= 0 && id < (int)jobs.size() ? jobs[id].get() : nullptr;
}

bool ThreadPool::waitForJob(int id, int* result) {
    ThreadData* job = findJob(id);
    if (!job || !job->func || threads.empty()) return false;
    job->done.lock();
    // Put the release back, so that later waits on the same job also pass.
    job->done.unlock();
    if (result) *result = job->result;
    return true;
}

bool ThreadPool::isJobDone(int id) {
    ThreadData* job = findJob(id);
    return job && job->done.value() > 0;
}

int ThreadPool::finishedCount() {
    std::lock_guard<std::mutex> lock(finishedMutex);
    return (int)finished.size();
}

void ThreadPool::workerLoop() {
    while (sem.lockUnless(stopping)) {
        ThreadData* job = nullptr;
        {
            std::lock_guard<std::mutex> lock(todoMutex);
            if (todoList.empty()) continue;
            job = todoList.front();
            todoList.pop_front();
        }
        if (!job->func) continue;
        job->result = job->func(job->data);
        job->done.unlock();
        std::lock_guard<std::mutex> lock(finishedMutex);
        finished.push_back(job);
    }
}
