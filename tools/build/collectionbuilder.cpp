/*
 * Builds one collection from a source folder. CheckSource validates the page budget, reads the
 * optional header and variant groups, and scans the category, book and volume tree before any text
 * is read. CVolumeStreamer then walks that tree in order, turning each volume into pages through a
 * filler and a composer, and hands each page to a sink while it records the table-of-contents
 * runs. With one thread the sink feeds the writer directly; with more, pages pass through a
 * bounded queue to the calling thread, which feeds the writer. Build writes everything into the
 * output folder's temporary path and returns it uncommitted, and Run commits it.
 */
#include "build/collectionbuilder.h"

#include <chrono>
#include <thread>

#include "build/builderror.h"
#include "build/collectionheader.h"
#include "build/outputfolder.h"
#include "build/pagecomposer.h"
#include "build/pagefiller.h"
#include "build/pagequeue.h"
#include "build/progressline.h"
#include "build/sourcetree.h"
#include "build/varianttable.h"
#include "build/volumereader.h"
#include "docstore/tocformat.h"
#include "index/variantformat.h"
#include "writer/collectionwriter.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kHeaderFileName = "collection.txt";

constexpr size_t kPageBatch = 64;     // composed pages handed to the writer at once
constexpr size_t kQueuedPages = 512;  // composed pages waiting for the writer at most

// Adds a composed page to the writer; a fault names the volume and page.
void FeedWriter(CCollectionWriter& writer, QueuedPage page) {
    // CheckFault follows every page, so a writer fault is reported under the volume path and
    // printed page just added, followed by the writer's own message.
    writer.AddPage(std::move(page.page));
    try {
        writer.CheckFault();
    } catch (const CWriterError& error) {
        throw CBuildError(page.where + ": " + error.what());
    }
}

// Streams the volumes of a scanned source through the page filler and the
// page composer to a sink of composed pages, and keeps the table of contents.
class CVolumeStreamer {
public:
    using Sink = std::function<void(QueuedPage)>;

    // m_options is held by reference, so the options passed in must outlive the streamer.
    CVolumeStreamer(const BuildOptions& options, Sink sink, uint64_t totalBytes)
        : m_options(options), m_sink(std::move(sink)), m_progress(options.progress, totalBytes) {}

    void AddCategory(const SourceEntry& category) {
        // Levels 1, 2 and 3 mark category, book and volume records. StartRecord runs before the
        // children and EndRecord after them, so each record's run covers the pages of all its
        // descendants.
        const size_t record = StartRecord(category, 1);
        for (const SourceEntry& book : category.children) AddBook(book);
        EndRecord(record);
    }

    // Call this once, after the last AddCategory: only then are all runs closed. The records are
    // moved out in preorder, so a second call would hand over moved-from records.
    void Finish(CCollectionWriter& writer, BuildSummary& summary) {
        for (TocRecord& record : m_toc) writer.AddTocRecord(std::move(record));
        summary.pages = m_pages;
        summary.bytes = m_bytesDone;
    }

    CProgressLine& Progress() { return m_progress; }

private:
    void AddBook(const SourceEntry& book) {
        const size_t record = StartRecord(book, 2);
        // Book ids count from 1 across the whole collection, and volume ids count from 1 within
        // each book.
        ++m_bookId;
        int volumeId = 0;
        for (const SourceEntry& volume : book.children) AddVolume(book, volume, ++volumeId);
        EndRecord(record);
    }

    void AddVolume(const SourceEntry& book, const SourceEntry& volume, int volumeId) {
        const size_t record = StartRecord(volume, 3);
        CVolumeReader reader(volume.path);
        CPageComposer::PageInfo info{book.name, volume.name, m_bookId, volumeId, 0, {}, {}};
        std::u32string label;  // of the pages being filled
        std::string location;
        // The filler calls this back with each page it completes. Progress is the bytes of the
        // finished volumes plus those read so far in this one.
        CPageFiller filler(m_options.pageChars, [&](const std::vector<Paragraph>& page) {
            // printedPage starts at 0 and is raised before each page is composed, so a volume's
            // first page is page 1.
            ++info.printedPage;
            AddPage(page, info, volume);
            m_progress.Update(m_bytesDone + reader.BytesRead(), m_pages);
        });
        Paragraph paragraph;
        for (;;) {
            const CVolumeReader::Item item = reader.Next(paragraph);
            if (item == CVolumeReader::Item::kEnd) break;
            if (item == CVolumeReader::Item::kPageBreak)
                BreakPage(filler, reader, label, location, info);
            else
                filler.Add(std::move(paragraph));
        }
        // Finish lets the filler hand over what it still holds before the volume's bytes are
        // counted and its record closed, so that record's run includes those pages.
        filler.Finish();
        m_bytesDone += reader.BytesRead();
        EndRecord(record);
    }

    // The page after a labelled break is an edition's printed page: it is a
    // page even when blank, it stays whole unless it is longer than any page
    // may be, and every page cut from it carries its label.
    void BreakPage(CPageFiller& filler, const CVolumeReader& reader, std::u32string& label, std::string& location,
                   CPageComposer::PageInfo& info) {
        // The break comes before the new label is stored. Any page the filler hands out during the
        // break is therefore composed with the previous label and location.
        if (reader.PageLabel().empty())
            filler.Break();
        else
            filler.BreakToPrintedPage(CCollectionBuilder::kMaxPageChars);
        label = reader.PageLabel();
        location = reader.PageLocation();
        info.pageLabel = label;
        info.pageLocation = location;
    }

    void AddPage(const std::vector<Paragraph>& page, const CPageComposer::PageInfo& info, const SourceEntry& volume) {
        // Cancellation is polled once per page. On the parallel path, the thrown error leaves
        // through the composer thread's catch and reaches the queue.
        if (m_options.cancelled && m_options.cancelled()) throw CBuildError("interrupted");
        // The second field is what FeedWriter puts before a writer fault, as in "<volume path>,
        // page 12: <writer message>".
        m_sink({CPageComposer::Compose(page, info), volume.path.string() + ", page " + std::to_string(info.printedPage)});
        ++m_pages;
    }

    // A record whose run starts at the next page; EndRecord closes the run.
    size_t StartRecord(const SourceEntry& entry, int level) {
        TocRecord toc;
        toc.name = entry.tocName;
        toc.level = level;
        // docID is the 1-based number of the run's first page: after 10 pages, a new record starts
        // at 11.
        toc.docID = int(m_pages) + 1;
        toc.curFileName = 1;
        m_toc.push_back(std::move(toc));
        return m_toc.size() - 1;
    }

    // docNo counts the pages of the run. With docID 11 and 25 pages made by the end, docNo is 25 -
    // 10 = 15; a record that got no pages gets 0.
    void EndRecord(size_t record) { m_toc[record].docNo = int(m_pages) - (m_toc[record].docID - 1); }

    const BuildOptions& m_options;
    Sink m_sink;
    CProgressLine m_progress;
    std::vector<TocRecord> m_toc;  // in preorder
    size_t m_pages = 0;
    uint64_t m_bytesDone = 0;
    int m_bookId = 0;
};

std::string Describe(const BuildSummary& summary) {
    // snprintf cuts any longer text at 159 characters.
    char text[160];
    std::snprintf(text, sizeof text, "%zu pages of %zu volumes, %.1f MB of text in %.1f s", summary.pages,
                  summary.volumes, double(summary.bytes) / 1e6, summary.seconds);
    return text;
}

// What the source holds, checked before any text is read.
struct CheckedSource {
    CollectionHeader header;
    std::vector<std::vector<uint32_t>> groups;
    std::vector<SourceEntry> categories;
};

CheckedSource CheckSource(const BuildOptions& options) {
    // pageChars must be from 1 to kMaxPageChars. This is checked first, so a bad option fails
    // before the file system is touched.
    if (options.pageChars < 1 || options.pageChars > CCollectionBuilder::kMaxPageChars)
        throw CBuildError("the page budget must be from 1 to " + std::to_string(CCollectionBuilder::kMaxPageChars) +
                          " characters");
    std::error_code error;
    // The error_code overloads turn a file system failure into false, so an unreadable source is
    // reported as missing.
    if (!fs::is_directory(options.source, error)) throw CBuildError(options.source.string() + ": no such source folder");
    CheckedSource source;
    const fs::path headerPath = options.source / kHeaderFileName;
    // Without a header file, the header stays default-constructed and its word and text go to the
    // writer as they are.
    if (fs::exists(headerPath, error)) source.header = CollectionHeader::Read(headerPath);
    std::optional<fs::path> variants = options.variants;
    // An explicit variants path wins. Otherwise the table in the source folder is used if it
    // exists, and without either the writer gets no groups.
    if (!variants && fs::exists(options.source / variantformat::kFileName, error)) variants = options.source / variantformat::kFileName;
    if (variants) source.groups = CVariantTable::Read(*variants);
    source.categories = CSourceTree::Scan(options.source, options.warn);
    const size_t records = CSourceTree::RecordCount(source.categories);
    // Each category, book and volume takes one table-of-contents record, so the total is checked
    // before any volume is read.
    if (records > size_t(tocformat::kMaxRecords))
        throw CBuildError(options.source.string() + ": " + std::to_string(records) +
                          " categories, books and volumes; the table of contents holds at most " +
                          std::to_string(tocformat::kMaxRecords));
    return source;
}

void StreamAll(CVolumeStreamer& streamer, const std::vector<SourceEntry>& categories) {
    for (const SourceEntry& category : categories) streamer.AddCategory(category);
}

// Reads and composes the pages on a thread of their own while this thread
// feeds them to the writer in order.
void StreamInParallel(CVolumeStreamer& streamer, CPageQueue& queue, CCollectionWriter& writer,
                      const std::vector<SourceEntry>& categories) {
    // Any exception here, cancellation included, is caught and handed to queue.Finish, since an
    // exception leaving a std::thread ends the program.
    std::thread composer([&] {
        std::exception_ptr error;
        try {
            StreamAll(streamer, categories);
        } catch (...) {
            error = std::current_exception();
        }
        queue.Finish(error);
    });
    try {
        std::deque<QueuedPage> pages;
        // Pages go to the writer one batch at a time, in the order Take returns them, until Take
        // returns false.
        while (queue.Take(pages)) {
            for (QueuedPage& page : pages) FeedWriter(writer, std::move(page));
            pages.clear();
        }
    } catch (...) {
        // Stop comes before the join, and the join comes before the rethrow, because destroying a
        // joinable std::thread ends the program.
        queue.Stop();
        composer.join();
        throw;
    }
    composer.join();
}

void CountEntries(const std::vector<SourceEntry>& categories, BuildSummary& summary) {
    summary.categories = categories.size();
    for (const SourceEntry& category : categories) {
        summary.books += category.children.size();
        for (const SourceEntry& book : category.children) summary.volumes += book.children.size();
    }
}

}  // namespace

size_t CCollectionBuilder::DefaultThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency returns 0 when it cannot tell; one thread is used then.
    return cores == 0 ? 1 : cores;
}

CCollectionBuilder::CCollectionBuilder(BuildOptions options) : m_options(std::move(options)) {
    // An empty warn is replaced by one that ignores its note, so later code calls it without
    // checking.
    if (!m_options.warn) m_options.warn = [](const std::string&) {};
}

CBuiltCollection::CBuiltCollection(std::unique_ptr<COutputFolder> output, std::vector<std::string> fileNames,
                                   std::vector<std::string> staleNames, const BuildSummary& summary)
    : m_output(std::move(output)), m_fileNames(std::move(fileNames)), m_staleNames(std::move(staleNames)),
      m_summary(summary) {}

CBuiltCollection::CBuiltCollection(CBuiltCollection&&) noexcept = default;
CBuiltCollection& CBuiltCollection::operator=(CBuiltCollection&&) noexcept = default;
CBuiltCollection::~CBuiltCollection() = default;

void CBuiltCollection::Commit() { m_output->Commit(m_fileNames, m_staleNames); }

BuildSummary CCollectionBuilder::Run() {
    CBuiltCollection built = Build();
    built.Commit();
    return built.Summary();
}

CBuiltCollection CCollectionBuilder::Build() {
    const auto start = std::chrono::steady_clock::now();
    CheckedSource source = CheckSource(m_options);
    // The writer spools into and writes to this folder's temporary path, so the output folder
    // itself is untouched until Commit.
    auto outputFolder = std::make_unique<COutputFolder>(m_options.output);
    COutputFolder& output = *outputFolder;
    WriterOptions writerOptions;
    writerOptions.headerWord = source.header.word;
    writerOptions.headerText = source.header.text;
    writerOptions.spoolFolder = output.TempPath();
    // A threads value of 0 means one thread per core. Any count above 1 selects the parallel path,
    // and the count is also handed to the writer.
    const size_t threads = m_options.threads == 0 ? DefaultThreads() : m_options.threads;
    writerOptions.threads = threads;
    writerOptions.pairIndex = m_options.pairIndex;
    BuildSummary summary;
    try {
        CCollectionWriter writer(writerOptions);
        writer.SetVariantGroups(std::move(source.groups));
        const uint64_t totalBytes = CSourceTree::TotalBytes(source.categories);
        const bool bParallel = threads > 1;
        // The queue is made even with one thread, but then nothing is pushed to it.
        CPageQueue queue(kPageBatch, kQueuedPages);
        CVolumeStreamer streamer(
            m_options,
            [&](QueuedPage page) {
                if (bParallel)
                    queue.Push(std::move(page));
                else
                    FeedWriter(writer, std::move(page));
            },
            totalBytes);
        if (bParallel)
            StreamInParallel(streamer, queue, writer, source.categories);
        else
            StreamAll(streamer, source.categories);
        // The table of contents is complete only after streaming, and it must reach the writer
        // before Write.
        streamer.Finish(writer, summary);
        CountEntries(source.categories, summary);
        writer.Write(output.TempPath());
        std::vector<std::string> names = CCollectionWriter::FileNames();
        const std::vector<std::string> pairNames = CCollectionWriter::PairIndexNames();
        // Pair index files are moved into place only when asked for. Otherwise their names go in
        // as stale names, so an earlier build's pair indexes are removed on commit.
        if (m_options.pairIndex) names.insert(names.end(), pairNames.begin(), pairNames.end());
        summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        streamer.Progress().Finish(Describe(summary));
        return CBuiltCollection(std::move(outputFolder), std::move(names),
                                m_options.pairIndex ? std::vector<std::string>{} : pairNames, summary);
    } catch (const CWriterError& error) {
        throw CBuildError(error.what());
    }
}
