#include "panel/model/searchpool.h"

#include <chrono>
#include <utility>

namespace {

// How long a thread that ran out of work keeps looking for more before it
// sleeps: searches come in bursts (a keyword typed again, a book chosen in
// the research dock), and waking a sleeping thread can take longer than a
// collection's search.
constexpr std::chrono::microseconds kSpin{200};

// Spins until done() holds or kSpin has passed; true when done() holds.
template <typename Done>
bool SpinUntil(Done done) {
    const auto until = std::chrono::steady_clock::now() + kSpin;
    for (unsigned i = 0;; ++i) {
        if (done()) return true;
        if ((i & 63) == 63 && std::chrono::steady_clock::now() >= until) return false;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
}

}  // namespace

size_t CSearchPool::DefaultThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : cores;
}

CSearchPool::CSearchPool(size_t threads) {
    if (threads == 0) threads = DefaultThreads();
    for (size_t i = 1; i < threads; ++i) m_workers.emplace_back([this] { WorkerLoop(); });
}

CSearchPool::~CSearchPool() {
    {
        const std::lock_guard lock(m_mutex);
        m_bStopping = true;
        m_published.store(m_generation + 1);  // ends the spinning
    }
    m_wake.notify_all();
    for (std::thread& worker : m_workers) worker.join();
}

void CSearchPool::Run(const std::vector<size_t>& order, const std::function<void(size_t)>& task) {
    if (order.empty()) return;
    {
        const std::lock_guard lock(m_mutex);
        m_pOrder = &order;
        m_pTask = &task;
        m_error = nullptr;
        m_next.store(0);
        m_unfinished.store(order.size());
        ++m_generation;
        m_published.store(m_generation);
    }
    if (order.size() > 1) m_wake.notify_all();
    TakeTasks();
    SpinUntil([this] { return m_unfinished.load() == 0 && m_busyWorkers.load() == 0; });
    std::unique_lock lock(m_mutex);
    m_settled.wait(lock, [this] { return m_unfinished.load() == 0 && m_busyWorkers.load() == 0; });
    m_pOrder = nullptr;
    m_pTask = nullptr;
    if (m_error) std::rethrow_exception(std::exchange(m_error, nullptr));
}

void CSearchPool::TakeTasks() {
    for (;;) {
        const size_t k = m_next.fetch_add(1);
        if (k >= m_pOrder->size()) return;
        try {
            (*m_pTask)((*m_pOrder)[k]);
        } catch (...) {
            const std::lock_guard lock(m_mutex);
            if (!m_error) m_error = std::current_exception();
        }
        if (m_unfinished.fetch_sub(1) == 1) {
            const std::lock_guard lock(m_mutex);  // so the caller cannot miss the wake-up
            m_settled.notify_all();
        }
    }
}

void CSearchPool::WorkerLoop() {
    size_t seen = 0;
    for (;;) {
        SpinUntil([&] { return m_published.load() != seen; });
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [&] { return m_bStopping || m_generation != seen; });
        if (m_bStopping) return;
        seen = m_generation;
        if (!m_pOrder) continue;  // woken after the batch ended: nothing of it is left
        ++m_busyWorkers;
        lock.unlock();
        TakeTasks();
        lock.lock();
        if (--m_busyWorkers == 0) m_settled.notify_all();
    }
}
