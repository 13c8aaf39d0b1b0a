/*
 * Runs one parallel-passage search on a thread of its own. The constructor builds a private
 * CSearchModel whose notifier keeps the first message, then starts Run. Run opens the collection,
 * checks the index and the table of contents, resolves the book and range records, and calls
 * CParallelSearch with a progress hook that publishes the counts and checks for cancellation.
 * Every path ends in Finish, which publishes the state only after the result and the error are
 * written.
 */
#include "panel/model/paralleljob.h"

#include <exception>

#include "align/textnormaliser.h"
#include "index/notifier.h"
#include "panel/model/pagealigntexts.h"
#include "panel/model/searchmodel.h"

namespace {

constexpr const char* kCannotOpenMessage = "データを開けませんでした。";
constexpr const char* kNoRecordMessage = "目録に無い項目です。";
constexpr const char* kFailedMessage = "類似箇所を検索できませんでした。";

// Keeps the first thing the collection's index has to tell.
class CFirstMessage : public CNotifier {
public:
    // Only the first non-empty message is kept, so a failed Open reports the first thing the index
    // said.
    void ShowMessage(const std::string& text) override {
        if (m_text.empty()) m_text = text;
    }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

}  // namespace

// Built before the thread starts, so Run finds the model ready; the model reports to this
// notifier.
struct CParallelJob::Collection {
    CFirstMessage notifier;
    CSearchModel model{&notifier};
};

CParallelJob::CParallelJob(Request request, std::function<void()> finished)
    : m_Request(std::move(request)), m_Finished(std::move(finished)), m_pCollection(std::make_unique<Collection>()) {
    // The thread starts in the body, after every member is constructed, because Run reads them at
    // once.
    m_Thread = std::thread(&CParallelJob::Run, this);
}

CParallelJob::~CParallelJob() {
    // Cancelling first makes a running search stop at its next progress call. The join keeps
    // m_pCollection and the other members alive while Run still uses them.
    Cancel();
    if (m_Thread.joinable()) m_Thread.join();
}

size_t CParallelJob::PassageLength(std::u32string_view text) {
    size_t length = 0;
    for (const char32_t c : text)
        if (CTextNormaliser::IsKept(c)) ++length;
    return length;
}

// Characters are counted only when kept. The loop breaks at the first kept character past
// kMaxPassage, so characters left out by the normaliser that follow the last kept one stay in.
// Example: exactly kMaxPassage kept characters plus trailing punctuation come back whole, with
// shortened false.
std::u32string CParallelJob::FirstPassage(std::u32string_view text, bool* shortened) {
    size_t kept = 0, end = 0;
    for (; end < text.size(); ++end) {
        if (!CTextNormaliser::IsKept(text[end])) continue;
        if (kept == CParallelSearch::kMaxPassage) break;
        ++kept;
    }
    if (shortened) *shortened = end < text.size();
    return std::u32string(text.substr(0, end));
}

void CParallelJob::Run() {
    try {
        CSearchModel& model = m_pCollection->model;
        if (!model.Open(m_Request.folder, *m_Request.scope)) {
            const std::string& told = m_pCollection->notifier.Text();
            m_strError = told.empty() ? kCannotOpenMessage : told;
            return Finish(State::kFailed);
        }
        if (model.Index().IsDamaged()) {
            m_strError = model.DamageMessage();
            return Finish(State::kFailed);
        }
        if (!model.LoadTableOfContents()) {
            m_strError = CSearchModel::kNoTocMessage;
            return Finish(State::kFailed);
        }
        const CTocModel& toc = model.Toc();
        // A rangeRecord of 0 means the root. A book must exist and sit at level 2 or below.
        const ContentsNodeTag* range = m_Request.rangeRecord ? toc.Node(m_Request.rangeRecord) : toc.Root();
        const ContentsNodeTag* book = m_Request.bookRecord ? toc.Node(m_Request.bookRecord) : nullptr;
        if (!range || (m_Request.bookRecord && (!book || book->level < 2))) {
            m_strError = kNoRecordMessage;
            return Finish(State::kFailed);
        }
        CParallelSearch::Options options = m_Request.options;
        // Stores the counts, then passes them to the caller's hook; a hook that returns false
        // cancels the run. Returning false stops the search whenever a cancel has been asked from
        // any thread.
        options.progress = [this, told = m_Request.options.progress](size_t done, size_t total) {
            m_nTotal.store(total, std::memory_order_relaxed);
            m_nDone.store(done, std::memory_order_relaxed);
            if (told && !told(done, total)) Cancel();
            return !IsCancelRequested();
        };
        // A cancel that arrives before the search starts ends the run without searching.
        if (m_bCancel) return Finish(State::kCancelled);
        const CParallelSearch search(model.Index(), toc);
        if (book) {
            m_Result = search.FindBook(book, range, options);
        } else {
            std::u32string passage = m_Request.passage;
            // The page is used only while the passage is empty and the page lies in the store.
            // Otherwise the passage is searched as given, even if empty.
            if (passage.empty() && m_Request.passagePage >= 0 &&
                m_Request.passagePage < model.Index().GetFileList().GetPageCount()) {
                const CTextNormaliser normaliser;
                // A reader made just for this page in the request's render scope, so its positions
                // count as the places' do.
                CPageAlignTexts pages(model.Index().GetFileList(), m_Request.scope->renderScope, normaliser);
                passage = pages.Page(uint32_t(m_Request.passagePage)).text.chars;
            }
            m_Result = search.FindPassage(FirstPassage(passage, &m_bShortened), range, options);
        }
        // A refused passage still finishes as kFinished, with its status in the result.
        Finish(m_Result.status == CParallelSearch::Status::kCancelled ? State::kCancelled : State::kFinished);
    } catch (const std::exception&) {
        // Clearing the result leaves it empty after a failure, as GetResult promises.
        m_Result = CParallelSearch::Result();
        m_strError = kFailedMessage;
        Finish(State::kFailed);
    }
}

void CParallelJob::Finish(State state) {
    // The release store pairs with GetState's acquire, so a reader that sees the final state also
    // sees m_Result and m_strError. m_Finished runs on the job's thread, so destroying the job
    // inside it would make the destructor join its own thread.
    m_State.store(state, std::memory_order_release);
    if (m_Finished) m_Finished();
}
