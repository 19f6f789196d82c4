// The worker pool: its size rule, what it prints, job numbering, and that every job runs exactly once.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "globals.hpp"
#include "headless_fixture.hpp"
#include "platform.hpp"
#include "util_threadpool.hpp"
#include "wait_until.hpp"

namespace {

// One row of the size rule: the three inputs of poolSize and the number of workers it must answer.
struct SizeCase {
    bool multithread;
    int configured;
    int cores;
    int expected;
};

TEST(ThreadPoolSize, FollowsTheSettingsAndTheCores) {
    // Without multithreading the size is 0 whatever else is given. A positive configured size is
    // taken as it is, even above the core count: 16 on 2 cores stays 16. Zero or a negative size
    // falls back to one less than the cores, but at least 1: 8 cores give 7, while 1 core and a
    // count of 0 both give 1.
    const SizeCase cases[] = {
        {false, 4, 8, 0}, {false, 0, 1, 0}, {true, 3, 8, 3}, {true, 1, 8, 1},  {true, 16, 2, 16},
        {true, 0, 8, 7},  {true, 0, 2, 1},  {true, 0, 1, 1}, {true, -3, 4, 3}, {true, 0, 0, 1},
    };
    for (const SizeCase& c : cases) {
        EXPECT_EQ(ThreadPool::poolSize(c.multithread, c.configured, c.cores), c.expected)
            << "multithread " << c.multithread << ", configured " << c.configured << ", cores " << c.cores;
    }
}

// Fills the global settings from a typed file and makes the next pool read them.
class ThreadPoolTest : public ::testing::Test {
protected:
    // Must return void, because a failed ASSERT_TRUE leaves the function with a plain return.
    void useSettings(bool multithread, int size) {
        const std::string file = dir.file("config.txt");
        writeFile(file, gameSettings({{"config.multithread", multithread ? "true" : "false"},
                                      {"config.threadPoolSize", std::to_string(size)}}));
        config.clear();
        std::string err;
        ASSERT_TRUE(config.parse(file.c_str(), err)) << err;
        // The pool keeps the settings it has read across instances, so without this call the next
        // pool would still follow the former ones.
        ThreadPool::forgetSettings();
    }
    // Builds a pool and returns what it printed.
    std::string build(std::unique_ptr<ThreadPool>& pool) {
        testing::internal::CaptureStdout();
        // When pool already holds one, the new pool is built before the old one is destroyed, so
        // both exist for a moment within the capture.
        pool = std::make_unique<ThreadPool>();
        return testing::internal::GetCapturedStdout();
    }
    // The settings and what the pool remembers of them outlive a test, so both are reset here to
    // keep them from reaching the next one.
    void TearDown() override {
        ThreadPool::forgetSettings();
        config.clear();
    }
    TempDir dir;
};

TEST_F(ThreadPoolTest, PrintsTheCoresAndThePoolSize) {
    const int cores = platform::getNumCores();
    const std::string coreLine = "Cores detected : " + std::to_string(cores) + "\n";
    struct Case {
        bool multithread;
        int size;
        std::string sizeLine;
    } cases[] = {
        {false, 3, ""},
        {true, 3, "Background threads pool size (from config.txt) : 3\n"},
        {true, 0, "Background threads pool size : " + std::to_string(cores > 1 ? cores - 1 : 1) + "\n"},
    };
    for (const Case& c : cases) {
        useSettings(c.multithread, c.size);
        std::unique_ptr<ThreadPool> pool;
        EXPECT_EQ(build(pool), coreLine + c.sizeLine);
        EXPECT_EQ(pool->nbCores, cores);
        EXPECT_EQ((int)pool->threads.size(), ThreadPool::poolSize(c.multithread, c.size, cores));
    }
}

TEST_F(ThreadPoolTest, SettingsAreReadOncePerRun) {
    useSettings(false, 2);
    std::unique_ptr<ThreadPool> pool;
    build(pool);
    EXPECT_FALSE(ThreadPool::isMultiThreadEnabled());
    // A changed file is not seen until the settings are forgotten.
    writeFile(dir.file("config.txt"), gameSettings({{"config.multithread", "true"}, {"config.threadPoolSize", "2"}}));
    config.clear();
    std::string err;
    ASSERT_TRUE(config.parse(dir.file("config.txt").c_str(), err)) << err;
    // The new values are parsed by now, yet this second pool must still follow the first reading
    // and start no workers.
    build(pool);
    EXPECT_TRUE(pool->threads.empty());
    EXPECT_FALSE(ThreadPool::isMultiThreadEnabled());
    ThreadPool::forgetSettings();
    build(pool);
    EXPECT_EQ(pool->threads.size(), 2u);
    EXPECT_TRUE(ThreadPool::isMultiThreadEnabled());
}

// The count goes through the data pointer and is atomic because workers may call this at the same
// time. The 7 is a marker that waitForJob has to hand back.
int countRun(void* data) {
    static_cast<std::atomic<int>*>(data)->fetch_add(1);
    return 7;
}

TEST_F(ThreadPoolTest, WithoutMultithreadingJobsAreNumberedButNeverRun) {
    useSettings(false, 4);
    std::unique_ptr<ThreadPool> pool;
    build(pool);
    std::atomic<int> runs{0};
    for (int expected = 0; expected < 3; ++expected) EXPECT_EQ(pool->addJob(countRun, &runs), expected);
    EXPECT_EQ(runs.load(), 0);
    EXPECT_EQ(pool->finishedCount(), 0);
    EXPECT_FALSE(pool->isJobDone(0));
    EXPECT_FALSE(pool->waitForJob(0));  // would never finish: answered at once
}

// The atomic member makes a Job impossible to copy or move, so a vector of them gets its full size
// at construction, which also keeps the addresses given to the pool valid.
struct Job {
    std::atomic<int> runs{0};
    int value = 0;
};

// The result depends on the job, so one delivered under the wrong number shows: job 5 must give
// 15.
int runJob(void* data) {
    Job* job = static_cast<Job*>(data);
    job->runs.fetch_add(1);
    return job->value * 3;
}

// Polls until the pool has finished n jobs; false after ten seconds.
bool waitFinished(ThreadPool& pool, int n) {
    return waitUntil([&] { return pool.finishedCount() >= n; });
}

// Regression for the queue's emptiness being tested outside its lock: a data race between workers
// on the queue (ThreadSanitizer reports it within this test).
TEST_F(ThreadPoolTest, ManyJobsOnSeveralWorkersEachRunExactlyOnce) {
    useSettings(true, 4);
    std::unique_ptr<ThreadPool> pool;
    build(pool);
    ASSERT_EQ(pool->threads.size(), 4u);
    const int n = 2000;
    std::vector<Job> jobs(n);
    for (int i = 0; i < n; ++i) {
        // Set before the job is queued, since a worker may start it at once.
        jobs[i].value = i;
        EXPECT_EQ(pool->addJob(runJob, &jobs[i]), i);
    }
    ASSERT_TRUE(waitFinished(*pool, n));
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(jobs[i].runs.load(), 1) << "job " << i;
        ASSERT_TRUE(pool->isJobDone(i)) << "job " << i;
        // Results run from 0 to 5997, so -1 reveals a result that was never written, even for job
        // 0.
        int result = -1;
        EXPECT_TRUE(pool->waitForJob(i, &result));
        EXPECT_EQ(result, 3 * i);
    }
    EXPECT_EQ(pool->finishedCount(), n);
}

TEST_F(ThreadPoolTest, TwoJobsOnTwoWorkersBothRunOnce) {
    useSettings(true, 2);
    std::unique_ptr<ThreadPool> pool;
    build(pool);
    // A counter for each job tells one job run twice from two jobs run once, which a shared total
    // of 2 would not.
    std::array<std::atomic<int>, 2> runs{};
    const int a = pool->addJob(countRun, &runs[0]);
    const int b = pool->addJob(countRun, &runs[1]);
    ASSERT_TRUE(waitFinished(*pool, 2));
    ASSERT_TRUE(pool->isJobDone(a));
    ASSERT_TRUE(pool->isJobDone(b));
    int ra = 0, rb = 0;
    ASSERT_TRUE(pool->waitForJob(a, &ra));
    ASSERT_TRUE(pool->waitForJob(b, &rb));
    EXPECT_EQ(ra, 7);
    EXPECT_EQ(rb, 7);
    EXPECT_EQ(runs[0].load(), 1);
    EXPECT_EQ(runs[1].load(), 1);
}

TEST_F(ThreadPoolTest, AJobWithoutAFunctionIsSkipped) {
    useSettings(true, 1);
    std::unique_ptr<ThreadPool> pool;
    build(pool);
    std::atomic<int> runs{0};
    // The empty job takes a number but never counts as finished. With a single worker, an empty
    // job that ended or blocked its thread would keep the next one from running.
    const int empty = pool->addJob(nullptr, &runs);
    const int real = pool->addJob(countRun, &runs);
    EXPECT_EQ(real, empty + 1);
    ASSERT_TRUE(waitFinished(*pool, 1));
    ASSERT_TRUE(pool->isJobDone(real));
    ASSERT_TRUE(pool->waitForJob(real));
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(pool->finishedCount(), 1);
    EXPECT_FALSE(pool->isJobDone(empty));
    EXPECT_FALSE(pool->waitForJob(empty));
    EXPECT_FALSE(pool->waitForJob(real + 1));  // never queued
}

// Regression for workers that were never joined: destroying a pool whose threads are still
// joinable calls std::terminate.
TEST_F(ThreadPoolTest, DestroyingAPoolJoinsItsWorkersAndRunsNoJobTwice) {
    useSettings(true, 3);
    // Declared outside the block so that the jobs outlive the pool whose workers write to them.
    std::vector<Job> jobs(300);
    {
        std::unique_ptr<ThreadPool> pool;
        build(pool);
        for (Job& job : jobs) pool->addJob(runJob, &job);
    }  // joins while jobs are still queued or running
    // At most one, not exactly one: a job still queued when the pool is destroyed may never run.
    for (const Job& job : jobs) EXPECT_LE(job.runs.load(), 1);
}

}  // namespace
