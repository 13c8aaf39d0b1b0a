// CParallelJob: one parallel-passage search of the reader window, a passage
// or a book against a range, run on a thread of its own (with the search's
// own helpers) over a copy of the collection the job opens for itself, so
// that the window's searches, its scope switches and its closing never share
// an index with it. The progress can be read and the run cancelled from any
// thread; destroying the job cancels a run still going and waits for its
// thread. The places found point into the job's own outline and stay valid
// while the job lives.
#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "index/searchscope.h"
#include "panel/model/parallelsearch.h"

class CParallelJob {
public:
    struct Request {
        std::filesystem::path folder;  // the collection
        const SearchScope* scope = &SearchScope::kFull;
        // A passage: its text, or, while that is empty, the text of this page
        // of the store in the scope. A passage longer than a search takes is
        // searched by its first CParallelSearch::kMaxPassage characters.
        std::u32string passage;
        int passagePage = -1;
        int bookRecord = 0;   // a book or volume searched against the range instead of a passage
        int rangeRecord = 0;  // 0: the whole collection
        // The search's options. Its progress, when set, is told too, on the
        // job's thread; returning false cancels the run as Cancel does.
        CParallelSearch::Options options;
    };

    enum class State { kRunning, kFinished, kCancelled, kFailed };

    // Starts the run. finished (may be empty) is called on the job's thread
    // once the outcome is set, the last thing the thread does.
    CParallelJob(Request request, std::function<void()> finished);
    ~CParallelJob();
    CParallelJob(const CParallelJob&) = delete;
    CParallelJob& operator=(const CParallelJob&) = delete;

    const Request& GetRequest() const { return m_Request; }
    bool IsBook() const { return m_Request.bookRecord != 0; }
    // The render scope the places' positions count in.
    RenderScope GetRenderScope() const { return m_Request.scope->renderScope; }

    // Asks the run to stop; it ends soon after as kCancelled (or as it was, when already over).
    void Cancel() { m_bCancel = true; }
    bool IsCancelRequested() const { return m_bCancel.load(std::memory_order_relaxed); }
    State GetState() const { return m_State.load(std::memory_order_acquire); }
    // Steps of the run done and in all, as the search counts them (0 of 0 before it tells).
    size_t Done() const { return m_nDone.load(std::memory_order_relaxed); }
    size_t Total() const { return m_nTotal.load(std::memory_order_relaxed); }

    // REQUIRES: GetState() != kRunning. The parallels, or the status of a
    // passage the search refused (too short); empty when cancelled or failed.
    const CParallelSearch::Result& GetResult() const { return m_Result; }
    // What the user is told when the run failed (UTF-8): the collection could
    // not be opened, its index is damaged, it has no table of contents, or a
    // record is not in it.
    const std::string& GetError() const { return m_strError; }
    // The passage was cut to the first kMaxPassage characters.
    bool IsShortened() const { return m_bShortened; }

    // Characters of text the search compares (punctuation and white space left out).
    static size_t PassageLength(std::u32string_view text);
    // text up to its kMaxPassage-th compared character, and whether that cut it.
    static std::u32string FirstPassage(std::u32string_view text, bool* shortened = nullptr);

private:
    void Run();
    void Finish(State state);

    Request m_Request;
    std::function<void()> m_Finished;
    std::atomic<State> m_State{State::kRunning};
    std::atomic<bool> m_bCancel{false};
    std::atomic<size_t> m_nDone{0};
    std::atomic<size_t> m_nTotal{0};
    CParallelSearch::Result m_Result;  // written by the thread before the state leaves kRunning
    std::string m_strError;
    bool m_bShortened = false;
    struct Collection;                 // the job's own model of the collection
    std::unique_ptr<Collection> m_pCollection;
    std::thread m_Thread;              // started last, joined first
};
