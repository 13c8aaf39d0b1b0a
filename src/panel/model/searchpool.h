// CSearchPool: threads that run the tasks of one batch side by side, the
// calling thread taking its share, so that a library's collections are
// searched on every core. A task is taken by one thread only; Run returns when
// every task of the batch has returned. One batch at a time: Run is called
// from one thread. A thread out of work spins a fraction of a millisecond
// before it sleeps, so the next search of a burst finds it awake.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class CSearchPool {
public:
    // threads: how many run a batch, the calling thread counted; 0 one per core.
    explicit CSearchPool(size_t threads = 0);
    // Waits for the threads to end.
    ~CSearchPool();
    CSearchPool(const CSearchPool&) = delete;
    CSearchPool& operator=(const CSearchPool&) = delete;

    size_t Threads() const { return m_workers.size() + 1; }
    // The cores of this machine (1 when it cannot tell).
    static size_t DefaultThreads();

    // Calls task(k) once for every k of order, the threads taking them in that
    // order (the longest first keeps the threads busy to the end). The first
    // exception a task throws is thrown here once all have returned.
    void Run(const std::vector<size_t>& order, const std::function<void(size_t)>& task);

private:
    void WorkerLoop();
    // Takes and runs tasks of the batch until none is left.
    void TakeTasks();

    std::vector<std::thread> m_workers;
    std::mutex m_mutex;
    std::condition_variable m_wake;     // a new batch, or the end
    std::condition_variable m_settled;  // the batch's tasks are done and no worker is in it
    bool m_bStopping = false;
    size_t m_generation = 0;            // batches started
    std::atomic<size_t> m_published{0};  // m_generation, read without the lock while spinning
    std::atomic<size_t> m_busyWorkers{0};  // workers inside a batch; changed under the lock
    // The batch, while it runs; a worker enters it only while it is set, and
    // it is cleared only once no worker is inside.
    const std::vector<size_t>* m_pOrder = nullptr;
    const std::function<void(size_t)>* m_pTask = nullptr;
    std::atomic<size_t> m_next{0};
    std::atomic<size_t> m_unfinished{0};
    std::exception_ptr m_error;
};
